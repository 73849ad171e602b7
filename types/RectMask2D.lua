---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Clips what its descendants draw, and where they take hits, to its rectangle
---@class RectMask2D : Component
---@field enabled boolean An enabled component of an active node gets its updates
---@field padding Vector4 Inset of the clip (left, bottom, right, top) in the rectangle's units
RectMask2D = {}

