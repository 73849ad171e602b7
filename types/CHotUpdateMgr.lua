---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class CHotUpdateMgr : Component
---@field activeUpdateTag boolean
---@field appStoreUrl string
---@field curHotUpdateCount integer
---@field enabled boolean
---@field hotUpdateResourceSize number
---@field maxHotUpdateCount integer
---@field serverVersionCode string
---@field Instance CHotUpdateMgr? (read-only)
CHotUpdateMgr = {}

function CHotUpdateMgr:ContinueDownloadFiles() end

function CHotUpdateMgr:DoHotUpdate() end

---@param p1 function
function CHotUpdateMgr:StartCheckUpdate(p1) end

---@param p1 function
---@param p2 boolean
function CHotUpdateMgr:StartRequestServerFileInfo(p1, p2) end

