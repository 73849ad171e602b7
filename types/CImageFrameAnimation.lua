---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- A flip-book of sprites from an atlas bundle
---@class CImageFrameAnimation : Component
---@field atlasName string Bundle name of the sprite atlas (set by ChangeName)
---@field enabled boolean An enabled component of an active node gets its updates
---@field hasAtlas boolean (read-only) True while an atlas is loaded
---@field m_isInited boolean (read-only) True while enabled (set on enable, cleared on disable)
---@field m_spriteIndex integer (read-only) Sprites switched so far; the next one shown is this modulo the count
---@field m_spriteMaxIndex integer (read-only) Number of sprites
---@field m_spriteNamePrefix string (read-only) Sprite name prefix
---@field m_switchingIntervalBase number (read-only) Seconds per sprite
---@field switchingInterval number Seconds until the next sprite; counts down each frame, default 0.2
CImageFrameAnimation = {}

--- "atlas,prefix,count,interval" loads the atlas (releasing another one); nil releases it
---@param param? string
function CImageFrameAnimation:ChangeName(param) end

--- Releases the loaded atlas
function CImageFrameAnimation:UnloadAtlas() end

