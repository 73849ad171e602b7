---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Saves and reads files of the data folder
---@class CIOManager : Component
---@field enabled boolean An enabled component of an active node gets its updates
---@field Instance CIOManager? (read-only) The one file manager
CIOManager = {}

--- Closes every open file stream
function CIOManager:ClearAllStreaming() end

--- Closes every open file stream
function CIOManager:Dispose() end

--- A file's text from the data or package folder
---@param path string
---@return string
function CIOManager:ReadFile(path) end

--- Writes text to a file in the data folder
---@param content string
---@param folder string
---@param fileName string
function CIOManager:SaveFile(content, folder, fileName) end

