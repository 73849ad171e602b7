---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class Quaternion
---@field eulerAngles Vector3 (read-only)
---@field w number
---@field x number
---@field y number
---@field z number
---@field identity Quaternion (read-only)
---@overload fun(): Quaternion
---@overload fun(p1: number, p2: number, p3: number, p4: number): Quaternion
Quaternion = {}

---@param p1 Quaternion
---@param p2 Quaternion
---@return number
function Quaternion.Angle(p1, p2) end

---@param p1 number
---@param p2 Vector3
---@return Quaternion
function Quaternion.AngleAxis(p1, p2) end

---@param p1 Quaternion
---@param p2 Quaternion
---@return number
function Quaternion.Dot(p1, p2) end

---@param p1 number
---@param p2 number
---@param p3 number
---@return Quaternion
---@overload fun(p1: Vector3): Quaternion
function Quaternion.Euler(p1, p2, p3) end

---@param p1 Quaternion
---@return Quaternion
function Quaternion.Inverse(p1) end

---@param p1 Vector3
---@return Quaternion
---@overload fun(p1: Vector3, p2: Vector3): Quaternion
function Quaternion.LookRotation(p1) end

---@param p1 Quaternion
---@param p2 Quaternion
---@param p3 number
---@return Quaternion
function Quaternion.Slerp(p1, p2, p3) end

