---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Self-check: the tagged sample paragraph keeps its colour tags and no placeholder
---@class IssueReproductionTest : Component
---@field enabled boolean An enabled component of an active node gets its updates
---@field passed boolean True when its last run found every tag restored
IssueReproductionTest = {}

