---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Shapes Arabic and Persian text into joined letters in display order
---@class ArabicFixer
ArabicFixer = {}

--- Shaped text: right-to-left only (rtl), or with diacritics shown, combined, and Hindu digits
---@param text string
---@return string
---@overload fun(text: string, rtl: boolean): string
---@overload fun(text: string, showTashkeel: boolean, useHinduNumbers: boolean): string
---@overload fun(text: string, showTashkeel: boolean, combineTashkeel: boolean, useHinduNumbers: boolean): string
function ArabicFixer.Fix(text) end

