---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Grid path finding in background jobs; scripts own it and call Update every frame
---@class CPathManager
---@overload fun(): CPathManager
CPathManager = {}

--- Registers a map: cells { pointX, pointY, pointZ, pointType, key = "x_y_z" } and its walkable types
---@param mapId integer
---@param cells userdata[]
---@param walkableTypes? integer[]
function CPathManager:AddMapData(mapId, cells, walkableTypes) end

--- Adds walkable cell types
---@param pathType integer
---@overload fun(self: CPathManager, pathType: integer[])
function CPathManager:AddPathType(pathType) end

--- Forgets every map and request
function CPathManager:Clear() end

--- Asks for a path between two cell keys; callback(path) gets the positions, the end first (empty: none)
---@param mapId integer
---@param startPosKey string
---@param endPosKey string
---@param callback function
---@param ignoreList? table
function CPathManager:FindPath(mapId, startPosKey, endPosKey, callback, ignoreList) end

--- Prepares an empty manager
function CPathManager:Init() end

--- Does nothing (kept for scripts that call it)
function CPathManager:LastUpdate() end

--- Drops the waiting requests and finishes the running ones (with their callbacks unless isClear)
---@param isClear boolean
function CPathManager:RecycleJobItems(isClear) end

--- The grid's cell size and key step
---@param gridSize number
---@param keyStep integer
function CPathManager:SetSizeAndStep(gridSize, keyStep) end

--- Delivers finished searches (in --dt runs at the frame after they were asked) and starts waiting ones
function CPathManager:Update() end

