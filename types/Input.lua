---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class Input
---@field mousePosition Vector3 (read-only)
---@field multiTouchEnabled boolean
---@field touchCount integer (read-only)
Input = {}

---@param p1 integer
---@return boolean
function Input.GetMouseButton(p1) end

---@param p1 integer
---@return boolean
function Input.GetMouseButtonDown(p1) end

---@param p1 integer
---@return boolean
function Input.GetMouseButtonUp(p1) end

