---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- On-screen log window for testers
---@class CVandrelDebugConsole : Component
---@field collectError boolean Keeps error and exception messages
---@field collectLog boolean Keeps info messages
---@field collectWarning boolean Keeps warnings
---@field enabled boolean An enabled component of an active node gets its updates
---@field m_IsOpenConsole boolean True while the window shows; false shows only its open button
---@field m_Logs table Kept messages, each its text and stack trace, oldest first
---@field m_ScrollPositionText Vector2 Scroll offset of the message list in pixels
---@field m_WindowRect Vector4 The window as x, y, width, height in pixels (the screen's top half at first)
CVandrelDebugConsole = {}

