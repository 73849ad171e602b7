---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- The application root: screen scaling at start, the framework's start-up, the action system's frame
---@class CMain : Component
---@field canvasScaler Component? The start scene's CanvasScaler: on wake its matchWidthOrHeight is set from the screen shape
---@field enabled boolean An enabled component of an active node gets its updates
---@field m_IsInitFramework boolean (read-only) Whether the framework has started
---@field m_MatchFactor number (read-only) The interface scaler's width/height match chosen at start
---@field Instance CMain? (read-only) The application root of the start scene (nil before it is made)
---@field START_FAILURE_EXIT_CODE integer (read-only) Exit status of a run whose framework failed to start
CMain = {}

--- Starts the framework once; a second call only logs
function CMain:Init() end

--- 1 (by height) for an iPad or a screen wider than 9:16, else 0
---@param deviceModel string
---@param width integer
---@param height integer
---@param checkDeviceModel boolean
---@return number
function CMain.ChooseMatchFactor(deviceModel, width, height, checkDeviceModel) end

