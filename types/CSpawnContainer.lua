---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class CSpawnContainer : IActionContainer
CSpawnContainer = {}

---@param p1? IAction
---@return CSpawnContainer
function CSpawnContainer:Append(p1) end

---@return CSpawnContainer
function CSpawnContainer.Allocate() end

