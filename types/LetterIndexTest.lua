---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class LetterIndexTest : Component
---@field enabled boolean
---@field passed boolean
LetterIndexTest = {}

