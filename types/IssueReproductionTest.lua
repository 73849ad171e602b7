---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class IssueReproductionTest : Component
---@field enabled boolean
---@field passed boolean
IssueReproductionTest = {}

