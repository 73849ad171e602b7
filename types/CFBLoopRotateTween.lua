---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Rotates between two angles and back while enabled
---@class CFBLoopRotateTween : Component
---@field enabled boolean An enabled component of an active node gets its updates
---@field endEuler Vector3 Local Euler angles in degrees it turns to and back from
---@field m_Tweener Tween (read-only) The running tween
---@field startEuler Vector3 Local Euler angles in degrees it starts from at each enable
---@field time number Seconds of one way, default 0.5
CFBLoopRotateTween = {}

