---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Moves its node to a path's start, then along the path in a loop
---@class CTestController : Component
---@field enabled boolean An enabled component of an active node gets its updates
---@field isInPath boolean True once the node is on the path
---@field isUpdate boolean True once a fixed step has run; movement waits for it
---@field maxLength number Length used to turn speed into progress
---@field moveSpeed number Speed in units per second
---@field progress number Fraction of the path covered
---@field spline CBezierPathController? The path to follow
---@field startPoint Vector3 Where the approach to the path starts
CTestController = {}

