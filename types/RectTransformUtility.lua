---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Screen points against interface rectangles
---@class RectTransformUtility
RectTransformUtility = {}

--- True when the screen point lies in the rectangle
---@param rect RectTransform
---@param screenPoint Vector2
---@return boolean
function RectTransformUtility.RectangleContainsScreenPoint(rect, screenPoint) end

--- True and the screen point in the rectangle's local space
---@param rect RectTransform
---@param screenPoint Vector2
---@return boolean
---@return Vector2
function RectTransformUtility.ScreenPointToLocalPointInRectangle(rect, screenPoint) end

