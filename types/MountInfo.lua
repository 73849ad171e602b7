---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class MountInfo
---@field localEulerAngles CustomVector3[]
---@field localPosition CustomVector3[]
---@field name string
---@field scale CustomVector3[]
---@overload fun(): MountInfo
MountInfo = {}

