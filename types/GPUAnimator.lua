---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class GPUAnimator
---@field animationTime Vector4 (read-only)
---@field currentAnimation string? (read-only)
---@field currentAnimationTime number (read-only)
---@overload fun(p1?: Renderer, p2: AnimationClipInfo[], p3: integer): GPUAnimator
GPUAnimator = {}

---@param p1 number
function GPUAnimator:OnUpdate(p1) end

---@param p1 string
---@param p2 boolean
function GPUAnimator:PlayAnimation(p1, p2) end

