---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Shows the first pose of a skeleton's animation when enabled
---@class CResetSpine : Component
---@field enabled boolean An enabled component of an active node gets its updates
---@field targetSpine SkeletonAnimation? The skeleton reset to its first pose (nil: nothing happens)
CResetSpine = {}

