---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- One animation playing on a skeleton track
---@class TrackEntry
---@field animationEnd number (read-only) Length of the animation in seconds
---@field animationName string (read-only) Name of the animation
---@field animationTime number (read-only) Time within the animation (wrapped when looping)
---@field loop boolean Whether it loops
---@field timeScale number Speed factor
---@field trackIndex integer (read-only) Track it plays on
---@field trackTime number Seconds into the entry
TrackEntry = {}

--- True once a non-looping entry has reached its end
---@return boolean
function TrackEntry:IsComplete() end

