---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Shows the first pose of a skeleton's animation when enabled
---@class CResetSpine : Component
---@field enabled boolean
---@field targetSpine SkeletonAnimation?
CResetSpine = {}

