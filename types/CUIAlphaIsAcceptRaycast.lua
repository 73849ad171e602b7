---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class CUIAlphaIsAcceptRaycast : Component
---@field enabled boolean
CUIAlphaIsAcceptRaycast = {}

---@param p1 Vector2
---@return boolean
function CUIAlphaIsAcceptRaycast:IsRaycastLocationValid(p1) end

