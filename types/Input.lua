---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Mouse and touch state for this frame
---@class Input
---@field mousePosition Vector3 (read-only) Pointer position in screen pixels, origin at the lower left
---@field multiTouchEnabled boolean Whether more than one finger is tracked
---@field touchCount integer (read-only) Number of fingers on the screen
Input = {}

--- True while the button is held
---@param button integer
---@return boolean
function Input.GetMouseButton(button) end

--- True in the frame the button went down
---@param button integer
---@return boolean
function Input.GetMouseButtonDown(button) end

--- True in the frame the button went up
---@param button integer
---@return boolean
function Input.GetMouseButtonUp(button) end

