---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class ReferGameObjects : Component
---@field enabled boolean
---@field isDestroyed boolean
---@field monos table
---@field names table
ReferGameObjects = {}

---@param p1 string
---@return Object?
function ReferGameObjects:Get(p1) end

---@param p1 string
---@param p2 string
---@return Object?
function ReferGameObjects:GetByType(p1, p2) end

---@param p1 string
---@return any
function ReferGameObjects:GetCache(p1) end

---@param p1 string
---@return boolean
function ReferGameObjects:HasKey(p1) end

---@return integer
function ReferGameObjects:Length() end

---@param p1 string
---@param p2 any
function ReferGameObjects:SaveCache(p1, p2) end

