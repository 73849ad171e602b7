---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Self-check: the sample paragraph keeps both colour-tag pairs after fixing
---@class OrderFixTest : Component
---@field enabled boolean An enabled component of an active node gets its updates
---@field passed boolean True when its last run found every tag restored
OrderFixTest = {}

