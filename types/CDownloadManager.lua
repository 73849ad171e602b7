---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Downloads single files into the asset root, one at a time with retries
---@class CDownloadManager : Component
---@field enabled boolean An enabled component of an active node gets its updates
---@field Instance CDownloadManager? (read-only) The one download manager (made on first use)
CDownloadManager = {}

--- Queues a file download
---@param url string
function CDownloadManager:AddDownloadInfo(url) end

