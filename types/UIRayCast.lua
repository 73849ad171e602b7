---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Passes pointer events through to the interface elements below it
---@class UIRayCast : Component
---@field currentObj Node? The node the current drag is passed to (nil between drags)
---@field enableDrag boolean Passes drags through too (off: only clicks, presses and the like)
---@field enabled boolean An enabled component of an active node gets its updates
---@field maxLayers integer Hits below the topmost that are examined, default 1
UIRayCast = {}

--- Delivers an event of a kind to the first receiver under the pointer that is not obj; returns it
---@param kind integer
---@param obj? Node
---@return Node?
function UIRayCast:RaycastThrough(kind, obj) end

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

