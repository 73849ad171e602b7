---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class Vector3
---@field magnitude number (read-only)
---@field normalized Vector3 (read-only)
---@field sqrMagnitude number (read-only)
---@field x number
---@field y number
---@field z number
---@field forward Vector3 (read-only)
---@field one Vector3 (read-only)
---@field right Vector3 (read-only)
---@field up Vector3 (read-only)
---@field zero Vector3 (read-only)
---@overload fun(): Vector3
---@overload fun(p1: number, p2: number): Vector3
---@overload fun(p1: number, p2: number, p3: number): Vector3
Vector3 = {}

---@param p1 Vector3
---@param p2 Vector3
---@return Vector3
function Vector3.Cross(p1, p2) end

---@param p1 Vector3
---@param p2 Vector3
---@return number
function Vector3.Distance(p1, p2) end

---@param p1 Vector3
---@param p2 Vector3
---@return number
function Vector3.Dot(p1, p2) end

---@param p1 Vector3
---@param p2 Vector3
---@param p3 number
---@return Vector3
function Vector3.Lerp(p1, p2, p3) end

---@param p1 Vector3
---@param p2 Vector3
---@return Vector3
function Vector3.Scale(p1, p2) end

