---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class CDoorController : Component
---@field enabled boolean
---@field isAnimating boolean (read-only)
---@field isRotate boolean
---@field leftOpenRotate number
---@field m_EnterNum integer
---@field m_IsOpen boolean
---@field m_originV3 Vector3
---@field m_targetV3 Vector3
---@field m_transform Transform?
---@field rightOpenRotate number
---@field time number
CDoorController = {}

---@param p1? Collider
function CDoorController:ReduceColList(p1) end

