---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Four numbers (a value, copied)
---@class Vector4
---@field w number w component
---@field x number x component
---@field y number y component
---@field z number z component
---@overload fun(): Vector4
---@overload fun(x: number, y: number, z: number, w: number): Vector4
Vector4 = {}

