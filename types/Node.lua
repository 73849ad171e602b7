---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- A scene object: name, active flag, layer, transform, components and children
---@class Node : Object
---@field activeInHierarchy boolean (read-only) True when it and all its parents are active
---@field activeSelf boolean (read-only) Its own active flag
---@field childCount integer (read-only) Number of children
---@field layer integer Layer number, 0 to 31
---@field name string The node's name
---@field parent Node? (read-only) Its parent node (nil at the root)
---@field transform Transform (read-only) Its transform
---@overload fun(name?: string): Node?
Node = {}

--- Adds a component by type name; an unknown name is an error line naming the nearest types, and nil
---@param typeName string
---@return Component?
function Node:AddComponent(typeName) end

--- Destroys the node at the end of the frame; references then read nil in IsNull
function Node:Destroy() end

--- Keeps this root node alive across scene loads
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

--- Calls the named declared method on each of its components; false when none has it
---@param method string
---@param text? string
---@return boolean
function Node:SendMessage(method, text) end

--- Activates or deactivates the node (and so its children)
---@param active boolean
function Node:SetActive(active) end

--- Moves it under parent (nil: the root); worldPositionStays keeps its world placement (default true)
---@param parent? Node
---@param worldPositionStays? boolean
function Node:SetParent(parent, worldPositionStays) end

--- The first active node of a name in the scene
---@param name string
---@return Node?
function Node.FindByName(name) end

