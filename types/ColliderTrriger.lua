---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class ColliderTrriger : Component
---@field enabled boolean
ColliderTrriger = {}

---@param p1? function
---@param p2? any
function ColliderTrriger:SetCollisionEnter2DCall(p1, p2) end

---@param p1? function
---@param p2? any
function ColliderTrriger:SetCollisionExit2DCall(p1, p2) end

---@param p1? function
---@param p2? any
function ColliderTrriger:SetTriggerEnter2DCall(p1, p2) end

---@param p1? function
---@param p2? any
function ColliderTrriger:SetTriggerExit2DCall(p1, p2) end

