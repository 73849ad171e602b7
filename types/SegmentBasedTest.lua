---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Self-check: the sample paragraph keeps its tag pairs, an opening before its closing
---@class SegmentBasedTest : Component
---@field enabled boolean An enabled component of an active node gets its updates
---@field passed boolean True when its last run found every tag restored and in order
SegmentBasedTest = {}

