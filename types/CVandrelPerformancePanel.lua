---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Writes the frame rate into a text widget
---@class CVandrelPerformancePanel : Component
---@field FPSText Text?
---@field enabled boolean An enabled component of an active node gets its updates
---@field m_CalculateInterval number
---@field m_CurFps integer
---@field m_FpsTimer number
---@field m_TotalFrameCount integer
---@field m_TotalTime number
CVandrelPerformancePanel = {}

