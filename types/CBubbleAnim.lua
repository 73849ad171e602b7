---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class CBubbleAnim : Component
---@field animSpeed number
---@field enabled boolean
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

---@param p1? Transform
---@param p2 number
---@param p3 number
function CBubbleAnim:SetFloatAnim(p1, p2, p3) end

---@param p1? Transform
---@param p2 integer
---@param p3 number
---@param p4 number
---@param p5 number
function CBubbleAnim:SetShakeAnim(p1, p2, p3, p4, p5) end

function CBubbleAnim:StopFloat() end

function CBubbleAnim:StopShake() end

