---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Lets only an image's opaque pixels take pointer hits
---@class CUIAlphaIsAcceptRaycast : Component
---@field enabled boolean An enabled component of an active node gets its updates
CUIAlphaIsAcceptRaycast = {}

--- True where the image's alpha at the screen point is above the threshold
---@param screenPoint Vector2
---@return boolean
function CUIAlphaIsAcceptRaycast:IsRaycastLocationValid(screenPoint) end

