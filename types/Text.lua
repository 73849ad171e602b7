---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Draws text
---@class Text : Graphic
---@field alignByGeometry boolean Kept for templates; lines align by the font's metrics
---@field alignment integer Place in its rectangle: 0 to 8, upper left to lower right row by row (default 0)
---@field alpha number The alpha of its colour, 0 to 1
---@field color Color Its colour, drawn times the state tint and the canvas groups' alpha
---@field depth integer (read-only) Drawing-order index in its root canvas, higher on top; set by hit tests (-1 before)
---@field enabled boolean An enabled component of an active node gets its updates
---@field font string Font file path, or a bare name looked up beside the default font; "" for none
---@field fontSize integer Size in canvas pixels (default 14)
---@field fontStyle integer 0 normal, 1 bold, 2 italic, 3 bold italic
---@field horizontalOverflow integer 0 wraps at the rectangle's width, 1 runs on past it
---@field lineSpacing number Line height multiple (default 1; negative stacks the lines upwards)
---@field pixelsPerUnit number (read-only) Pixels per unit of the text's canvas
---@field preferredHeight number (read-only) Height the content needs
---@field preferredWidth number (read-only) Width the content needs
---@field raycastPadding Vector4 Inset of its hit area (left, bottom, right, top); negative widens it
---@field raycastTarget boolean Takes pointer hits (off: presses go to what lies below)
---@field resizeTextForBestFit boolean Uses the largest size from min to max at which all of the text fits
---@field resizeTextMaxSize integer Largest best-fit size (default 40)
---@field resizeTextMinSize integer Smallest best-fit size (default 10)
---@field supportRichText boolean Reads rich-text tags such as `<b>`, `<i>`, `<size>` and `<color>` (default on)
---@field text string The text shown (nil empties it)
---@field verticalOverflow integer 0 drops lines below the rectangle, 1 lets them run over
Text = {}

