---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Saved second texture coordinates, one per vertex
---@class CPersistentUV2
---@field uv2 Vector2[] The coordinates
---@overload fun(): CPersistentUV2
CPersistentUV2 = {}

