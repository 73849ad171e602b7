---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class Transform : Component
---@field childCount integer (read-only)
---@field enabled boolean
---@field eulerAngles Vector3
---@field forward Vector3 (read-only)
---@field localEulerAngles Vector3
---@field localPosition Vector3
---@field localRotation Quaternion
---@field localScale Vector3
---@field lossyScale Vector3 (read-only)
---@field parent Transform?
---@field position Vector3
---@field right Vector3 (read-only)
---@field rotation Quaternion
---@field up Vector3 (read-only)
Transform = {}

---@param p1 string
---@return Transform?
function Transform:Find(p1) end

---@param p1 integer
---@return Transform?
function Transform:GetChild(p1) end

---@param p1 Vector3
---@return Vector3
function Transform:InverseTransformPoint(p1) end

---@param p1 Vector3
function Transform:LookAt(p1) end

---@param p1 Vector3
function Transform:Rotate(p1) end

---@param p1? Transform
---@param p2? boolean
function Transform:SetParent(p1, p2) end

---@param p1 Vector3
---@return Vector3
function Transform:TransformDirection(p1) end

---@param p1 Vector3
---@return Vector3
function Transform:TransformPoint(p1) end

---@param p1 Vector3
function Transform:Translate(p1) end

