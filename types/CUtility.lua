---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Files of the data folder, text encodings, hashes, layers and phone calls
---@class CUtility
---@field NetAvailable boolean (read-only) True when the network is reachable
CUtility = {}

--- Base64 of UTF-16 bytes back to text
---@param text string
---@return string
function CUtility.Base642String(text) end

--- UTF-16 little-endian bytes back to text
---@param bytes string
---@return string
function CUtility.Bytes2String(bytes) end

--- Calls a static Java method with up to two arguments
---@param classPath string
---@param funcName string
---@param param? string
---@param param1? string
function CUtility.CallNativeFunc(classPath, funcName, param, param1) end

--- Calls a static Java method and returns its text result
---@param classPath string
---@param funcName string
---@param param? string
---@return string
function CUtility.CallNativeFuncReturnValue(classPath, funcName, param) end

--- Deletes a folder of the data folder and its contents
---@param folder string
function CUtility.DeletaFolder(folder) end

--- Decrypts DesEncrypt's hex output
---@param text string
---@param key string
---@return string
function CUtility.DesDecrypt(text, key) end

--- DES encrypts text with an 8-byte key, as upper-case hex
---@param text string
---@param key string
---@return string
function CUtility.DesEncrypt(text, key) end

--- Character code of the text's last character (0 for empty)
---@param text string
---@return integer
function CUtility.GetASCII(text) end

--- The advertising id
---@return string
function CUtility.GetGaId() end

--- The version text of a folder's version.txt
---@param folder? string
---@return string
function CUtility.GetLocalVersion(folder) end

--- Lifetime value events (empty here)
---@param param string
---@return string
function CUtility.GetLtvEvents(param) end

--- The platform code
---@return integer
function CUtility.GetPlatform() end

--- Does nothing here (no server time, no callback)
---@param a any
---@param b any
---@param c any
---@param d any
function CUtility.GetServerTime(a, b, c, d) end

--- The system language code
---@return integer
function CUtility.GetSystemLanguage() end

--- True when the pointer is over an interface element
---@param node? Node
---@return boolean
function CUtility.IsTouchOnUI(node) end

--- Size of a file in bytes (0 when refused)
---@param path string
---@return integer
function CUtility.LenOfFile(path) end

--- Lower-case hex MD5 of a text
---@param text string
---@return string
function CUtility.Md5(text) end

--- Lower-case hex MD5 of a file in the data or package folder ("" when refused)
---@param path string
---@return string
function CUtility.Md5file(path) end

--- A layer mask of the given layer numbers
---@param layers integer[]
---@return integer
function CUtility.MergeLayer(layers) end

--- Copies text to the clipboard
---@param content string
function CUtility.NativeCopyText(content) end

--- Nearest physics hit along a ray within distance on the mask's layers
---@param ray Ray
---@param distance number
---@param layerMask integer
---@return RaycastHit
function CUtility.Raycast(ray, distance, layerMask) end

--- A file's text from the data or package folder ("" when refused or missing)
---@param path string
---@return string
function CUtility.ReadFile(path) end

--- Writes text as UTF-16 to a file in the data folder, making the folder
---@param content string
---@param folder string
---@param fileName string
function CUtility.SaveFile(content, folder, fileName) end

--- Writes text as UTF-8 to a file in the data folder
---@param content string
---@param folder string
---@param fileName string
function CUtility.SaveFileUIF_8(content, folder, fileName) end

--- Sets a node's layer, and its children's when recursive
---@param node? Node
---@param layer integer
---@param recursive boolean
function CUtility.SetObjectLayer(node, layer, recursive) end

--- The text's UTF-16 bytes in Base64
---@param text string
---@return string
function CUtility.String2Base64(text) end

--- The text's UTF-16 bytes as a string of 0s and 1s
---@param text string
---@return string
function CUtility.String2Binary(text) end

--- The text as UTF-16 little-endian bytes
---@param text string
---@return string
function CUtility.String2Bytes(text) end

