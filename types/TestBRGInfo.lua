---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- A mesh and material pair for a crowd group
---@class TestBRGInfo
---@field material Material The material
---@field mesh Mesh The mesh
---@overload fun(): TestBRGInfo
TestBRGInfo = {}

