---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- A bubble that floats up and down and shakes after each gap
---@class CBubbleAnim : Component
---@field animSpeed number Radians of bounce phase per second
---@field enabled boolean An enabled component of an active node gets its updates
---@field floatAnimNode Transform? The node that bounces; its local position is set each frame
---@field floatTimer number Seconds since the float started
---@field isFloatAnim boolean True while the float bounce runs
---@field isInShake boolean True during a shake, false during the rest before it
---@field isShake boolean True while shaking is on (rests and shakes alike)
---@field shakeAnimNode Transform? The node that swings about z
---@field shakeDuration number Seconds of one shake period
---@field shakeGap number Seconds of rest before each shake
---@field shakeTimer number Seconds into the current rest or shake
---@field shakeTimes integer Sine periods in one shake
---@field shakeWave number Largest swing in degrees
---@field wave number Bounce height above the rest position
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

