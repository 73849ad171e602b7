---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class Material : Asset
---@field shader string
---@overload fun(p1: string, p2: string): Material
Material = {}

---@param p1 string
---@return Color?
function Material:GetColor(p1) end

---@param p1 string
---@return number?
function Material:GetFloat(p1) end

---@param p1 string
---@return string?
function Material:GetTextureName(p1) end

---@param p1 string
---@return Vector4?
function Material:GetVector(p1) end

---@param p1 string
---@return boolean
function Material:HasProperty(p1) end

---@param p1 string
---@param p2 Color
function Material:SetColor(p1, p2) end

---@param p1 string
---@param p2 number
function Material:SetFloat(p1, p2) end

---@param p1 string
---@param p2? Texture
function Material:SetTexture(p1, p2) end

---@param p1 string
---@param p2 Vector4
function Material:SetVector(p1, p2) end

