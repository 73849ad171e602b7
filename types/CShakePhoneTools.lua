---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class CShakePhoneTools
CShakePhoneTools = {}

---@param p1 integer
---@param p2 number
function CShakePhoneTools.ShakePhone(p1, p2) end

