---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class SegmentBasedTest : Component
---@field enabled boolean
---@field passed boolean
SegmentBasedTest = {}

