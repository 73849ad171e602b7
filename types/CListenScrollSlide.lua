---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Broadcasts a SlideParam through the event manager when its scroll content moves
---@class CListenScrollSlide : Component
---@field enabled boolean An enabled component of an active node gets its updates
---@field eventKey integer Event id the slide notices go out under, default 9101
---@field path string (read-only) The content's path below it
---@field uiName string (read-only) Name of the nearest "ui" ancestor
---@field SlideEventKey integer (read-only) Default event key of the notices
CListenScrollSlide = {}

--- The notice a scroll slide broadcasts
---@class CListenScrollSlide.SlideParam
---@field localPos string[] (read-only) The content's local position as three texts with two decimals
---@field path string (read-only) The content's path below it
---@field tag string (read-only) Always "uiSlide"
---@field uiName string (read-only) Name of the nearest ancestor whose name starts with "ui"
CListenScrollSlide.SlideParam = {}

