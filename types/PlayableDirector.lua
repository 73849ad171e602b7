---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class PlayableDirector : Component
---@field duration number (read-only)
---@field enabled boolean
---@field extrapolationMode integer
---@field playOnAwake boolean
---@field playableAsset string
---@field state PlayableDirector.PlayState (read-only)
---@field time number
PlayableDirector = {}

function PlayableDirector:Evaluate() end

---@param p1? TrackAsset
---@return Object?
function PlayableDirector:GetGenericBinding(p1) end

function PlayableDirector:Pause() end

function PlayableDirector:Play() end

---@param p1? TrackAsset
---@param p2? Object
function PlayableDirector:SetGenericBinding(p1, p2) end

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

