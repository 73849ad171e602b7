---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Something loaded from a bundle
---@class Asset
---@field kind string (read-only) The asset kind name ("Sprite", "AudioClip", ...)
---@field name string (read-only) The asset's name in its bundle
Asset = {}

