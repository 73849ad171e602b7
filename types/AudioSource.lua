---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class AudioSource : Component
---@field clip AudioClip
---@field enabled boolean
---@field isPlaying boolean (read-only)
---@field loop boolean
---@field maxDistance number
---@field minDistance number
---@field mute boolean
---@field playOnAwake boolean
---@field rolloffMode AudioSource.AudioRolloffMode
---@field spatialBlend number
---@field time number
---@field volume number
AudioSource = {}

function AudioSource:Pause() end

function AudioSource:Play() end

---@param p1 number[]
function AudioSource:SetCustomRolloffCurve(p1) end

function AudioSource:Stop() end

function AudioSource:UnPause() end

---@enum AudioSource.AudioRolloffMode
AudioSource.AudioRolloffMode = {
    Logarithmic = 0,
    Linear = 1,
    Custom = 2,
}

