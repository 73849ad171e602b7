---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class TrackAsset
---@field clipCount integer (read-only)
---@field name string (read-only)
---@field outputTargetType string (read-only)
TrackAsset = {}

