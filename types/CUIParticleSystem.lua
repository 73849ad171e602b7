---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class CUIParticleSystem : Graphic
---@field alpha number
---@field color Color
---@field csf ContentSizeFitter?
---@field depth integer (read-only)
---@field enabled boolean
---@field mainTexture Texture (read-only)
---@field particleRenderer ParticleSystemRenderer? (read-only)
---@field particleSprite Sprite
---@field particleSystem ParticleSystem? (read-only)
---@field particleTexture Texture
---@field raycastPadding Vector4
---@field raycastTarget boolean
---@field uvRect Vector4 (read-only)
---@field vertexCount integer (read-only)
CUIParticleSystem = {}

--- The vertices built last: {position, color, uv0} per vertex, four per particle
---@param ... any
function CUIParticleSystem:GetVertices(...) end

--- Finds the effect and prepares the UVs and sheet frames again; false without an effect
---@return boolean
function CUIParticleSystem:Initialize() end

function CUIParticleSystem:Rebuild() end

