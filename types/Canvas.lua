---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class Canvas : Component
---@field enabled boolean
---@field isRootCanvas boolean (read-only)
---@field overrideSorting boolean
---@field pixelPerfect boolean
---@field referencePixelsPerUnit number
---@field renderMode integer
---@field scaleFactor number
---@field sortingOrder integer
Canvas = {}

function Canvas.ForceUpdateCanvases() end

