---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class CImageFrameAnimation : Component
---@field atlasName string
---@field enabled boolean
---@field hasAtlas boolean (read-only)
---@field m_isInited boolean (read-only)
---@field m_spriteIndex integer (read-only)
---@field m_spriteMaxIndex integer (read-only)
---@field m_spriteNamePrefix string (read-only)
---@field m_switchingIntervalBase number (read-only)
---@field switchingInterval number
CImageFrameAnimation = {}

--- "atlas,prefix,count,interval" loads the atlas (releasing another one); nil releases it
---@param param? string
function CImageFrameAnimation:ChangeName(param) end

--- Releases the loaded atlas
function CImageFrameAnimation:UnloadAtlas() end

