---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Marks its node as an attachment point
---@class CMountScript : Component
---@field enabled boolean An enabled component of an active node gets its updates
CMountScript = {}

