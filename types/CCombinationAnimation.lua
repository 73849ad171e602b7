---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class CCombinationAnimation : Component
---@field enabled boolean
---@field enterConfig string
---@field exitConfig string
---@field isAuto boolean
CCombinationAnimation = {}

---@param p1 boolean
function CCombinationAnimation:ExecuteAnimation(p1) end

---@param p1? table
function CCombinationAnimation:SetLuaTable(p1) end

---@enum CCombinationAnimation.EAnimType
CCombinationAnimation.EAnimType = {
    None = 0,
    Sequence = 1,
    Spawn = 2,
    Repeat = 3,
    Move = 4,
    Scale = 5,
    Rotate = 6,
    Alpha = 7,
}

---@enum CCombinationAnimation.EListType
CCombinationAnimation.EListType = {
    Sequence = 0,
    RepeatForever = 1,
}

