---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class CListenScrollSlide : Component
---@field enabled boolean
---@field eventKey integer
---@field path string (read-only)
---@field uiName string (read-only)
---@field SlideEventKey integer (read-only)
CListenScrollSlide = {}

---@class CListenScrollSlide.SlideParam
---@field localPos string[] (read-only)
---@field path string (read-only)
---@field tag string (read-only)
---@field uiName string (read-only)
CListenScrollSlide.SlideParam = {}

