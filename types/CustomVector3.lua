---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class CustomVector3
---@field x number
---@field y number
---@field z number
---@overload fun(): CustomVector3
---@overload fun(p1: number, p2: number, p3: number): CustomVector3
CustomVector3 = {}

