---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- A pool of inactive copies of one template node
---@class CUnityObjectPool
---@field maxCount integer Most idle copies kept; extra recycled copies are destroyed
---@field poolName string (read-only) The pool's name
CUnityObjectPool = {}

