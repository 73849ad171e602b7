---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- A designer's note on a node; no behaviour
---@class CPlanInfo : Component
---@field Description string The note's text
---@field enabled boolean An enabled component of an active node gets its updates
CPlanInfo = {}

