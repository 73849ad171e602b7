---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- An action tree set up on a node and run on demand or at start
---@class CCombinationAnimation : Component
---@field enabled boolean An enabled component of an active node gets its updates
---@field enterConfig string Enter animation as JSON (listType, cAnimationItems), run by ExecuteAnimation(true); empty for none
---@field exitConfig string Exit animation as JSON, run by ExecuteAnimation(false); empty for none
---@field isAuto boolean Runs the animation by itself when the node starts
CCombinationAnimation = {}

--- Runs the enter animation (true) or the exit one (false)
---@param animTag boolean
function CCombinationAnimation:ExecuteAnimation(animTag) end

--- Sets the script table whose `this` gets enterCall/exitCall when the animation ends (nil clears)
---@param table? table
function CCombinationAnimation:SetLuaTable(table) end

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

