---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- The root of an interface tree
---@class Canvas : Component
---@field enabled boolean An enabled component of an active node gets its updates
---@field isRootCanvas boolean (read-only) True when no canvas is above it
---@field overrideSorting boolean A nested canvas draws as a layer of its own at its own sortingOrder
---@field pixelPerfect boolean Snaps its texts to whole screen pixels (not on world-space canvases)
---@field referencePixelsPerUnit number A sprite with this many pixels per unit shows one pixel per canvas unit (default 100)
---@field renderMode integer 0 screen overlay, 1 screen camera (laid out as overlay), 2 world space (not fitted to the screen, not drawn by the interface)
---@field scaleFactor number Screen pixels per canvas unit (default 1; zero, negative or infinite values are ignored)
---@field sortingOrder integer Drawing and hit order among canvases, higher on top; a nested canvas needs overrideSorting
Canvas = {}

--- Lays out every canvas now
function Canvas.ForceUpdateCanvases() end

