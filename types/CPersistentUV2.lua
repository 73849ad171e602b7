---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class CPersistentUV2
---@field uv2 Vector2[]
---@overload fun(): CPersistentUV2
CPersistentUV2 = {}

