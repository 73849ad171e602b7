---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class IActionContainer : IAction
IActionContainer = {}

