---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Where a ray hit a collider
---@class RaycastHit
---@field collider Collider? (read-only) The collider hit
---@field distance number Distance from the ray's origin
---@field gameObject Node? (read-only) The node hit
---@field node Node? (read-only) The node hit
---@field normal Vector3 Surface normal at the hit
---@field point Vector3 Hit point in world space
---@field transform Transform? (read-only) The transform of the node hit
---@overload fun(): RaycastHit
RaycastHit = {}

