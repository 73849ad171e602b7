---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Shapes Arabic and Persian text into joined letters in display order
---@class ArabicFixer
ArabicFixer = {}

--- Shaped text; the flags: right-to-left only, or show diacritics, combine them, Hindu digits
---@param text string
---@return string
---@overload fun(text: string, flag1: boolean): string
---@overload fun(text: string, flag1: boolean, flag2: boolean): string
---@overload fun(text: string, flag1: boolean, flag2: boolean, useHinduNumbers: boolean): string
function ArabicFixer.Fix(text) end

