#pragma once
// The application's constants, storage paths and service addresses.
#include <string>

namespace tb {

struct CAppConst {
    static constexpr bool DEBUG_MODE = false;
    static constexpr int UPDATE_MODE = 2;
    static constexpr bool REVIEW_MODE = false;
    static constexpr bool ENCODE_LUA = false;
    static constexpr const char* APP_NAME = "tamblern";
    static constexpr int GAME_FRAME = 60;
    static constexpr const char* RES_MUSIC_PREFIX = "music_";
    static constexpr const char* RES_SOUND_PREFIX = "sound_";
    static constexpr const char* NATIVE_ACTIVITY = "com.tamblern.engine.TamblernActivity";
    // The DES key is a setting ("encodeKey"), not part of the code.
    [[nodiscard]] static std::string ENCODE_KEY();

    static inline bool isRussian = false;
    static inline bool REVIEW_STATE = false;
    // Start from the settings "updateUrl" and "gameServerUrl" (see LoadFromConfig).
    static inline std::string UPDATE_URL;
    static inline std::string GAME_SERVER_URL;
    // Re-reads UPDATE_URL and GAME_SERVER_URL from the settings.
    static void LoadFromConfig();

    // Where packaged files are read; the runtime's --package folder on this desktop.
    static inline std::string s_PackagePath;

    [[nodiscard]] static std::string DYNAMIC_PARAM_URL();
    [[nodiscard]] static std::string AssetBundleRootPath();
    [[nodiscard]] static std::string HotUpdateAssetBundleRootPath();
    [[nodiscard]] static std::string LuaFilePath();
    [[nodiscard]] static std::string DataFileFolderPath();
    [[nodiscard]] static std::string AppContentPath();
    // UPDATE_URL + "?" + milliseconds since 1970 (cache busting).
    [[nodiscard]] static std::string RealHotUpdateUrl();
    static void SetRealHotUpdateUrl(const std::string& url) { UPDATE_URL = url; }
};

} // namespace tb
