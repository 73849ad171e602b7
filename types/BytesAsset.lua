---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class BytesAsset : Asset
---@field bytes string (read-only)
BytesAsset = {}

