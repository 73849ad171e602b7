---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class Camera : Component
---@field backgroundColor Color
---@field clearFlags integer
---@field cullingMask integer
---@field depth number
---@field enabled boolean
---@field farClipPlane number
---@field fieldOfView number
---@field nearClipPlane number
---@field orthographic boolean
---@field orthographicSize number
---@field main Camera? (read-only)
Camera = {}

