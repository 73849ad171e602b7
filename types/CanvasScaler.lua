---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Scales a canvas to the screen
---@class CanvasScaler : Component
---@field enabled boolean An enabled component of an active node gets its updates
---@field matchWidthOrHeight number
---@field referencePixelsPerUnit number
---@field referenceResolution Vector2
---@field scaleFactor number
---@field screenMatchMode integer
---@field uiScaleMode integer
CanvasScaler = {}

