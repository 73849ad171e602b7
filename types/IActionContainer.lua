---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- An action holding child actions
---@class IActionContainer : IAction
IActionContainer = {}

