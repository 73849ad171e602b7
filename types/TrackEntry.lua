---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class TrackEntry
---@field animationEnd number (read-only)
---@field animationName string (read-only)
---@field animationTime number (read-only)
---@field loop boolean
---@field timeScale number
---@field trackIndex integer (read-only)
---@field trackTime number
TrackEntry = {}

---@return boolean
function TrackEntry:IsComplete() end

