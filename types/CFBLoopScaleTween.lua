---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Scales to scaleNum and back for ever, from Start
---@class CFBLoopScaleTween : Component
---@field ease integer Ease number (0 unset, 1 linear, ...), read at Start; default 1
---@field enabled boolean An enabled component of an active node gets its updates
---@field scaleNum number Uniform local scale it grows or shrinks to and back from, default 0.95
---@field scaleTime number Seconds of one way, default 0.5
CFBLoopScaleTween = {}

