---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class CDownloadManager : Component
---@field enabled boolean
---@field Instance CDownloadManager? (read-only)
CDownloadManager = {}

---@param p1 string
function CDownloadManager:AddDownloadInfo(p1) end

