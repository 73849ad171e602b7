---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Sizes its rectangle to its content
---@class ContentSizeFitter : Component
---@field enabled boolean An enabled component of an active node gets its updates
---@field horizontalFit integer
---@field verticalFit integer
ContentSizeFitter = {}

