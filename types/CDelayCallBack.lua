---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class CDelayCallBack : Component
---@field enabled boolean
---@field m_AssetName string
---@field m_DelayTimer number
CDelayCallBack = {}

---@param p1? Node
---@param p2 number
---@param p3 string
---@param p4 function
---@param p5? any
function CDelayCallBack.AddDelayCallBack(p1, p2, p3, p4, p5) end

