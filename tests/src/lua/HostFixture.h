/*
 * Base fixture for tests that run the Lua host inside a live engine. SetUp builds the platform,
 * the bridge and the engine in that order, and TearDown shuts the scripts down first and then
 * undoes the rest in reverse. In between, a test writes script files, steps frames of fixed
 * length, and inspects Lua globals, captured log lines and the calls recorded by the bridge.
 * Global and Run need an existing CXLuaMgr, which SetUp does not create.
 */
#pragma once
// A real engine, platform and desktop Java bridge over a temporary data
// folder, with the log captured; scripts go into the Lua folder of the asset root.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/java/DesktopJavaBridge.h"
#include "engine/log/Log.h"
#include "engine/loop/Engine.h"
#include "engine/platform/Platform.h"
#include "src/core/CAppConst.h"
#include "src/core/CLanguageState.h"
#include "src/lua/Bind.h"
#include "src/lua/CXLuaMgr.h"

namespace tb::test {

class LuaHost : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        // Two random numbers keep simultaneous runs in separate folders.
        m_dir = std::filesystem::temp_directory_path() / ("tb_lua_" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(m_dir);
        PlatformConfig config;
        config.persistentDataPath = m_dir / "data";
        config.dataPath = m_dir / "install";
        m_platform = std::make_unique<Platform>(config);
        m_bridge = std::make_unique<DesktopJavaBridge>(CAppConst::NATIVE_ACTIVITY);
        JavaBridge::Install(m_bridge.get());
        m_engine = std::make_unique<Engine>(EngineOptions{.fixedFrameTime = 0.02});
        m_listener = Log::AddListener([this](const std::string& text, const std::string& stack, LogLevel level) {
            m_log.push_back({level, text, stack});
        });
        // Drops whatever was logged since the listener was added, so a test counts from zero.
        m_log.clear();
        Log::SetConsoleEnabled(false);
        // WriteScript opens its file with ofstream, which creates no folders.
        std::filesystem::create_directories(CAppConst::LuaFilePath());
    }
    void TearDown() override {
        // The script side goes first, while engine, bridge and platform still exist. The pointer
        // is null when a test never made a manager.
        if (CXLuaMgr* mgr = CXLuaMgr::Instance()) mgr->Dispose();
        CLuaBridge::Dispose();
        // A static value: without the reset, one test's language would carry over into the next.
        CLanguageState::lanTag = "en";
        Log::RemoveListener(m_listener);
        Log::SetConsoleEnabled(true);
        m_engine.reset();
        // The installed pointer is not owned, so it is withdrawn before the bridge is destroyed.
        JavaBridge::Install(nullptr);
        m_bridge.reset();
        m_platform.reset();
        std::error_code ec;
        // The error_code form does not throw, so a folder that cannot be removed does not fail the
        // test.
        std::filesystem::remove_all(m_dir, ec);
    }

    void WriteScript(const std::string& module, const std::string& text) {
        // The module name is appended directly, so LuaFilePath() has to end in a separator: "main"
        // becomes main.lua in that folder.
        std::ofstream(CAppConst::LuaFilePath() + module + ".lua", std::ios::binary) << text;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) m_engine->Tick();
    }
    // A global of the host's state converted to T.
    template <class T>
    T Global(const std::string& name) {
        lua_State* L = CXLuaMgr::Instance()->GetLuaEnv()->Get();
        lua_getglobal(L, name.c_str());
        // Converted while the value is still on the stack; the pop then leaves the stack as it was
        // found.
        T v = lua::Fetch<T>(L, -1);
        lua_pop(L, 1);
        return v;
    }
    void Run(const std::string& code) { CXLuaMgr::Instance()->GetLuaEnv()->DoString(code); }

    struct Line {
        LogLevel level;
        std::string text, stack;
    };
    [[nodiscard]] int CountLog(LogLevel level, const std::string& part) const {
        int n = 0;
        for (const auto& l : m_log)
            if (l.level == level && l.text.find(part) != std::string::npos) ++n;
        return n;
    }
    [[nodiscard]] std::vector<std::string> CustomEvents() const {
        std::vector<std::string> out;
        // Calls recorded without an argument are skipped, so the result can be shorter than the
        // number of CustomEvent calls.
        for (const auto& call : m_bridge->journal())
            if (call.method == "CustomEvent" && call.arg) out.push_back(*call.arg);
        return out;
    }

    std::filesystem::path m_dir;
    std::unique_ptr<Platform> m_platform;
    std::unique_ptr<DesktopJavaBridge> m_bridge;
    std::unique_ptr<Engine> m_engine;
    int m_listener = 0;
    std::vector<Line> m_log;
};

} // namespace tb::test
