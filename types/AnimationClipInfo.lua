---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class AnimationClipInfo
---@field frameBegin integer (read-only)
---@field frameCount integer (read-only)
---@field frameRate number (read-only)
---@field length number (read-only)
---@field mountInfo MountInfo[]
---@field name string (read-only)
---@overload fun(p1: string, p2: integer, p3: number, p4: number, p5?: MountInfo[]): AnimationClipInfo
AnimationClipInfo = {}

