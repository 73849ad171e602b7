---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- One clip of a baked vertex animation
---@class AnimationClipInfo
---@field frameBegin integer (read-only) First frame row in the baked texture
---@field frameCount integer (read-only) Number of frames
---@field frameRate number (read-only) Frames per second
---@field length number (read-only) Length in seconds
---@field mountInfo MountInfo[] Mount points per frame
---@field name string (read-only) Clip name
---@overload fun(name: string, frameBegin: integer, length: number, frameRate: number, mountInfo?: MountInfo[]): AnimationClipInfo
AnimationClipInfo = {}

