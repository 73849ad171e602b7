---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Sound samples to play with an AudioSource
---@class AudioClip : Asset
---@field channels integer (read-only) Number of channels
---@field frequency integer (read-only) Sample rate in Hz
---@field length number (read-only) Length in seconds
---@field samples number (read-only) Frames per channel
AudioClip = {}

