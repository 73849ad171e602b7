---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Crowds drawn in batches: named groups of many copies of one mesh
---@class BRGSystem
---@field Instance BRGSystem (read-only) The one crowd system
BRGSystem = {}

--- Adds a copy to a group; returns its id (-1 for an unknown group)
---@param groupName string
---@param position Vector3
---@param forward Vector3
---@param scale Vector3
---@return integer
function BRGSystem:AddAgent(groupName, position, forward, scale) end

--- Makes a group drawing up to maxInstanceCount copies of a mesh
---@param name string
---@param mesh? Mesh
---@param material? Material
---@param maxInstanceCount integer
---@param castShadows boolean
function BRGSystem:CreateBatchRendererGroup(name, mesh, material, maxInstanceCount, castShadows) end

--- A group's counts as a table (nil for an unknown group)
---@param ... any
function BRGSystem:GetTestInfo(...) end

--- Starts from no groups, shutting down any there were
function BRGSystem:Init() end

--- Shuts every group down
function BRGSystem:OnDestroy() end

--- Removes a copy (unknown groups are ignored)
---@param groupName string
---@param agentId integer
function BRGSystem:RemoveAgent(groupName, agentId) end

--- Moves a copy; an extra up vector or animation vector may follow the scale
---@param groupName string
---@param agentId integer
---@param position Vector3
---@param forward Vector3
---@param scale Vector3
---@overload fun(self: BRGSystem, groupName: string, agentId: integer, position: Vector3, forward: Vector3, scale: Vector3, up: Vector3)
---@overload fun(self: BRGSystem, groupName: string, agentId: integer, position: Vector3, forward: Vector3, scale: Vector3, animInfo: Vector4)
function BRGSystem:SetAgentTransform(groupName, agentId, position, forward, scale) end

--- Uploads every group's changes (call once per frame)
function BRGSystem:Update() end

