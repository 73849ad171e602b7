/*
 * Keeps the current Platform in one process-wide pointer, with previous_ linking each instance to
 * the one it replaced. Construction settles the language and data folder, opens the stored
 * settings inside that folder and only then publishes the object, so a throw leaves the earlier
 * Platform current.
 */
#include "engine/platform/Platform.h"

#include "engine/log/Log.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>
#include <unistd.h>

namespace tb {
namespace {
Platform* g_current = nullptr;
}

Platform& Platform::Current() {
    if (g_current == nullptr) throw std::logic_error("no platform services: create a tb::Platform first");
    return *g_current;
}

Platform* Platform::TryCurrent() noexcept { return g_current; }

// language_ reads config_, not the moved-from parameter, which relies on config_ being declared
// first.
Platform::Platform(PlatformConfig config)
    : config_(std::move(config)), language_(config_.language.value_or(SystemLanguageFromEnvironment())) {
    if (config_.persistentDataPath.empty()) config_.persistentDataPath = DefaultPersistentDataPath();
    std::filesystem::create_directories(config_.persistentDataPath);
    // create_directories also succeeds for an existing folder without write permission, so that is
    // tested separately.
    if (::access(config_.persistentDataPath.c_str(), W_OK) != 0)
        throw std::system_error(errno, std::generic_category(),
                                "data folder not writable: " + config_.persistentDataPath.string());
    prefs_ = std::make_unique<PlayerPrefs>(config_.persistentDataPath / "settings.json");
    previous_ = g_current;
    g_current = this;
}

Platform::~Platform() {
    if (g_current == this) g_current = previous_;
}

void Platform::SetScreenSize(int width, int height) noexcept {
    config_.screenWidth = width;
    config_.screenHeight = height;
}

void Platform::OpenURL(const std::string& url) {
    openedUrls_.push_back(url);
    Log::Info("open url " + url);
}

std::filesystem::path DefaultPersistentDataPath() {
    // A variable that is set but empty counts as unset.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0')
        return std::filesystem::path(xdg) / "tamblern";
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        return std::filesystem::path(home) / ".local" / "share" / "tamblern";
    return std::filesystem::temp_directory_path() / "tamblern";
}

} // namespace tb
