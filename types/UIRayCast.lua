---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class UIRayCast : Component
---@field currentObj Node?
---@field enableDrag boolean
---@field enabled boolean
---@field maxLayers integer
UIRayCast = {}

---@param p1 integer
---@param p2? Node
---@return Node?
function UIRayCast:RaycastThrough(p1, p2) end

---@enum UIRayCast.EventKind
UIRayCast.EventKind = {
    PointerEnter = 0,
    PointerExit = 1,
    PointerDown = 2,
    PointerUp = 3,
    PointerClick = 4,
    Drag = 5,
    Drop = 6,
    Scroll = 7,
    UpdateSelected = 8,
    Select = 9,
    Deselect = 10,
    Move = 11,
    InitializePotentialDrag = 12,
    BeginDrag = 13,
    EndDrag = 14,
    Submit = 15,
    Cancel = 16,
}

