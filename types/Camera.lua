---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Renders the scene from its node
---@class Camera : Component
---@field backgroundColor Color Colour the skybox and solid colour clears fill with
---@field clearFlags integer What it clears first: 1 skybox (as solid colour), 2 solid colour, 3 depth only, 4 nothing
---@field cullingMask integer Layers it draws, bit n for layer n (-1: all)
---@field depth number Drawing order among cameras, lower first
---@field enabled boolean An enabled component of an active node gets its updates
---@field farClipPlane number Farthest distance drawn, in world units (default 1000)
---@field fieldOfView number Vertical field of view in degrees
---@field nearClipPlane number Nearest distance drawn, in world units (default 0.3)
---@field orthographic boolean True for an orthographic camera
---@field orthographicSize number Half the view height for an orthographic camera
---@field main Camera? (read-only) The first enabled camera tagged as main
Camera = {}

