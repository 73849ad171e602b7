---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Named pools of scene objects made from template nodes
---@class CUnityObjectPoolMgr
---@field Instance CUnityObjectPoolMgr? (read-only) The one pool manager
CUnityObjectPoolMgr = {}

--- Takes an active copy from a pool (made when the pool is empty); nil for an unknown pool
---@param name string
---@return Node?
function CUnityObjectPoolMgr:Allocate(name) end

--- True when a pool of that name exists
---@param name string
---@return boolean
function CUnityObjectPoolMgr:CheckIsExistPool(name) end

--- Destroys a pool and its idle copies
---@param name string
function CUnityObjectPoolMgr:ClearUnityObjectPool(name) end

--- The node holding a pool's idle copies, made when missing
---@param name string
---@return Node?
function CUnityObjectPoolMgr:CreatePoolRoot(name) end

--- Makes a pool of copies of templateNode with initCount made up front
---@param templateNode? Node
---@param name string
---@param maxCount integer
---@param initCount integer
---@return CUnityObjectPool
function CUnityObjectPoolMgr:CreateUnityObjectPool(templateNode, name, maxCount, initCount) end

--- Hands a copy back to its pool; false when the pool is unknown
---@param name string
---@param obj? Node
---@return boolean
function CUnityObjectPoolMgr:Recycle(name, obj) end

