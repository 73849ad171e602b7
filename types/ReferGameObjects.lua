---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Objects by name for scripts, and a small cache of values
---@class ReferGameObjects : Component
---@field enabled boolean An enabled component of an active node gets its updates
---@field isDestroyed boolean A flag for scripts; the framework never sets it
---@field monos table The listed nodes and components, matching names by position
---@field names table The names, matching monos by position
ReferGameObjects = {}

--- The object listed under name, or nil
---@param name string
---@return Object?
function ReferGameObjects:Get(name) end

--- Get, then nil unless the object is a typeName ("GameObject" for a node)
---@param name string
---@param typeName string
---@return Object?
function ReferGameObjects:GetByType(name, typeName) end

--- The stored value, or nil
---@param key string
---@return any
function ReferGameObjects:GetCache(key) end

--- Whether names lists it
---@param name string
---@return boolean
function ReferGameObjects:HasKey(name) end

--- How many objects are listed
---@return integer
function ReferGameObjects:Length() end

--- Stores or replaces a value
---@param key string
---@param value any
function ReferGameObjects:SaveCache(key, value) end

