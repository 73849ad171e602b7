---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- One track of a timeline
---@class TrackAsset
---@field clipCount integer (read-only) Number of clips on the track
---@field name string (read-only) Track name
---@field outputTargetType string (read-only) The kind of object the track drives
TrackAsset = {}

