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

---@param p1 integer
---@return TrackEntry
function SkeletonAnimation:GetCurrent(p1) end

---@param p1 integer
---@param p2 string
---@param p3 boolean
---@return TrackEntry
function SkeletonAnimation:SetAnimation(p1, p2, p3) end

---@param p1 number
function SkeletonAnimation:Update(p1) end

