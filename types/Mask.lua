---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class Mask : RectMask2D
---@field enabled boolean
---@field padding Vector4
---@field showMaskGraphic boolean
Mask = {}

