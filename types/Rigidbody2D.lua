---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- A 2D physics body
---@class Rigidbody2D : Component
---@field angularVelocity number
---@field bodyType integer
---@field enabled boolean An enabled component of an active node gets its updates
---@field fixedAngle boolean
---@field gravityScale number
---@field position Vector2 (read-only) Body position
---@field velocity Vector2
Rigidbody2D = {}

--- Pushes the body
---@param force Vector2
function Rigidbody2D:AddForce(force) end

---@enum Rigidbody2D.RigidbodyType2D
Rigidbody2D.RigidbodyType2D = {
    Dynamic = 0,
    Kinematic = 1,
    Static = 2,
}

