---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Sizes its rectangle to its content
---@class ContentSizeFitter : Component
---@field enabled boolean
---@field horizontalFit integer
---@field verticalFit integer
ContentSizeFitter = {}

