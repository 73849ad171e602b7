---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Scales up and back for ever
---@class CLoopScaleTween : Component
---@field ease integer
---@field enabled boolean
---@field scaleNum number
---@field scaleTime number
CLoopScaleTween = {}

