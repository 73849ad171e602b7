---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class AudioClip : Asset
---@field channels integer (read-only)
---@field frequency integer (read-only)
---@field length number (read-only)
---@field samples number (read-only)
AudioClip = {}

