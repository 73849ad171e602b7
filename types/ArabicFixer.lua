---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class ArabicFixer
ArabicFixer = {}

---@param p1 string
---@return string
---@overload fun(p1: string, p2: boolean): string
---@overload fun(p1: string, p2: boolean, p3: boolean): string
---@overload fun(p1: string, p2: boolean, p3: boolean, p4: boolean): string
function ArabicFixer.Fix(p1) end

