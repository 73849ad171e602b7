---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class NodeTemplate : Asset
NodeTemplate = {}

---@param p1? Node
---@return Node?
---@overload fun(self: NodeTemplate, p1?: Transform): Node?
function NodeTemplate:Instantiate(p1) end

