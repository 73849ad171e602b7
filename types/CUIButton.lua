---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- A button with click, long press, press animation and display states
---@class CUIButton : Button
---@field buttonStateGroup table State displays; only the one at stateIndex is active
---@field colorMultiplier number Multiplies every state tint (default 1)
---@field disabledColor Color Tint when not interactable
---@field disabledTrigger string Animation trigger named for the disabled state
---@field enabled boolean An enabled component of an active node gets its updates
---@field fadeDuration number Seconds a tint change fades over (default 0.1)
---@field highlightedColor Color Tint while the pointer is over it
---@field highlightedTrigger string Animation trigger named for the highlighted state
---@field interactable boolean Takes input; off shows the disabled state and gives up the selection
---@field m_IsStartPress boolean (read-only) True once the press has been held long enough to count as long
---@field m_IsTriggerEvent boolean (read-only) False after a press made with several fingers down; the button ignores it until one finger is left
---@field m_MultiTouchEnabled boolean Accepts presses made with several fingers down (false ignores them)
---@field m_NormalSize Vector3 Rest scale of the punch, taken from the node's scale at Awake
---@field m_TargetSize Vector3 Pressed scale as a factor of the rest scale, default 1.1
---@field m_longPressTime number (read-only) Seconds of holding left before a press counts as long (0.5 at rest)
---@field m_pointerType CUIButton.PointerType (read-only) Last pointer event kind seen
---@field navigationEnabled boolean A press makes it the selected element
---@field normalColor Color Tint when idle
---@field normalTrigger string Animation trigger named for the normal state
---@field onClickArguments table String argument of each click listener, in the order of onClickTargets
---@field onClickMethods table Method name of each click listener, in the order of onClickTargets
---@field onClickTargets table Objects the template's click listeners call, one per listener (setting it sets their number)
---@field pressedColor Color Tint while pressed
---@field pressedTrigger string Animation trigger named for the pressed state
---@field selectedColor Color Tint while selected
---@field selectedTrigger string Animation trigger named for the selected state
---@field stateIndex integer Index (from 0) of the shown state display; switches it while the button runs
---@field target Node? Node the press punch scales (nil: the button's own node)
---@field targetGraphic Graphic? The graphic its states show on (default: the graphic on its node)
---@field targetImage Image? Image tinted white when interactable, black when not (nil: none)
---@field transition integer How states show: 0 none, 1 colour tint, 2 sprite swap, 3 animation trigger
CUIButton = {}

--- Adds a click action (not when the template already wired one); multiTouch lets other fingers click
---@param fn function
---@param multiTouch? boolean
function CUIButton:AddClick(fn, multiTouch) end

--- Adds a single-finger click action
---@param fn function
function CUIButton:AddClickTouch(fn) end

--- Sets the long-press action, replacing an earlier one
---@param fn function
---@param multiTouch? boolean
function CUIButton:AddLongPress(fn, multiTouch) end

--- Plays the scale punch: 0 press, 1 release
---@param index integer
function CUIButton:GoAnimation(index) end

--- Feeds a click
---@param position? Vector2
---@param delta? Vector2
function CUIButton:OnPointerClick(position, delta) end

--- Feeds a pointer press at a screen position
---@param position? Vector2
---@param delta? Vector2
function CUIButton:OnPointerDown(position, delta) end

--- Feeds the pointer leaving the button
---@param position? Vector2
---@param delta? Vector2
function CUIButton:OnPointerExit(position, delta) end

--- Feeds a pointer release
---@param position? Vector2
---@param delta? Vector2
function CUIButton:OnPointerUp(position, delta) end

--- Feeds a submit (a keyboard press)
function CUIButton:OnSubmit() end

--- Removes the long-press action
function CUIButton:RemoveLongPress() end

--- Turns clicking on or off, tinting the image white or black
---@param value boolean
function CUIButton:SetInteractable(value) end

--- Shows one of the button's display states by index
---@param index integer
function CUIButton:SetShowState(index) end

---@enum CUIButton.PointerType
CUIButton.PointerType = {
    Down = 0,
    Up = 1,
    Exit = 2,
}

