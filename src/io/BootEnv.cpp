/*
 * Gathers the folders, addresses, limits and callbacks that start-up requests run with.
 * CurrentBootEnv hands out either the override that was set or one shared object that it refills
 * from the settings on each call. Download options and deadlines are computed from an environment
 * passed in, while the analytics and offline notes fetch the current one themselves. Nothing here
 * takes a lock, so callers must keep changes of the override apart from its readers.
 */
#include "src/io/BootEnv.h"

#include "engine/log/Log.h"
#include "engine/loop/Engine.h"
#include "engine/platform/Platform.h"
#include "src/core/AppConfig.h"
#include "src/core/CAppConst.h"
#include "src/native/CAnalyticsSDK.h"

#include <algorithm>
#include <optional>

namespace tb {
namespace {

std::optional<BootEnv>& Override() {
    static std::optional<BootEnv> env;
    return env;
}

// Read afresh each time: the folders follow the current platform and the
// control file address follows the dynamic parameters.
void FillFromSettings(BootEnv& env) {
    const auto& config = AppConfig::Current();
    // Without a platform the folder fields are left alone: empty on the first call, later whatever
    // an earlier call put there.
    if (Platform::TryCurrent()) {
        env.assetRoot = CAppConst::AssetBundleRootPath();
        env.stagingRoot = CAppConst::HotUpdateAssetBundleRootPath();
        env.appContentPath = CAppConst::AppContentPath();
        env.dataFolder = Platform::Current().persistentDataPath().string();
    }
    // Kept as a function, so the address is worked out when it is asked for and not when the
    // environment is filled.
    env.controlFileUrl = [] { return CAppConst::RealHotUpdateUrl(); };
    env.dynamicParamUrl = [] { return CAppConst::DYNAMIC_PARAM_URL(); };
    env.appVersion = config.GetString("appVersion");
    env.requestTimeoutSeconds = config.GetNumber("requestTimeoutSeconds");
    env.dynamicParamTimeoutSeconds = config.GetNumber("dynamicParamTimeoutSeconds");
    env.lowSpeedBytesPerSecond = static_cast<long>(config.GetNumber("lowSpeedBytesPerSecond"));
    env.lowSpeedSeconds = static_cast<long>(config.GetNumber("lowSpeedSeconds"));
    env.controlFileMaxBytes = static_cast<std::int64_t>(config.GetNumber("controlFileMaxBytes"));
    env.fileListMaxBytes = static_cast<std::int64_t>(config.GetNumber("fileListMaxBytes"));
    env.dynamicParamMaxBytes = static_cast<std::int64_t>(config.GetNumber("dynamicParamMaxBytes"));
    env.downloadMaxBytes = static_cast<std::int64_t>(config.GetNumber("downloadMaxBytes"));
    env.transferDeadlineSeconds = config.GetNumber("transferDeadlineSeconds");
    env.transferDeadlineBytesPerSecond = config.GetNumber("transferDeadlineBytesPerSecond");
    env.updatePublicKey = config.GetString("updatePublicKey");
    env.parallelDownloads = static_cast<int>(config.GetNumber("parallelDownloads"));
    env.analytics = [](const std::string& text) { CVandrelAnalyticsSDK::CustomEvent(text); };
}

} // namespace

// The reference points at shared storage. A later call without an override rewrites the same
// object, and ClearBootEnv destroys an override, so copy any value that must outlast either.
BootEnv& CurrentBootEnv() {
    if (auto& o = Override()) return *o;
    static BootEnv fromSettings;
    FillFromSettings(fromSettings);
    return fromSettings;
}

void SetBootEnv(BootEnv env) { Override() = std::move(env); }
void ClearBootEnv() { Override().reset(); }

void SendAnalytics(const std::string& text) {
    const auto& sink = CurrentBootEnv().analytics;
    // An environment set without a sink simply drops the event.
    if (sink) sink(text);
}

WebRequestOptions FileDownloadOptions(const BootEnv& env, std::int64_t maxBytes, std::filesystem::path saveTo) {
    WebRequestOptions o;
    o.connectTimeoutSeconds = env.requestTimeoutSeconds;
    o.lowSpeedBytesPerSecond = env.lowSpeedBytesPerSecond;
    o.lowSpeedSeconds = env.lowSpeedSeconds;
    o.maxBytes = maxBytes;
    o.timeoutSeconds = TransferDeadline(env, maxBytes);
    o.saveTo = std::move(saveTo);
    return o;
}

void NoteOffline(std::string_view setting) {
    // Once per run (a run is one engine).
    static const Engine* noted = nullptr;
    const Engine* run = Engine::TryCurrent();
    // With no engine there is no run to compare, so such calls log each time.
    if (noted == run && run != nullptr) return;
    noted = run;
    const BootEnv& env = CurrentBootEnv();
    std::string missing;
    if (!env.dynamicParamUrl || env.dynamicParamUrl().empty()) missing = "dynamicParamHost";
    if (!env.controlFileUrl || env.controlFileUrl().empty()) missing += missing.empty() ? "updateUrl" : " and updateUrl";
    // The caller's name counts only when both addresses are present. Otherwise the text names what
    // is empty, for example "dynamicParamHost and updateUrl" when both are.
    if (missing.empty()) missing = std::string(setting);
    Log::Info("running offline: no " + missing + " configured, so no service is asked");
}

// A rate of zero or less counts as 1 byte per second, which keeps the division defined, and a
// negative size counts as 0. With the struct's default values, 64 KiB at 16 KiB per second adds 4
// seconds to the base of 30, giving 34.
double TransferDeadline(const BootEnv& env, std::int64_t bytes) {
    const double rate = env.transferDeadlineBytesPerSecond > 0 ? env.transferDeadlineBytesPerSecond : 1;
    // Never 0, which would mean no limit at all.
    return std::max(1.0, env.transferDeadlineSeconds + static_cast<double>(std::max<std::int64_t>(bytes, 0)) / rate);
}

} // namespace tb
