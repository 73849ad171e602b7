---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Self-check: five different tags in one line all come back, no lettered placeholder left
---@class LetterIndexTest : Component
---@field enabled boolean An enabled component of an active node gets its updates
---@field passed boolean True when its last run found every tag restored
LetterIndexTest = {}

