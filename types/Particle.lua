---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class Particle
---@field color Color
---@field position Vector3
---@field remainingLifetime number
---@field rotation number
---@field size number
---@field startColor Color
---@field startLifetime number
---@field startSize number
---@field velocity Vector3
---@overload fun(): Particle
Particle = {}

---@return Color
function Particle:GetCurrentColor() end

---@return number
function Particle:GetCurrentSize() end

