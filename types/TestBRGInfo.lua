---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class TestBRGInfo
---@field material Material
---@field mesh Mesh
---@overload fun(): TestBRGInfo
TestBRGInfo = {}

