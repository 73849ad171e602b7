---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- On-screen log window for testers
---@class CVandrelDebugConsole : Component
---@field collectError boolean
---@field collectLog boolean
---@field collectWarning boolean
---@field enabled boolean An enabled component of an active node gets its updates
---@field m_IsOpenConsole boolean
---@field m_Logs table
---@field m_ScrollPositionText Vector2
---@field m_WindowRect Vector4
CVandrelDebugConsole = {}

