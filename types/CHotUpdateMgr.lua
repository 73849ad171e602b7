---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Checks the server's version and downloads changed files
---@class CHotUpdateMgr : Component
---@field activeUpdateTag boolean True once the server has a newer patch version (last number only): stage it in the background
---@field appStoreUrl string Store page for a new app version, from the control file's fifth line
---@field curHotUpdateCount integer Files downloaded so far in this update
---@field enabled boolean An enabled component of an active node gets its updates
---@field hotUpdateResourceSize number Size of the files that differ, in megabytes
---@field maxHotUpdateCount integer Files to download in this update
---@field serverVersionCode string The server's version ("1.2.3"); the local one until the control file is read
---@field Instance CHotUpdateMgr? (read-only) The one hot-update manager (made on first use)
CHotUpdateMgr = {}

--- Retries from the file that failed
function CHotUpdateMgr:ContinueDownloadFiles() end

--- Starts downloading the files that differ
function CHotUpdateMgr:DoHotUpdate() end

--- Checks the version; fn gets -1, 1, 2 or 3
---@param fn function
function CHotUpdateMgr:StartCheckUpdate(fn) end

--- Compares file lists and downloads; fn gets 0 begins, 1 done, 2 nothing, 3 failed
---@param fn function
---@param isAuto boolean
function CHotUpdateMgr:StartRequestServerFileInfo(fn, isAuto) end

