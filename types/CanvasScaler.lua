---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Scales a canvas to the screen
---@class CanvasScaler : Component
---@field enabled boolean An enabled component of an active node gets its updates
---@field matchWidthOrHeight number 0 scales by the width, 1 by the height, between blends them (clamped to 0..1)
---@field referencePixelsPerUnit number Given to the canvas's referencePixelsPerUnit every frame (default 100)
---@field referenceResolution Vector2 Screen size in pixels the layout is made for, when scaling with the screen (default 800 × 600)
---@field scaleFactor number Canvas scale in the constant size modes (default 1)
---@field screenMatchMode integer 0 blends width and height by matchWidthOrHeight, 1 expands (fits both), 2 shrinks (fills both)
---@field uiScaleMode integer 0 constant pixel size (scaleFactor), 1 scale with screen size, 2 constant physical size (as 0)
CanvasScaler = {}

