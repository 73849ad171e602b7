---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Hides its node a set time after each enable
---@class CDelayHideObject : Component
---@field delayTime number Seconds after each enable until it deactivates its node (0: never)
---@field enabled boolean An enabled component of an active node gets its updates
---@field m_Timer number Seconds left until it hides (0 or less: not counting)
CDelayHideObject = {}

