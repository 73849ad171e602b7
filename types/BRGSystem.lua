---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class BRGSystem
---@field Instance BRGSystem (read-only)
BRGSystem = {}

---@param p1 string
---@param p2 Vector3
---@param p3 Vector3
---@param p4 Vector3
---@return integer
function BRGSystem:AddAgent(p1, p2, p3, p4) end

---@param p1 string
---@param p2? Mesh
---@param p3? Material
---@param p4 integer
---@param p5 boolean
function BRGSystem:CreateBatchRendererGroup(p1, p2, p3, p4, p5) end

---@param ... any
function BRGSystem:GetTestInfo(...) end

function BRGSystem:Init() end

function BRGSystem:OnDestroy() end

---@param p1 string
---@param p2 integer
function BRGSystem:RemoveAgent(p1, p2) end

---@param p1 string
---@param p2 integer
---@param p3 Vector3
---@param p4 Vector3
---@param p5 Vector3
---@overload fun(self: BRGSystem, p1: string, p2: integer, p3: Vector3, p4: Vector3, p5: Vector3, p6: Vector3)
---@overload fun(self: BRGSystem, p1: string, p2: integer, p3: Vector3, p4: Vector3, p5: Vector3, p6: Vector4)
function BRGSystem:SetAgentTransform(p1, p2, p3, p4, p5) end

function BRGSystem:Update() end

