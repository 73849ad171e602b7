---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Flashes a model's materials by ramping a colour ratio
---@class CModelColorFlash : Component
---@field colorRatioMax number Upper limit of the ratio, where it turns down again
---@field colorRatioMin number Lower limit of the ratio, where it turns up again
---@field enabled boolean An enabled component of an active node gets its updates
---@field flashSpeed number Ratio change per second
---@field m_ChildMatList Material[] (read-only) The materials flashed
---@field m_ColorRatio number The ratio set on the materials now
---@field m_ColorRatioDirection integer 1 while the ratio rises, -1 while it falls
---@field m_DurationTime number Seconds of flashing left (0 or less: until switched off)
---@field m_IsFlash boolean True while flashing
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

