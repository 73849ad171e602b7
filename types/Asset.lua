---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class Asset
---@field kind string (read-only)
---@field name string (read-only)
Asset = {}

