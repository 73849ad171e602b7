#pragma once
// A booted desktop: temporary data folder, platform, Java stand-ins, a fixed-step engine,
// and helpers to write the game's Lua files into the asset root.
#include "engine/java/DesktopJavaBridge.h"
#include "engine/log/Log.h"
#include "engine/loop/Engine.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/Platform.h"
#include "src/core/AppConfig.h"
#include "src/core/CAppConst.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tb {
void RegisterNativeTypes();
void RegisterLuaTypes();
void RegisterAppTypes();
void RegisterEventTypes();
void RegisterAudioTypes();
void RegisterResourceTypes();
void RegisterIoTypes();
void RegisterUiTextTypes();
} // namespace tb

namespace tb::test {

struct LogLine {
    std::string text;
    LogLevel level;
};

class AppFixture : public ::testing::Test {
protected:
    AppFixture() {
        // A writable array, because mkdtemp replaces the X characters in place with a unique
        // suffix.
        char pattern[] = "/tmp/tamblern-app-XXXXXX";
        dir_ = ::mkdtemp(pattern);
        PlatformConfig pc;
        pc.persistentDataPath = dir_ / "data";
        pc.dataPath = dir_ / "install";
        pc.language = SystemLanguage::English;
        platform_.emplace(pc);
        JavaBridge::Install(&bridge);
        RegisterNativeTypes();
        RegisterLuaTypes();
        RegisterAppTypes();
        RegisterIoTypes();
        RegisterUiTextTypes();
        // Overrides applied by an earlier test would otherwise persist; the constants are then
        // reloaded from the defaults.
        AppConfig::Current().Reset();
        CAppConst::LoadFromConfig();
        EngineOptions eo;
        eo.fixedFrameTime = 0.02;
        engine_.emplace(eo);
        // Order -100 places the bridge early in the Input phase, ahead of hooks with a higher
        // order.
        engine_->AddFrameHook(FramePhase::Input, [this] { bridge.Step(); }, -100);
        listener_ = Log::AddListener([this](const std::string& text, const std::string&, LogLevel level) {
            logged.push_back({text, level});
        });
    }
    ~AppFixture() override {
        // The listener and the frame hook both capture this, so the listener and the engine go
        // before the members they use. The bridge is uninstalled before it is destroyed as a
        // member.
        Log::RemoveListener(listener_);
        engine_.reset();
        JavaBridge::Install(nullptr);
        platform_.reset();
        std::error_code ec;
        // The error_code overload reports failure without throwing, which a destructor must not
        // do.
        std::filesystem::remove_all(dir_, ec);
    }

    void WriteLua(const std::string& module, const std::string& source) {
        std::filesystem::create_directories(CAppConst::LuaFilePath());
        // LuaFilePath ends with a slash, so plain joining turns "luaMain" into
        // <root>/lua/luaMain.lua.
        WriteFileAtomic(CAppConst::LuaFilePath() + module + ".lua", source);
    }

    void Ticks(int n) {
        for (int i = 0; i < n; ++i) engine_->Tick();
    }

    [[nodiscard]] std::vector<std::string> Calls(const std::string& method) const {
        std::vector<std::string> out;
        for (const auto& c : bridge.journal())
            if (c.method == method) out.push_back(c.className + ":" + c.arg.value_or("<none>"));
        return out;
    }

    // The init_id of every milestone sent, in order.
    [[nodiscard]] std::vector<std::string> Milestones() const {
        std::vector<std::string> out;
        for (const auto& c : bridge.journal()) {
            if (c.method != "CustomEvent" || !c.arg) continue;
            auto at = c.arg->find("\"init_id\":\"");
            if (at == std::string::npos) continue;
            // Skips the 11 characters of the search text. In {"init_id":"19"} the match is at 1,
            // the value starts at 12 and its closing quote is at 14, giving "19".
            at += 11;
            out.push_back(c.arg->substr(at, c.arg->find('"', at) - at));
        }
        return out;
    }

    // The level must match exactly and the fragment is case-sensitive, so a message logged at
    // another level does not count.
    [[nodiscard]] bool Logged(const std::string& fragment, LogLevel level) const {
        for (const auto& l : logged)
            if (l.level == level && l.text.find(fragment) != std::string::npos) return true;
        return false;
    }

    Engine& engine() { return *engine_; }
    Platform& platform() { return *platform_; }

    std::filesystem::path dir_;
    std::optional<Platform> platform_;
    DesktopJavaBridge bridge{CAppConst::NATIVE_ACTIVITY};
    std::optional<Engine> engine_;
    std::vector<LogLine> logged;
    int listener_ = 0;
};

} // namespace tb::test
