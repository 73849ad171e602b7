---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class CAudioInfo
---@field audioSourceCom AudioSource? (read-only)
---@field id integer (read-only)
---@field is3DAudio boolean (read-only)
---@field isRecycle boolean (read-only)
---@field trackTarget Node? (read-only)
CAudioInfo = {}

function CAudioInfo:UpdatePos() end

---@param p1 integer
---@param p2? AudioSource
---@param p3 boolean
---@param p4? Node
---@return CAudioInfo
function CAudioInfo.Allocate(p1, p2, p3, p4) end

