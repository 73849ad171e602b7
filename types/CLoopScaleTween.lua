---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Scales up and back for ever
---@class CLoopScaleTween : Component
---@field ease integer
---@field enabled boolean An enabled component of an active node gets its updates
---@field scaleNum number
---@field scaleTime number
CLoopScaleTween = {}

