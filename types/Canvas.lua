---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- The root of an interface tree
---@class Canvas : Component
---@field enabled boolean An enabled component of an active node gets its updates
---@field isRootCanvas boolean (read-only) True when no canvas is above it
---@field overrideSorting boolean
---@field pixelPerfect boolean
---@field referencePixelsPerUnit number
---@field renderMode integer
---@field scaleFactor number
---@field sortingOrder integer
Canvas = {}

--- Lays out every canvas now
function Canvas.ForceUpdateCanvases() end

