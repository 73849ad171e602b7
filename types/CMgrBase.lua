---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Base of the managers, each on its own node under the shared root "MgrRoot"
---@class CMgrBase : Component
---@field enabled boolean An enabled component of an active node gets its updates
CMgrBase = {}

