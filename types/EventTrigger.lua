---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Calls script functions for chosen pointer events on its node
---@class EventTrigger : Component
---@field enabled boolean An enabled component of an active node gets its updates
EventTrigger = {}

--- Calls fn(eventData) for events of a type
---@param type EventTrigger.EventTriggerType
---@param fn function
function EventTrigger:AddListener(type, fn) end

--- Removes every entry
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

