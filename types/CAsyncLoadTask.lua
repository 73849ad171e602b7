---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class CAsyncLoadTask
---@field assetBundleRequest boolean (read-only)
---@field asyncTaskId integer (read-only)
---@field childTaskCount integer (read-only)
---@field loadInfoList CLoadInfo[] (read-only)
---@field parentTaskCount integer (read-only)
---@overload fun(p1: integer, p2?: CLoadInfo): CAsyncLoadTask
CAsyncLoadTask = {}

---@param p1? CAsyncLoadTask
---@return integer
function CAsyncLoadTask:AddChildTask(p1) end

---@param p1? CAsyncLoadTask
---@return integer
function CAsyncLoadTask:AddParentTask(p1) end

function CAsyncLoadTask:RemoveAllParentTask() end

---@param p1? CAsyncLoadTask
---@return integer
function CAsyncLoadTask:RemoveChildTask(p1) end

