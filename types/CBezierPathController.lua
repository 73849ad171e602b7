---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- A path through its child nodes: straight lines and Bezier curves, measured by length
---@class CBezierPathController : Component
---@field MaxCount integer (read-only) Number of segments
---@field enabled boolean An enabled component of an active node gets its updates
---@field m_AllPathDistance number Measured total length
CBezierPathController = {}

--- Unit direction at fraction t of the whole length
---@param t number
---@return Vector3
function CBezierPathController:GetDirection(t) end

--- Total length, measured first when not yet measured
---@return number
function CBezierPathController:GetPathAllLength() end

--- World position of path node index, or of its child num (num < 0: the node itself); zero when out of range
---@param index integer
---@param num integer
---@return Vector3
function CBezierPathController:GetPathPoint(index, num) end

--- Point at fraction t of the whole length (t >= 1: the end)
---@param t number
---@return Vector3
function CBezierPathController:GetPoint(t) end

--- Measures the path again
function CBezierPathController:RefreshPathAllLength() end

--- Moves a path node or its child; lengths are not re-measured
---@param index integer
---@param num integer
---@param value Vector3
function CBezierPathController:SetPathPoint(index, num, value) end

