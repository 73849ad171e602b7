---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class RectTransformUtility
RectTransformUtility = {}

---@param p1 RectTransform
---@param p2 Vector2
---@return boolean
function RectTransformUtility.RectangleContainsScreenPoint(p1, p2) end

---@param p1 RectTransform
---@param p2 Vector2
---@return boolean
---@return Vector2
function RectTransformUtility.ScreenPointToLocalPointInRectangle(p1, p2) end

