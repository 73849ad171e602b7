---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- A point where something is attached to an animated model
---@class MountInfo
---@field localEulerAngles CustomVector3[] Rotation relative to the model, in degrees
---@field localPosition CustomVector3[] Position relative to the model
---@field name string Mount point name
---@field scale CustomVector3[] Scale of what is attached
---@overload fun(): MountInfo
MountInfo = {}

