---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class CActionMgr
---@field Instance CActionMgr? (read-only)
CActionMgr = {}

function CActionMgr:Init() end

---@param p1 IActionContainer
function CActionMgr:RunAction(p1) end

---@param p1 IActionContainer
function CActionMgr:StopAction(p1) end

function CActionMgr:Update() end

