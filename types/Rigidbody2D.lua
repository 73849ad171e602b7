---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- A 2D physics body
---@class Rigidbody2D : Component
---@field angularVelocity number Turning speed in degrees per second
---@field bodyType integer 0 dynamic (forces and contacts move it), 1 kinematic (moved by velocity only), 2 static
---@field enabled boolean An enabled component of an active node gets its updates
---@field fixedAngle boolean Never turns (taken when it is enabled)
---@field gravityScale number Multiple of the world's gravity it feels; 0 floats (taken when it is enabled)
---@field position Vector2 (read-only) Body position
---@field velocity Vector2 Linear velocity in units per second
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

