---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- A node's rectangle in the interface, placed by anchors, pivot and size
---@class RectTransform : Transform
---@field anchorMax Vector2 Upper-right anchor as a fraction of the parent
---@field anchorMin Vector2 Lower-left anchor as a fraction of the parent
---@field anchoredPosition Vector2 Pivot position relative to the anchors
---@field anchoredPosition3D Vector3 Anchored position with z
---@field enabled boolean An enabled component of an active node gets its updates
---@field localEulerAngles Vector3 Rotation relative to the parent, in degrees
---@field localPosition Vector3 Position relative to the parent
---@field localRotation Quaternion Rotation relative to the parent
---@field localScale Vector3 Scale relative to the parent
---@field offsetMax Vector2 Upper-right corner relative to the upper-right anchor
---@field offsetMin Vector2 Lower-left corner relative to the lower-left anchor
---@field pivot Vector2 The point it is placed and scaled about, as a fraction of its size
---@field rect table<string, number> (read-only) Local rectangle as {x, y, width, height}
---@field rectValue Vector4 (read-only) Local rectangle as (x, y, width, height)
---@field sizeDelta Vector2 Size beyond the anchors' span
RectTransform = {}

--- The four corners in local space, from lower left clockwise
---@return Vector3[]
function RectTransform:GetLocalCorners() end

--- The four corners in world space, from lower left clockwise
---@return Vector3[]
function RectTransform:GetWorldCorners() end

--- Places it at an inset from one parent edge with a size
---@param edge RectTransform.Edge
---@param inset number
---@param size number
function RectTransform:SetInsetAndSizeFromParentEdge(edge, inset, size) end

--- Sets the width or height keeping the anchors
---@param axis RectTransform.Axis
---@param size number
function RectTransform:SetSizeWithCurrentAnchors(axis, size) end

---@enum RectTransform.Axis
RectTransform.Axis = {
    Horizontal = 0,
    Vertical = 1,
}

---@enum RectTransform.Edge
RectTransform.Edge = {
    Left = 0,
    Right = 1,
    Top = 2,
    Bottom = 3,
}

