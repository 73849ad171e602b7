---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Text measuring and input helpers
---@class CEngineUtility
---@field NetAvailable boolean (read-only) True when the network is reachable
CEngineUtility = {}

--- Width the text's content needs (0 without a text)
---@param text? CUIText
---@return number
function CEngineUtility.CalculateTextWidth(text) end

--- content cut to fit length pixels with suffix added (unchanged when it fits)
---@param text? CUIText
---@param content string
---@param length number
---@param suffix string
---@return string
function CEngineUtility.StripTextContent(text, content, length, suffix) end

--- True when the first finger is over an interface element
---@param node? Node
---@return boolean
function CEngineUtility.IsTouchOnUI(node) end

--- A layer mask of the given layer numbers
---@param layers integer[]
---@return integer
function CEngineUtility.MergeLayer(layers) end

--- Sets a node's layer, and its children's when recursive
---@param node? Node
---@param layer integer
---@param recursive boolean
function CEngineUtility.SetObjectLayer(node, layer, recursive) end

