---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- CUtility's file, hash and text-encoding functions under a second name
---@class CIOUtility
CIOUtility = {}

--- Base64 of UTF-16 bytes back to text
---@param text string
---@return string
function CIOUtility.Base642String(text) end

--- UTF-16 little-endian bytes back to text
---@param bytes string
---@return string
function CIOUtility.Bytes2String(bytes) end

--- Decrypts DesEncrypt's hex output
---@param text string
---@param key string
---@return string
function CIOUtility.DesDecrypt(text, key) end

--- DES encrypts text with an 8-byte key, as upper-case hex
---@param text string
---@param key string
---@return string
function CIOUtility.DesEncrypt(text, key) end

--- Size of a file in bytes (0 when refused)
---@param path string
---@return integer
function CIOUtility.LenOfFile(path) end

--- Lower-case hex MD5 of a text
---@param text string
---@return string
function CIOUtility.Md5(text) end

--- Lower-case hex MD5 of a file in the data or package folder ("" when refused)
---@param path string
---@return string
function CIOUtility.Md5file(path) end

--- A file's text from the data or package folder ("" when refused or missing)
---@param path string
---@return string
function CIOUtility.ReadFile(path) end

--- Writes text as UTF-16 to a file in the data folder, making the folder
---@param content string
---@param folder string
---@param fileName string
function CIOUtility.SaveFile(content, folder, fileName) end

--- The text's UTF-16 bytes in Base64
---@param text string
---@return string
function CIOUtility.String2Base64(text) end

--- The text's UTF-16 bytes as a string of 0s and 1s
---@param text string
---@return string
function CIOUtility.String2Binary(text) end

--- The text as UTF-16 little-endian bytes
---@param text string
---@return string
function CIOUtility.String2Bytes(text) end

