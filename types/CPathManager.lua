---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class CPathManager
---@overload fun(): CPathManager
CPathManager = {}

---@param p1 integer
---@param p2 userdata[]
---@param p3? integer[]
function CPathManager:AddMapData(p1, p2, p3) end

---@param p1 integer
---@overload fun(self: CPathManager, p1: integer[])
function CPathManager:AddPathType(p1) end

function CPathManager:Clear() end

---@param p1 integer
---@param p2 string
---@param p3 string
---@param p4 function
---@param p5? table
function CPathManager:FindPath(p1, p2, p3, p4, p5) end

function CPathManager:Init() end

function CPathManager:LastUpdate() end

---@param p1 boolean
function CPathManager:RecycleJobItems(p1) end

---@param p1 number
---@param p2 integer
function CPathManager:SetSizeAndStep(p1, p2) end

function CPathManager:Update() end

