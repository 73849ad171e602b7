---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Sizes its rectangle to its content
---@class ContentSizeFitter : Component
---@field enabled boolean An enabled component of an active node gets its updates
---@field horizontalFit integer 0 leaves the width alone, 1 sets the content's minimum width, 2 its preferred width
---@field verticalFit integer 0 leaves the height alone, 1 sets the content's minimum height, 2 its preferred height
ContentSizeFitter = {}

