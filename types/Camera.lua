---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Renders the scene from its node
---@class Camera : Component
---@field backgroundColor Color
---@field clearFlags integer
---@field cullingMask integer
---@field depth number
---@field enabled boolean An enabled component of an active node gets its updates
---@field farClipPlane number
---@field fieldOfView number Vertical field of view in degrees
---@field nearClipPlane number
---@field orthographic boolean True for an orthographic camera
---@field orthographicSize number Half the view height for an orthographic camera
---@field main Camera? (read-only) The first enabled camera tagged as main
Camera = {}

