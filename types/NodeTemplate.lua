---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- A saved node tree to make copies of
---@class NodeTemplate : Asset
NodeTemplate = {}

--- Makes a copy under parent (nil: at the scene root) and returns its root node
---@param parent? Node
---@return Node?
---@overload fun(self: NodeTemplate, parent?: Transform): Node?
function NodeTemplate:Instantiate(parent) end

