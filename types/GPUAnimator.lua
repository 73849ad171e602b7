---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Plays baked vertex animation clips on a renderer
---@class GPUAnimator
---@field animationTime Vector4 (read-only) The frame vector last given to the shader
---@field currentAnimation string? (read-only) Name of the current clip (nil for none)
---@field currentAnimationTime number (read-only) Seconds into the current clip
---@overload fun(renderer?: Renderer, clips: AnimationClipInfo[], defaultAnimationIndex: integer): GPUAnimator
GPUAnimator = {}

--- Advances the clip and tells the shader the frame
---@param deltaTime number
function GPUAnimator:OnUpdate(deltaTime) end

--- Makes a clip current by name (unknown names change nothing)
---@param name string
---@param isLoop boolean
function GPUAnimator:PlayAnimation(name, isLoop) end

