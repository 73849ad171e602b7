---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Writes the frame rate into a text widget
---@class CVandrelPerformancePanel : Component
---@field FPSText Text? Text widget showing "FPS : N" every frame; none: nothing shown
---@field enabled boolean An enabled component of an active node gets its updates
---@field m_CalculateInterval number Seconds of each measuring window (default 0.5)
---@field m_CurFps integer Frames per second measured over the last window (30 before the first)
---@field m_FpsTimer number Seconds left in the current window
---@field m_TotalFrameCount integer Frames counted in the current window
---@field m_TotalTime number Unscaled seconds counted in the current window
CVandrelPerformancePanel = {}

