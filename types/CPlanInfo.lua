---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class CPlanInfo : Component
---@field Description string
---@field enabled boolean
CPlanInfo = {}

