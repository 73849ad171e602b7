---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class IssueReproductionTest : Component
---@field enabled boolean An enabled component of an active node gets its updates
---@field passed boolean
IssueReproductionTest = {}

