---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class Rigidbody2D : Component
---@field angularVelocity number
---@field bodyType integer
---@field enabled boolean
---@field fixedAngle boolean
---@field gravityScale number
---@field position Vector2 (read-only)
---@field velocity Vector2
Rigidbody2D = {}

---@param p1 Vector2
function Rigidbody2D:AddForce(p1) end

---@enum Rigidbody2D.RigidbodyType2D
Rigidbody2D.RigidbodyType2D = {
    Dynamic = 0,
    Kinematic = 1,
    Static = 2,
}

