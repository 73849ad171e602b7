---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Plays one audio clip from a node, flat or placed in 3D
---@class AudioSource : Component
---@field clip AudioClip The clip to play (nil for none)
---@field enabled boolean An enabled component of an active node gets its updates
---@field isPlaying boolean (read-only) True while playing (not paused)
---@field loop boolean Whether playback starts again at the end
---@field maxDistance number Distance beyond which it gets no quieter
---@field minDistance number Distance within which it plays at full loudness
---@field mute boolean Silences it without stopping it
---@field playOnAwake boolean Plays its clip when the node wakes
---@field rolloffMode AudioSource.AudioRolloffMode The distance fall-off curve
---@field spatialBlend number 0 for a flat sound, 1 for a fully placed one
---@field time number Playback position in seconds
---@field volume number Volume, 0 to 1
AudioSource = {}

--- Pauses at the current position
function AudioSource:Pause() end

--- Plays the clip from the start
function AudioSource:Play() end

--- Sets the custom fall-off as a flat list of distance/maxDistance and gain pairs
---@param pairs number[]
function AudioSource:SetCustomRolloffCurve(pairs) end

--- Stops and rewinds
function AudioSource:Stop() end

--- Goes on after Pause
function AudioSource:UnPause() end

---@enum AudioSource.AudioRolloffMode
AudioSource.AudioRolloffMode = {
    Logarithmic = 0,
    Linear = 1,
    Custom = 2,
}

