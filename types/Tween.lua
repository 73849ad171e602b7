---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- A handle to one running tween; stays valid to ask after the tween ends
---@class Tween
Tween = {}

--- Jumps to the end and finishes
function Tween:Complete() end

--- Loops finished so far
---@return integer
function Tween:CompletedLoops() end

--- Duration in seconds, of all loops when loops is true (the default)
---@param loops? boolean
---@return number
function Tween:Duration(loops) end

--- Seconds run in the current loop
---@return number
function Tween:Elapsed() end

--- True until the tween is killed or has finished
---@return boolean
function Tween:IsActive() end

--- True once it has completed
---@return boolean
function Tween:IsComplete() end

--- True while it runs (not paused)
---@return boolean
function Tween:IsPlaying() end

--- Ends the tween, completing it first when complete
---@param complete? boolean
function Tween:Kill(complete) end

--- Pauses it
function Tween:Pause() end

--- Goes on after Pause
function Tween:Play() end

--- Starts it again from the beginning
function Tween:Restart() end

