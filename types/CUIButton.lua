---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class CUIButton : Button
---@field buttonStateGroup table
---@field colorMultiplier number
---@field disabledColor Color
---@field disabledTrigger string
---@field enabled boolean
---@field fadeDuration number
---@field highlightedColor Color
---@field highlightedTrigger string
---@field interactable boolean
---@field m_IsStartPress boolean (read-only)
---@field m_IsTriggerEvent boolean (read-only)
---@field m_MultiTouchEnabled boolean
---@field m_NormalSize Vector3
---@field m_TargetSize Vector3
---@field m_longPressTime number (read-only)
---@field m_pointerType CUIButton.PointerType (read-only)
---@field navigationEnabled boolean
---@field normalColor Color
---@field normalTrigger string
---@field onClickArguments table
---@field onClickMethods table
---@field onClickTargets table
---@field pressedColor Color
---@field pressedTrigger string
---@field selectedColor Color
---@field selectedTrigger string
---@field stateIndex integer
---@field target Node?
---@field targetGraphic Graphic?
---@field targetImage Image?
---@field transition integer
CUIButton = {}

---@param p1 function
---@param p2? boolean
function CUIButton:AddClick(p1, p2) end

---@param p1 function
function CUIButton:AddClickTouch(p1) end

---@param p1 function
---@param p2? boolean
function CUIButton:AddLongPress(p1, p2) end

---@param p1 integer
function CUIButton:GoAnimation(p1) end

---@param p1? Vector2
---@param p2? Vector2
function CUIButton:OnPointerClick(p1, p2) end

---@param p1? Vector2
---@param p2? Vector2
function CUIButton:OnPointerDown(p1, p2) end

---@param p1? Vector2
---@param p2? Vector2
function CUIButton:OnPointerExit(p1, p2) end

---@param p1? Vector2
---@param p2? Vector2
function CUIButton:OnPointerUp(p1, p2) end

function CUIButton:OnSubmit() end

function CUIButton:RemoveLongPress() end

---@param p1 boolean
function CUIButton:SetInteractable(p1) end

---@param p1 integer
function CUIButton:SetShowState(p1) end

---@enum CUIButton.PointerType
CUIButton.PointerType = {
    Down = 0,
    Up = 1,
    Exit = 2,
}

