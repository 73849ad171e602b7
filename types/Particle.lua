---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- One particle of an effect
---@class Particle
---@field color Color Current colour
---@field position Vector3 Position
---@field remainingLifetime number Seconds left to live
---@field rotation number Rotation in degrees
---@field size number Current size
---@field startColor Color Colour at birth
---@field startLifetime number Seconds it lives in all
---@field startSize number Size at birth
---@field velocity Vector3 Velocity per second
---@overload fun(): Particle
Particle = {}

--- Current colour
---@return Color
function Particle:GetCurrentColor() end

--- Current size
---@return number
function Particle:GetCurrentSize() end

