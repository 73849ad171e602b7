---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class Time
---@field deltaTime number (read-only)
---@field fixedDeltaTime number (read-only)
---@field frameCount integer (read-only)
---@field time number (read-only)
---@field timeScale number
---@field unscaledDeltaTime number (read-only)
---@field unscaledTime number (read-only)
Time = {}

