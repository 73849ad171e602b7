---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class Mask : RectMask2D
---@field enabled boolean An enabled component of an active node gets its updates
---@field padding Vector4
---@field showMaskGraphic boolean
Mask = {}

