---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Flashes a model's materials by ramping a colour ratio
---@class CModelColorFlash : Component
---@field colorRatioMax number
---@field colorRatioMin number
---@field enabled boolean An enabled component of an active node gets its updates
---@field flashSpeed number
---@field m_ChildMatList Material[] (read-only) The materials flashed
---@field m_ColorRatio number
---@field m_ColorRatioDirection integer
---@field m_DurationTime number
---@field m_IsFlash boolean
CModelColorFlash = {}

--- On: ramps "_ColorRatio" for duration s (0: until off); off: every material back to 0
---@param state boolean
---@param duration number
function CModelColorFlash:SetFlash(state, duration) end

--- Adds the flash (collecting each mesh renderer's own material) unless there is one; sets the limits
---@param obj? Node
---@param min number
---@param max number
---@param speed number
---@return CModelColorFlash?
function CModelColorFlash.AddComponent(obj, min, max, speed) end

