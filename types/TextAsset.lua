---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- A text file from a bundle
---@class TextAsset : Asset
---@field bytes string (read-only) The raw bytes
---@field text string (read-only) The whole text
TextAsset = {}

