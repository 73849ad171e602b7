---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class CResetSpine : Component
---@field enabled boolean
---@field targetSpine SkeletonAnimation?
CResetSpine = {}

