---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class CUnityObjectPool
---@field maxCount integer
---@field poolName string (read-only)
CUnityObjectPool = {}

