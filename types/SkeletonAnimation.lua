---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Plays skeletal animations on tracks
---@class SkeletonAnimation : Component
---@field animationLengths table Length of each animation in seconds (a missing one counts as 0)
---@field animationName string Animation started on track 0 when the component starts; empty starts none
---@field animationNames table Names of the skeleton's animations, in the order of animationLengths
---@field enabled boolean An enabled component of an active node gets its updates
---@field loop boolean Whether that start animation loops
---@field poseCount integer (read-only) Number of poses applied so far
---@field timeScale number Speed of every track: 1 normal, 0 frozen
SkeletonAnimation = {}

--- Stops the track
---@param track integer
function SkeletonAnimation:ClearTrack(track) end

--- Stops every track
function SkeletonAnimation:ClearTracks() end

--- The entry playing on the track, or nil
---@param track integer
---@return TrackEntry
function SkeletonAnimation:GetCurrent(track) end

--- Plays the animation on the track at once; nil for an unknown name
---@param track integer
---@param name string
---@param loop boolean
---@return TrackEntry
function SkeletonAnimation:SetAnimation(track, name, loop) end

--- Advances the animation by a time
---@param deltaTime number
function SkeletonAnimation:Update(deltaTime) end

