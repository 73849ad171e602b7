---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Interface text drawn from a distance-field font
---@class SdfTextUI : Text
---@field alignByGeometry boolean
---@field alignment integer
---@field alpha number
---@field color Color
---@field depth integer (read-only)
---@field enabled boolean An enabled component of an active node gets its updates
---@field font string
---@field fontSize integer
---@field fontStyle integer
---@field horizontalOverflow integer
---@field lineSpacing number
---@field pixelsPerUnit number (read-only) Pixels per unit of the text's canvas
---@field preferredHeight number (read-only) Height the content needs
---@field preferredWidth number (read-only) Width the content needs
---@field raycastPadding Vector4
---@field raycastTarget boolean
---@field resizeTextForBestFit boolean
---@field resizeTextMaxSize integer
---@field resizeTextMinSize integer
---@field supportRichText boolean
---@field text string
---@field verticalOverflow integer
SdfTextUI = {}

