---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Clips its descendants to its rectangle and draws its own graphic
---@class Mask : RectMask2D
---@field enabled boolean An enabled component of an active node gets its updates
---@field padding Vector4 Inset of the clip (left, bottom, right, top) in the rectangle's units
---@field showMaskGraphic boolean Draws the graphics of the mask's own node (off: it only clips)
Mask = {}

