---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class Tween
Tween = {}

function Tween:Complete() end

---@return integer
function Tween:CompletedLoops() end

---@param p1? boolean
---@return number
function Tween:Duration(p1) end

---@return number
function Tween:Elapsed() end

---@return boolean
function Tween:IsActive() end

---@return boolean
function Tween:IsComplete() end

---@return boolean
function Tween:IsPlaying() end

---@param p1? boolean
function Tween:Kill(p1) end

function Tween:Pause() end

function Tween:Play() end

function Tween:Restart() end

