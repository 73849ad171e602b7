---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class RectMask2D : Component
---@field enabled boolean An enabled component of an active node gets its updates
---@field padding Vector4
RectMask2D = {}

