---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class TextAsset : Asset
---@field bytes string (read-only)
---@field text string (read-only)
TextAsset = {}

