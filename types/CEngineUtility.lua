---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class CEngineUtility
---@field NetAvailable boolean (read-only)
CEngineUtility = {}

---@param p1? CUIText
---@return number
function CEngineUtility.CalculateTextWidth(p1) end

---@param p1? CUIText
---@param p2 string
---@param p3 number
---@param p4 string
---@return string
function CEngineUtility.StripTextContent(p1, p2, p3, p4) end

---@param p1? Node
---@return boolean
function CEngineUtility.IsTouchOnUI(p1) end

---@param p1 integer[]
---@return integer
function CEngineUtility.MergeLayer(p1) end

---@param p1? Node
---@param p2 integer
---@param p3 boolean
function CEngineUtility.SetObjectLayer(p1, p2, p3) end

