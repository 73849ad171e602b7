---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Layer numbers, names and masks
---@class LayerMask
LayerMask = {}

--- A mask of named layers, given as names or one table of names
---@param ... any
function LayerMask.GetMask(...) end

--- The name of a layer number ("" when unnamed)
---@param layer integer
---@return string
function LayerMask.LayerToName(layer) end

--- The layer number of a name (-1 when unknown)
---@param name string
---@return integer
function LayerMask.NameToLayer(name) end

--- Names a layer number
---@param layer integer
---@param name string
function LayerMask.SetLayerName(layer, name) end

