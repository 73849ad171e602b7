---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- A binary file from a bundle
---@class BytesAsset : Asset
---@field bytes string (read-only) The raw bytes
BytesAsset = {}

