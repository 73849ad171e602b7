---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Draws a particle effect inside the interface
---@class CUIParticleSystem : Graphic
---@field alpha number The alpha of its colour, 0 to 1
---@field color Color Its colour, drawn times the state tint and the canvas groups' alpha
---@field csf ContentSizeFitter? A size fitter kept with the scene; the effect does not use it
---@field depth integer (read-only) Drawing-order index in its root canvas, higher on top; set by hit tests (-1 before)
---@field enabled boolean An enabled component of an active node gets its updates
---@field mainTexture Texture (read-only) The texture drawn with
---@field particleRenderer ParticleSystemRenderer? (read-only) The effect's renderer
---@field particleSprite Sprite Sprite of the particles (nil for none)
---@field particleSystem ParticleSystem? (read-only) The effect drawn
---@field particleTexture Texture Texture of the particles (nil for none)
---@field raycastPadding Vector4 Inset of its hit area (left, bottom, right, top); negative widens it
---@field raycastTarget boolean Takes pointer hits (off: presses go to what lies below)
---@field uvRect Vector4 (read-only) Part of the texture used
---@field vertexCount integer (read-only) Number of vertices built last
CUIParticleSystem = {}

--- The vertices built last: {position, color, uv0} per vertex, four per particle
---@param ... any
function CUIParticleSystem:GetVertices(...) end

--- Finds the effect and prepares the UVs and sheet frames again; false without an effect
---@return boolean
function CUIParticleSystem:Initialize() end

--- Builds the vertices again now
function CUIParticleSystem:Rebuild() end

