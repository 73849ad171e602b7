---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Base of the managers, each made on first use under the shared node "MgrRoot" that outlives scenes
---@class CMgrBase : Component
---@field enabled boolean An enabled component of an active node gets its updates
CMgrBase = {}

