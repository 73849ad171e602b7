---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class Vector4
---@field w number
---@field x number
---@field y number
---@field z number
---@overload fun(): Vector4
---@overload fun(p1: number, p2: number, p3: number, p4: number): Vector4
Vector4 = {}

