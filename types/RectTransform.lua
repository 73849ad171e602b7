---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class RectTransform : Transform
---@field anchorMax Vector2
---@field anchorMin Vector2
---@field anchoredPosition Vector2
---@field anchoredPosition3D Vector3
---@field enabled boolean
---@field localEulerAngles Vector3
---@field localPosition Vector3
---@field localRotation Quaternion
---@field localScale Vector3
---@field offsetMax Vector2
---@field offsetMin Vector2
---@field pivot Vector2
---@field rect table<string, number> (read-only)
---@field rectValue Vector4 (read-only)
---@field sizeDelta Vector2
RectTransform = {}

---@return Vector3[]
function RectTransform:GetLocalCorners() end

---@return Vector3[]
function RectTransform:GetWorldCorners() end

---@param p1 RectTransform.Edge
---@param p2 number
---@param p3 number
function RectTransform:SetInsetAndSizeFromParentEdge(p1, p2, p3) end

---@param p1 RectTransform.Axis
---@param p2 number
function RectTransform:SetSizeWithCurrentAnchors(p1, p2) end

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

