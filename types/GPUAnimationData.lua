---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- A baked vertex animation: clips, mesh and frame texture
---@class GPUAnimationData : Asset
---@field animationClips AnimationClipInfo[] (read-only) The clips
---@field mesh Mesh (read-only) The mesh
---@field texture2D Texture (read-only) The texture holding the frames
GPUAnimationData = {}

