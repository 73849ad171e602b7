/*
 * Gives each boot test its own folder tree, local HTTP server and engine, and points the boot code
 * at them through BootEnv. SetUp builds these and TearDown takes them down; in between, a test
 * writes package or server content and moves the game on by ticking frames itself. Log lines and
 * analytics texts gather in logs and events, where the helper methods search them.
 */
#pragma once
// A game's storage, its package and a hot-update server on 127.0.0.1, with the
// real frame loop stepped at a fixed time per frame.
#include "engine/loop/Engine.h"
#include "engine/log/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/Platform.h"
#include "src/core/CAppConst.h"
#include "src/io/BootEnv.h"
#include "src/io/CUtility.h"
#include "tests/engine/web/LoopbackServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace tb::test {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;  // relative path -> bytes

// Writes the files and a "files.txt" listing them (path|md5|size), plus a version.
inline std::string WriteContent(const fs::path& dir, const Files& files, const std::string& version) {
    fs::create_directories(dir);
    std::string list;
    for (const auto& [path, bytes] : files) {
        fs::create_directories((dir / path).parent_path());
        WriteFileAtomic(dir / path, bytes);
        // Files is a sorted map, so the lines come in path order whatever order the caller wrote;
        // {"a.txt", "A"} gives a.txt, its MD5 and 1.
        list += path + "|" + CUtility::Md5(bytes) + "|" + std::to_string(bytes.size()) + "\n";
    }
    WriteFileAtomic(dir / "files.txt", list);
    if (!version.empty()) WriteFileAtomic(dir / "version.txt", version);
    return list;
}

// Each kind of line is written twice: ControlFile("1.3.0", "0", u) gives "1.3.0,0" twice, u twice
// and the store address twice. The eol argument lets a test serve CR LF.
inline std::string ControlFile(const std::string& version, const std::string& forced, const std::string& resUrl,
                               const std::string& store = "https://store.example/app", const char* eol = "\n") {
    return version + "," + forced + eol + version + "," + forced + eol + resUrl + eol + resUrl + eol + store + eol +
           store + eol;
}

class BootFixture : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test's name keep tests that run at the same time in separate
        // folders; remove_all then clears what a killed run with the same id may have left.
        base = fs::temp_directory_path() /
               ("tb_boot_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
        fs::remove_all(base);
        fs::create_directories(base / "persistent");
        fs::create_directories(base / "install" / "StreamingAssets");
        fs::create_directories(base / "www" / "hot");
        PlatformConfig pc;
        pc.persistentDataPath = base / "persistent";
        pc.dataPath = base / "install";
        platform = std::make_unique<Platform>(pc);
        EngineOptions eo;
        eo.fixedFrameTime = 1.0 / 60;
        engine = std::make_unique<Engine>(eo);
        server.Mount("/", base / "www");
        // Called from SetUp and not from a constructor, so a derived class's override runs, and
        // before Start, so that no request comes in ahead of the handlers.
        RegisterHandlers(server.server());
        server.Start();

        BootEnv env;
        env.assetRoot = (base / "persistent" / "tamblern").string() + "/";
        env.stagingRoot = (base / "persistent" / "hotupdatestreamingassets").string() + "/";
        env.appContentPath = (base / "install" / "StreamingAssets").string() + "/";
        env.dataFolder = (base / "persistent").string();
        CAppConst::UPDATE_URL = server.url("/update_control.txt");
        env.controlFileUrl = [] { return CAppConst::RealHotUpdateUrl(); };
        env.dynamicParamUrl = [this] { return server.url("/ServerLink/server/getUrl4codeAndType?code=x&type=all"); };
        env.requestTimeoutSeconds = 2;
        env.dynamicParamTimeoutSeconds = 2;
        env.lowSpeedSeconds = 2;
        env.analytics = [this](const std::string& text) { events.push_back(text); };
        SetBootEnv(env);
        logId = Log::AddListener([this](const std::string& text, const std::string&, LogLevel level) {
            std::lock_guard lock(logMutex);
            logs.push_back({level, text});
        });
    }
    void TearDown() override {
        // The listener captures this fixture and goes first; the lambdas in the BootEnv capture it
        // too, so the environment is cleared before the fixture dies.
        Log::RemoveListener(logId);
        engine->Shutdown();
        engine.reset();
        server.Stop();
        platform.reset();
        ClearBootEnv();
        fs::remove_all(base);
    }

    // Handlers for paths that are not files under www (failing, stalling, lying).
    virtual void RegisterHandlers(httplib::Server&) {}

    // Read from the current environment, so it follows a test that replaces assetRoot; the value
    // ends in a slash and names are appended directly.
    [[nodiscard]] std::string root() const { return CurrentBootEnv().assetRoot; }
    [[nodiscard]] std::string staging() const { return CurrentBootEnv().stagingRoot; }
    [[nodiscard]] std::string hotUrl() { return server.url("/hot"); }
    void Serve(const std::string& relPath, const std::string& bytes) {
        fs::create_directories((base / "www" / relPath).parent_path());
        WriteFileAtomic(base / "www" / relPath, bytes);
    }

    // Steps frames until `done` holds; gives up after a generous wall-clock bound
    // (a hang is reported as a failure, never timed).
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 200000) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (int i = 0; i < maxFrames && !done(); ++i) {
            if (std::chrono::steady_clock::now() > giveUp) return false;
            engine->Tick();
            // Transfers run in real time while each tick adds 1/60 s of game time, so the pause
            // gives them a chance to finish: 200000 frames are about 3333 s of game time but at
            // least 40 s of waiting.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return done();
    }
    void StepFrames(int n) {
        for (int i = 0; i < n; ++i) engine->Tick();
    }

    bool HasEventWithId(const std::string& id) const {
        // The closing quote is part of the needle, so id 1 does not match an event with id 15.
        const std::string needle = "\"init_id\":\"" + id + "\"";
        for (const auto& e : events)
            if (e.find(needle) != std::string::npos) return true;
        return false;
    }
    bool Logged(LogLevel level, const std::string& text) {
        std::lock_guard lock(logMutex);
        for (const auto& [l, t] : logs)
            if (l == level && t.find(text) != std::string::npos) return true;
        return false;
    }

    fs::path base;
    std::unique_ptr<Platform> platform;
    std::unique_ptr<Engine> engine;
    LoopbackServer server;
    std::vector<std::string> events;
    std::mutex logMutex;
    std::vector<std::pair<LogLevel, std::string>> logs;
    int logId = 0;
};

} // namespace tb::test
