---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class SkeletonAnimation : Component
---@field animationLengths table
---@field animationName string
---@field animationNames table
---@field enabled boolean
---@field loop boolean
---@field poseCount integer (read-only)
---@field timeScale number
SkeletonAnimation = {}

---@param p1 integer
function SkeletonAnimation:ClearTrack(p1) end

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

---@param p1 number
function SkeletonAnimation:Update(p1) end

