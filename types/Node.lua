---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- A scene object: name, active flag, layer, transform, components and children
---@class Node : Object
---@field activeInHierarchy boolean (read-only)
---@field activeSelf boolean (read-only)
---@field childCount integer (read-only)
---@field layer integer
---@field name string
---@field parent Node? (read-only)
---@field transform Transform (read-only)
---@overload fun(name?: string): Node?
Node = {}

--- Adds a component by type name; an unknown name is an error line naming the nearest types, and nil
---@param typeName string
---@return Component?
function Node:AddComponent(typeName) end

--- Destroys the node at the end of the frame; references then read nil in IsNull
function Node:Destroy() end

function Node:DontDestroyOnLoad() end

--- A descendant by a path of names ("a/b"); nil when none
---@param path string
---@return Node?
function Node:Find(path) end

--- The child at an index from 0
---@param index integer
---@return Node?
function Node:GetChild(index) end

--- The node's first component of a type name; nil when none
---@param typeName string
---@return Component?
function Node:GetComponent(typeName) end

--- A copy of the node and its children under parent
---@param parent? Node
---@param worldPositionStays? boolean
---@return Node?
function Node:Instantiate(parent, worldPositionStays) end

---@param p1 string
---@param p2? string
---@return boolean
function Node:SendMessage(p1, p2) end

--- Activates or deactivates the node (and so its children)
---@param active boolean
function Node:SetActive(active) end

---@param p1? Node
---@param p2? boolean
function Node:SetParent(p1, p2) end

--- The first active node of a name in the scene
---@param name string
---@return Node?
function Node.FindByName(name) end

