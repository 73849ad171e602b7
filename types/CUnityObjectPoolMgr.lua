---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class CUnityObjectPoolMgr
---@field Instance CUnityObjectPoolMgr? (read-only)
CUnityObjectPoolMgr = {}

---@param p1 string
---@return Node?
function CUnityObjectPoolMgr:Allocate(p1) end

---@param p1 string
---@return boolean
function CUnityObjectPoolMgr:CheckIsExistPool(p1) end

---@param p1 string
function CUnityObjectPoolMgr:ClearUnityObjectPool(p1) end

---@param p1 string
---@return Node?
function CUnityObjectPoolMgr:CreatePoolRoot(p1) end

---@param p1? Node
---@param p2 string
---@param p3 integer
---@param p4 integer
---@return CUnityObjectPool
function CUnityObjectPoolMgr:CreateUnityObjectPool(p1, p2, p3, p4) end

---@param p1 string
---@param p2? Node
---@return boolean
function CUnityObjectPoolMgr:Recycle(p1, p2) end

