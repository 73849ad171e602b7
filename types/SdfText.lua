---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Scene text drawn from a distance-field font
---@class SdfText : Component
---@field alignment integer Anchor on its node: 0 to 8, upper left to lower right row by row (default 4, centre)
---@field alpha number The alpha of its colour, 0 to 1
---@field color Color Text colour
---@field enabled boolean An enabled component of an active node gets its updates
---@field fontSize integer Size in font pixels, one world unit each (default 36)
---@field preferredWidth number (read-only) Width the content needs
---@field text string The text shown (nil empties it)
SdfText = {}

