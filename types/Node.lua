---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class Node : Object
---@field activeInHierarchy boolean (read-only)
---@field activeSelf boolean (read-only)
---@field childCount integer (read-only)
---@field layer integer
---@field name string
---@field parent Node? (read-only)
---@field transform Transform (read-only)
---@overload fun(p1?: string): Node?
Node = {}

--- Adds a component by type name; an unknown name is an error line naming the nearest types, and nil
---@param typeName string
---@return Component?
function Node:AddComponent(typeName) end

function Node:Destroy() end

function Node:DontDestroyOnLoad() end

---@param p1 string
---@return Node?
function Node:Find(p1) end

---@param p1 integer
---@return Node?
function Node:GetChild(p1) end

---@param p1 string
---@return Component?
function Node:GetComponent(p1) end

---@param p1? Node
---@param p2? boolean
---@return Node?
function Node:Instantiate(p1, p2) end

---@param p1 string
---@param p2? string
---@return boolean
function Node:SendMessage(p1, p2) end

---@param p1 boolean
function Node:SetActive(p1) end

---@param p1? Node
---@param p2? boolean
function Node:SetParent(p1, p2) end

---@param p1 string
---@return Node?
function Node.FindByName(p1) end

