#include "src/io/BootEnv.h"

#include "engine/log/Log.h"
#include "engine/platform/Platform.h"

#include <mutex>
#include <optional>

namespace tb {
namespace {

std::optional<BootEnv>& Slot() {
    static std::optional<BootEnv> env;
    return env;
}

BootEnv DefaultEnv() {
    BootEnv env;
    std::string persistent;
    std::string install;
    if (auto* p = Platform::TryCurrent()) {
        persistent = p->persistentDataPath().string();
        install = p->dataPath().string();
    }
    env.assetRoot = persistent + "/tamblern/";
    env.stagingRoot = persistent + "/hotupdatestreamingassets/";
    env.appContentPath = install + "/StreamingAssets/";
    return env;
}

} // namespace

BootEnv& CurrentBootEnv() {
    auto& slot = Slot();
    if (!slot) slot = DefaultEnv();
    return *slot;
}

void SetBootEnv(BootEnv env) { Slot() = std::move(env); }

void SendAnalytics(const std::string& text) {
    const auto& sink = CurrentBootEnv().analytics;
    if (sink) sink(text);
    else Log::Info("analytics: " + text);
}

} // namespace tb
