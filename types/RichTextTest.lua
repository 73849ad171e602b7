---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Self-check: one editable tagged text keeps its tags (vowel marks kept, Arabic-Indic digits)
---@class RichTextTest : Component
---@field enabled boolean An enabled component of an active node gets its updates
---@field passed boolean True when its last run found every tag restored
---@field resultText string Heading and fixed text of the last run
---@field testText string The text checked (a greeting with colour and bold tags)
RichTextTest = {}

