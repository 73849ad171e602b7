---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class CLoopScaleTween : Component
---@field ease integer
---@field enabled boolean
---@field scaleNum number
---@field scaleTime number
CLoopScaleTween = {}

