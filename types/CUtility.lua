---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class CUtility
---@field NetAvailable boolean (read-only)
CUtility = {}

---@param p1 string
---@return string
function CUtility.Base642String(p1) end

---@param p1 string
---@return string
function CUtility.Bytes2String(p1) end

---@param p1 string
---@param p2 string
---@param p3? string
---@param p4? string
function CUtility.CallNativeFunc(p1, p2, p3, p4) end

---@param p1 string
---@param p2 string
---@param p3? string
---@return string
function CUtility.CallNativeFuncReturnValue(p1, p2, p3) end

---@param p1 string
function CUtility.DeletaFolder(p1) end

---@param p1 string
---@param p2 string
---@return string
function CUtility.DesDecrypt(p1, p2) end

---@param p1 string
---@param p2 string
---@return string
function CUtility.DesEncrypt(p1, p2) end

---@param p1 string
---@return integer
function CUtility.GetASCII(p1) end

---@return string
function CUtility.GetGaId() end

---@param p1? string
---@return string
function CUtility.GetLocalVersion(p1) end

---@param p1 string
---@return string
function CUtility.GetLtvEvents(p1) end

---@return integer
function CUtility.GetPlatform() end

---@param p1 any
---@param p2 any
---@param p3 any
---@param p4 any
function CUtility.GetServerTime(p1, p2, p3, p4) end

---@return integer
function CUtility.GetSystemLanguage() end

---@param p1? Node
---@return boolean
function CUtility.IsTouchOnUI(p1) end

---@param p1 string
---@return integer
function CUtility.LenOfFile(p1) end

---@param p1 string
---@return string
function CUtility.Md5(p1) end

---@param p1 string
---@return string
function CUtility.Md5file(p1) end

---@param p1 integer[]
---@return integer
function CUtility.MergeLayer(p1) end

---@param p1 string
function CUtility.NativeCopyText(p1) end

---@param p1 Ray
---@param p2 number
---@param p3 integer
---@return RaycastHit
function CUtility.Raycast(p1, p2, p3) end

---@param p1 string
---@return string
function CUtility.ReadFile(p1) end

---@param p1 string
---@param p2 string
---@param p3 string
function CUtility.SaveFile(p1, p2, p3) end

---@param p1 string
---@param p2 string
---@param p3 string
function CUtility.SaveFileUIF_8(p1, p2, p3) end

---@param p1? Node
---@param p2 integer
---@param p3 boolean
function CUtility.SetObjectLayer(p1, p2, p3) end

---@param p1 string
---@return string
function CUtility.String2Base64(p1) end

---@param p1 string
---@return string
function CUtility.String2Binary(p1) end

---@param p1 string
---@return string
function CUtility.String2Bytes(p1) end

