---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Self-check: right-to-left reordering leaves the colour-tag pairs intact
---@class TextDirectionFixTest : Component
---@field enabled boolean An enabled component of an active node gets its updates
---@field passed boolean True when its last run found every tag restored
TextDirectionFixTest = {}

