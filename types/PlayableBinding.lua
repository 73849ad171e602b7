---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class PlayableBinding
---@field outputTargetType string (read-only)
---@field sourceObject TrackAsset (read-only)
---@field streamName string (read-only)
PlayableBinding = {}

