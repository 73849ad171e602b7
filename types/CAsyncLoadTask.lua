---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- One bundle opening in the background, with the requests merged into it
---@class CAsyncLoadTask
---@field assetBundleRequest boolean (read-only) True once the bundle's opening has started
---@field asyncTaskId integer (read-only) The task's id
---@field childTaskCount integer (read-only) Tasks waiting for this one
---@field loadInfoList CLoadInfo[] (read-only) The requests waiting on this bundle, in arrival order
---@field parentTaskCount integer (read-only) Tasks this one waits for
---@overload fun(id: integer, loadInfo?: CLoadInfo): CAsyncLoadTask
CAsyncLoadTask = {}

--- Adds a task waiting for this one; returns the new count
---@param task? CAsyncLoadTask
---@return integer
function CAsyncLoadTask:AddChildTask(task) end

--- Adds a task this one waits for; returns the new count
---@param task? CAsyncLoadTask
---@return integer
function CAsyncLoadTask:AddParentTask(task) end

--- Detaches from every task it waits for
function CAsyncLoadTask:RemoveAllParentTask() end

--- Removes a waiting task; returns the new count
---@param task? CAsyncLoadTask
---@return integer
function CAsyncLoadTask:RemoveChildTask(task) end

