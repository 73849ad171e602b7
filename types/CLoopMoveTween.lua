---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Swings its node between two points on a sine wave
---@class CLoopMoveTween : Component
---@field enabled boolean An enabled component of an active node gets its updates
---@field from Vector3 One end of the swing, as a local position
---@field m_DeltaVec3 Vector3 Offset from the from point to the to point, taken at Start
---@field m_Value number Current phase in radians
---@field speed number Radians of sine phase per second (6.28: one full swing a second)
---@field to Vector3 The other end of the swing, as a local position (read at Start)
CLoopMoveTween = {}

