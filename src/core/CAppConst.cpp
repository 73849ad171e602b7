/*
 * Builds storage paths and service addresses anew on each call, from the platform's folders, the
 * current settings and the static fields of CAppConst. UPDATE_URL and GAME_SERVER_URL are copies
 * that stay empty until LoadFromConfig runs, so a later change to the settings needs another call.
 * An empty host or update address stands for offline and gives an empty result instead of half an
 * address.
 */
#include "src/core/CAppConst.h"

#include "engine/platform/Platform.h"
#include "src/core/AppConfig.h"

#include <chrono>

namespace tb {
namespace {

std::string Persistent() { return Platform::Current().persistentDataPath().string(); }

} // namespace

std::string CAppConst::ENCODE_KEY() { return AppConfig::Current().GetString("encodeKey"); }

void CAppConst::LoadFromConfig() {
    UPDATE_URL = AppConfig::Current().GetString("updateUrl");
    GAME_SERVER_URL = AppConfig::Current().GetString("gameServerUrl");
}

std::string CAppConst::DYNAMIC_PARAM_URL() {
    const auto& config = AppConfig::Current();
    if (config.GetString("dynamicParamHost").empty()) return {};  // offline
    // Both codes come from the settings; isRussian only picks the key, at the time of the call.
    std::string code = config.GetString(isRussian ? "appCodeRussian" : "appCode");
    return config.GetString("dynamicParamHost") + "/ServerLink/server/getUrl4codeAndType?code=" + code + "&type=all";
}

std::string CAppConst::AssetBundleRootPath() { return Persistent() + "/" + std::string(APP_NAME) + "/"; }

std::string CAppConst::HotUpdateAssetBundleRootPath() { return Persistent() + "/hotupdatestreamingassets/"; }

std::string CAppConst::LuaFilePath() { return Persistent() + "/" + std::string(APP_NAME) + "/lua/"; }

// Unlike the other folder paths here, this one has no trailing slash, so callers must add it.
std::string CAppConst::DataFileFolderPath() { return Persistent() + "/data"; }

std::string CAppConst::AppContentPath() {
    // A package folder set by the runtime wins over the platform rules; "/pkg" and "/pkg/" both
    // give "/pkg/".
    if (!s_PackagePath.empty()) return s_PackagePath.back() == '/' ? s_PackagePath : s_PackagePath + "/";
    auto& platform = Platform::Current();
    std::string install = platform.dataPath().string();
    if (platform.platformName() == "iOS") return install + "/Raw/";
    // On Android this is a URL into the package archive, not a path that plain file calls can
    // open.
    if (platform.platformName() == "Android") return "jar:file://" + install + "!/assets/";
    return install + "/StreamingAssets/";
}

std::string CAppConst::RealHotUpdateUrl() {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                  std::chrono::system_clock::now().time_since_epoch())
                  .count();
    if (UPDATE_URL.empty()) return {};  // offline
    return UPDATE_URL + "?" + std::to_string(ms);
}

} // namespace tb
