---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class CUIDrag : Component
---@field enabled boolean
CUIDrag = {}

---@param p1? table
function CUIDrag:Init(p1) end

---@param p1? Vector2
---@param p2? Vector2
function CUIDrag:OnBeginDrag(p1, p2) end

---@param p1? Vector2
---@param p2? Vector2
function CUIDrag:OnDrag(p1, p2) end

---@param p1? Vector2
---@param p2? Vector2
function CUIDrag:OnEndDrag(p1, p2) end

