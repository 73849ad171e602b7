---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class CTestController : Component
---@field enabled boolean
---@field isInPath boolean
---@field isUpdate boolean
---@field maxLength number
---@field moveSpeed number
---@field progress number
---@field spline CBezierPathController?
---@field startPoint Vector3
CTestController = {}

