---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class CBezierPathController : Component
---@field MaxCount integer (read-only)
---@field enabled boolean
---@field m_AllPathDistance number
CBezierPathController = {}

---@param p1 number
---@return Vector3
function CBezierPathController:GetDirection(p1) end

---@return number
function CBezierPathController:GetPathAllLength() end

---@param p1 integer
---@param p2 integer
---@return Vector3
function CBezierPathController:GetPathPoint(p1, p2) end

---@param p1 number
---@return Vector3
function CBezierPathController:GetPoint(p1) end

function CBezierPathController:RefreshPathAllLength() end

---@param p1 integer
---@param p2 integer
---@param p3 Vector3
function CBezierPathController:SetPathPoint(p1, p2, p3) end

