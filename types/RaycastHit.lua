---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class RaycastHit
---@field collider Collider? (read-only)
---@field distance number
---@field gameObject Node? (read-only)
---@field node Node? (read-only)
---@field normal Vector3
---@field point Vector3
---@field transform Transform? (read-only)
---@overload fun(): RaycastHit
RaycastHit = {}

