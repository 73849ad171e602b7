---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- The application's constants, storage paths and service addresses (read-only)
---@class CAppConst
---@field APP_NAME string (read-only) The application's name
---@field AppContentPath string (read-only) The asset root in the data folder
---@field AssetBundleRootPath string (read-only) Folder of the packaged bundles
---@field DEBUG_MODE boolean (read-only) True in a debug build of the game
---@field DYNAMIC_PARAM_URL string (read-only) Address of the dynamic-parameter service (empty: offline)
---@field DataFileFolderPath string (read-only) The writable data folder of the game
---@field ENCODE_LUA boolean (read-only) True when the scripts ship encoded
---@field GAME_FRAME integer (read-only) Target frames per second
---@field GAME_SERVER_URL string (read-only) Address of the game server (setting gameServerUrl)
---@field HotUpdateAssetBundleRootPath string (read-only) Folder of the bundles in the data folder
---@field LuaFilePath string (read-only) Folder the scripts are loaded from
---@field NATIVE_ACTIVITY string (read-only) Java class of the phone's main activity
---@field PackagePath string (read-only) Where the packaged files are read
---@field RES_MUSIC_PREFIX string (read-only) Name prefix of music assets
---@field RES_SOUND_PREFIX string (read-only) Name prefix of sound assets
---@field REVIEW_MODE boolean (read-only) True in a store-review build
---@field REVIEW_STATE boolean (read-only) True while the store-review state is on (cleared when the dynamic parameters arrive)
---@field RealHotUpdateUrl string (read-only) UPDATE_URL with a cache-busting time
---@field UPDATE_MODE integer (read-only) Hot-update mode number
---@field UPDATE_URL string (read-only) Address of the hot-update control file (setting updateUrl; empty: offline)
---@field isRussian boolean (read-only) True for the Russian-market build (set by the start-up flow)
CAppConst = {}

