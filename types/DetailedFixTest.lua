---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Self-check: the colour tags of two samples come back whole after fixing, logged in detail
---@class DetailedFixTest : Component
---@field enabled boolean An enabled component of an active node gets its updates
---@field passed boolean True when its last run found every tag restored
DetailedFixTest = {}

