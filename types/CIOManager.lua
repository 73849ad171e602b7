---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class CIOManager : Component
---@field enabled boolean
---@field Instance CIOManager? (read-only)
CIOManager = {}

function CIOManager:ClearAllStreaming() end

function CIOManager:Dispose() end

---@param p1 string
---@return string
function CIOManager:ReadFile(p1) end

---@param p1 string
---@param p2 string
---@param p3 string
function CIOManager:SaveFile(p1, p2, p3) end

