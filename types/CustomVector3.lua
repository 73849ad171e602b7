---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Three numbers
---@class CustomVector3
---@field x number x
---@field y number y
---@field z number z
---@overload fun(): CustomVector3
---@overload fun(x: number, y: number, z: number): CustomVector3
CustomVector3 = {}

