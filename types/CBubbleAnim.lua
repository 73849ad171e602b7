---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- A bubble that floats up and down and shakes after each gap
---@class CBubbleAnim : Component
---@field animSpeed number
---@field enabled boolean An enabled component of an active node gets its updates
---@field floatAnimNode Transform?
---@field floatTimer number
---@field isFloatAnim boolean
---@field isInShake boolean
---@field isShake boolean
---@field shakeAnimNode Transform?
---@field shakeDuration number
---@field shakeGap number
---@field shakeTimer number
---@field shakeTimes integer
---@field shakeWave number
---@field wave number
CBubbleAnim = {}

--- Starts the float bounce of node
---@param node? Transform
---@param animSpeed number
---@param wave number
function CBubbleAnim:SetFloatAnim(node, animSpeed, wave) end

--- Swings node shakeTimes sine periods of shakeDuration s after every shakeGap s
---@param node? Transform
---@param shakeTimes integer
---@param shakeGap number
---@param shakeDuration number
---@param shakeWave number
function CBubbleAnim:SetShakeAnim(node, shakeTimes, shakeGap, shakeDuration, shakeWave) end

--- Puts the float node back at (0, 0, 0)
function CBubbleAnim:StopFloat() end

--- Puts the shake node back to no rotation
function CBubbleAnim:StopShake() end

