---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- The start-up flow: language, panel, dynamic parameters, extraction, hot update, launch
---@class CGamePreparedMgr : Component
---@field enabled boolean An enabled component of an active node gets its updates
---@field isRussian boolean Shows the Russian texts whatever the device language (also sets CAppConst.isRussian)
---@field languageJson string Start-up texts as JSON: key to language tag to text ("{}" when empty)
---@field m_CopyFileCountByStep integer Files extracted at once, batch after batch (default 15)
---@field m_CurCopyFileCount integer Packaged files extracted so far
---@field m_MaxCopyFileCount integer Packaged files to extract
---@field m_PreparedState integer Step of the start-up flow it is at (see PreparedState)
CGamePreparedMgr = {}

--- Fills the panel's texts
function CGamePreparedMgr:BindPanelData() end

--- Extracts the packaged files when the application version is new
function CGamePreparedMgr:CheckExtractResource() end

--- The version check's answer: opens the matching pop-up or launches
---@param code integer
function CGamePreparedMgr:CheckUpdateCallback(code) end

--- Starts the version check
function CGamePreparedMgr:EnterHotUpdateLogic() end

--- The start-up language table's text for a key in the current language
---@param key string
---@return string
function CGamePreparedMgr:GetLanguageStr(key) end

--- A download step's answer
---@param code integer
function CGamePreparedMgr:HotUpdateFileStepCallback(code) end

--- Ends the flow and launches the framework (once)
function CGamePreparedMgr:HotUpdateFinish() end

--- Applies a staged update, then checks the version
function CGamePreparedMgr:HotUpdateFolderIsExist() end

--- Chooses the start-up language tag from the system language
function CGamePreparedMgr:InitLanguageTag() end

--- Shows the pop-up of a kind
---@param type integer
function CGamePreparedMgr:OpenPopPanel(type) end

--- Files under a folder
---@param path string
---@return integer
function CGamePreparedMgr.CountFiles(path) end

---@enum CGamePreparedMgr.PreparedState
CGamePreparedMgr.PreparedState = {
    None = 0,
    Decompression = 1,
    CopyHotUpdateFiles = 2,
    CheckVersion = 3,
    HotUpdate = 4,
    Prepared = 5,
}

