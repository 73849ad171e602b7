---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- One playing sound of the audio manager; reads as destroyed once reclaimed
---@class CAudioInfo
---@field audioSourceCom AudioSource? (read-only) The source playing the sound
---@field id integer (read-only) The record's number
---@field is3DAudio boolean (read-only) True for a placed sound
---@field isRecycle boolean (read-only) True once the record is back in the pool
---@field trackTarget Node? (read-only) The node a placed sound follows (nil for none)
CAudioInfo = {}

--- Moves the sound to its target node's position
function CAudioInfo:UpdatePos() end

--- Makes a sound record for a source (the manager calls it)
---@param id integer
---@param audio? AudioSource
---@param is3D boolean
---@param target? Node
---@return CAudioInfo
function CAudioInfo.Allocate(id, audio, is3D, target) end

