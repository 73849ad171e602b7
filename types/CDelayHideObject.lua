---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class CDelayHideObject : Component
---@field delayTime number
---@field enabled boolean
---@field m_Timer number
CDelayHideObject = {}

