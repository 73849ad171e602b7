---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class GPUAnimationData : Asset
---@field animationClips AnimationClipInfo[] (read-only)
---@field mesh Mesh (read-only)
---@field texture2D Texture (read-only)
GPUAnimationData = {}

