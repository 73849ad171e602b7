---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Plays a timeline on a node
---@class PlayableDirector : Component
---@field duration number (read-only) Length of the timeline in seconds; 0 without one
---@field enabled boolean An enabled component of an active node gets its updates
---@field extrapolationMode integer At the end: 0 holds the last moment, 1 loops, 2 stops and rewinds
---@field playOnAwake boolean Plays its timeline when the component starts
---@field playableAsset string The timeline as JSON (name, duration, tracks); empty clears it, bad JSON is refused
---@field state PlayableDirector.PlayState (read-only) Playing or paused
---@field time number Seconds into the timeline (a negative one is taken as 0)
PlayableDirector = {}

--- Applies the timeline at its current time
function PlayableDirector:Evaluate() end

--- The object a track drives (nil for none)
---@param track? TrackAsset
---@return Object?
function PlayableDirector:GetGenericBinding(track) end

--- Pauses at the current time
function PlayableDirector:Pause() end

--- Plays from the current time
function PlayableDirector:Play() end

--- Sets the object a track drives
---@param track? TrackAsset
---@param target? Object
function PlayableDirector:SetGenericBinding(track, target) end

--- Stops and rewinds
function PlayableDirector:Stop() end

---@enum PlayableDirector.DirectorWrapMode
PlayableDirector.DirectorWrapMode = {
    Hold = 0,
    Loop = 1,
    None = 2,
}

---@enum PlayableDirector.PlayState
PlayableDirector.PlayState = {
    Paused = 0,
    Playing = 1,
}

