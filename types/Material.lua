---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- A shader and its property values
---@class Material : Asset
---@field shader string The shader name
---@overload fun(name: string, shader: string): Material
Material = {}

--- A colour property's value; nil when not set
---@param name string
---@return Color?
function Material:GetColor(name) end

--- A number property's value
---@param name string
---@return number?
function Material:GetFloat(name) end

--- The name of the texture set on a property
---@param name string
---@return string?
function Material:GetTextureName(name) end

--- A vector property's value; nil when not set
---@param name string
---@return Vector4?
function Material:GetVector(name) end

--- True when the material has the property
---@param name string
---@return boolean
function Material:HasProperty(name) end

--- Sets a colour property
---@param name string
---@param color Color
function Material:SetColor(name, color) end

--- Sets a number property
---@param name string
---@param value number
function Material:SetFloat(name, value) end

--- Sets a texture property (nil clears)
---@param name string
---@param texture? Texture
function Material:SetTexture(name, texture) end

--- Sets a vector property
---@param name string
---@param value Vector4
function Material:SetVector(name, value) end

