---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class EventTrigger : Component
---@field enabled boolean
EventTrigger = {}

---@param p1 EventTrigger.EventTriggerType
---@param p2 function
function EventTrigger:AddListener(p1, p2) end

function EventTrigger:ClearTriggers() end

---@enum EventTrigger.EventTriggerType
EventTrigger.EventTriggerType = {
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

