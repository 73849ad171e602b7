---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class CIOUtility
CIOUtility = {}

---@param p1 string
---@return string
function CIOUtility.Base642String(p1) end

---@param p1 string
---@return string
function CIOUtility.Bytes2String(p1) end

---@param p1 string
---@param p2 string
---@return string
function CIOUtility.DesDecrypt(p1, p2) end

---@param p1 string
---@param p2 string
---@return string
function CIOUtility.DesEncrypt(p1, p2) end

---@param p1 string
---@return integer
function CIOUtility.LenOfFile(p1) end

---@param p1 string
---@return string
function CIOUtility.Md5(p1) end

---@param p1 string
---@return string
function CIOUtility.Md5file(p1) end

---@param p1 string
---@return string
function CIOUtility.ReadFile(p1) end

---@param p1 string
---@param p2 string
---@param p3 string
function CIOUtility.SaveFile(p1, p2, p3) end

---@param p1 string
---@return string
function CIOUtility.String2Base64(p1) end

---@param p1 string
---@return string
function CIOUtility.String2Binary(p1) end

---@param p1 string
---@return string
function CIOUtility.String2Bytes(p1) end

