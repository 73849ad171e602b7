---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Frame timing
---@class Time
---@field deltaTime number (read-only) Seconds of the last frame, scaled
---@field fixedDeltaTime number (read-only) Seconds per fixed step
---@field frameCount integer (read-only) Frames run so far
---@field time number (read-only) Scaled seconds since start
---@field timeScale number Speed of scaled time (0 pauses)
---@field unscaledDeltaTime number (read-only) Seconds of the last frame, unscaled
---@field unscaledTime number (read-only) Seconds since start
Time = {}

