#pragma once
// Device services as the game sees them on this desktop: device model, system language,
// screen, reachability, data folders, stored settings and opening addresses.
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/SystemLanguage.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tb {

enum class NetworkReachability : int { NotReachable = 0, ReachableViaCarrierDataNetwork = 1, ReachableViaLocalAreaNetwork = 2 };

// The platform value for "never sleep".
inline constexpr int kSleepTimeoutNeverSleep = -1;

struct PlatformConfig {
    std::filesystem::path persistentDataPath{}; // writable per-application data folder
    std::filesystem::path dataPath{};           // the application's install data folder (read only)
    std::string deviceModel = "Desktop";
    std::string platformName = "Linux";
    int screenWidth = 1080;
    int screenHeight = 1920;
    std::optional<SystemLanguage> language{}; // unset: from the locale
    NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
};

class Platform {
public:
    // The newest live Platform; throws std::logic_error when there is none.
    [[nodiscard]] static Platform& Current();
    [[nodiscard]] static Platform* TryCurrent() noexcept;

    // Creates the persistent data folder; throws std::system_error when it is not usable.
    explicit Platform(PlatformConfig config);
    ~Platform();
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    [[nodiscard]] const std::string& deviceModel() const noexcept { return config_.deviceModel; }
    [[nodiscard]] const std::string& platformName() const noexcept { return config_.platformName; }
    [[nodiscard]] SystemLanguage systemLanguage() const noexcept { return language_; }
    void SetSystemLanguage(SystemLanguage language) noexcept { language_ = language; }

    [[nodiscard]] int screenWidth() const noexcept { return config_.screenWidth; }
    [[nodiscard]] int screenHeight() const noexcept { return config_.screenHeight; }
    void SetScreenSize(int width, int height) noexcept;
    [[nodiscard]] int sleepTimeout() const noexcept { return sleepTimeout_; }
    void SetSleepTimeout(int value) noexcept { sleepTimeout_ = value; }

    [[nodiscard]] NetworkReachability internetReachability() const noexcept { return config_.reachability; }
    void SetInternetReachability(NetworkReachability value) noexcept { config_.reachability = value; }

    [[nodiscard]] const std::filesystem::path& persistentDataPath() const noexcept { return config_.persistentDataPath; }
    [[nodiscard]] const std::filesystem::path& dataPath() const noexcept { return config_.dataPath; }

    [[nodiscard]] PlayerPrefs& prefs() noexcept { return *prefs_; }

    // There is no browser or store here: the address is logged and kept for tests.
    void OpenURL(const std::string& url);
    [[nodiscard]] const std::vector<std::string>& openedUrls() const noexcept { return openedUrls_; }

private:
    PlatformConfig config_;
    SystemLanguage language_;
    int sleepTimeout_ = -2; // the platform's "system setting"
    std::unique_ptr<PlayerPrefs> prefs_;
    std::vector<std::string> openedUrls_;
    Platform* previous_ = nullptr;
};

// The user's data folder for the application: $XDG_DATA_HOME/tamblern or ~/.local/share/tamblern.
[[nodiscard]] std::filesystem::path DefaultPersistentDataPath();

} // namespace tb
