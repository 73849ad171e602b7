---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- One output of a timeline and the object it drives
---@class PlayableBinding
---@field outputTargetType string (read-only) The kind of object the output drives
---@field sourceObject TrackAsset (read-only) The track behind the output
---@field streamName string (read-only) Output name
PlayableBinding = {}

