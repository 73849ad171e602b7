#pragma once
// The tamblern binary as a game developer runs it: a package and a data folder on disk, the
// command line, the exit status and the log.
#include "engine/bundle/Decode.h"
#include "engine/platform/AtomicFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

// A screenshot the runtime wrote.
inline tb::DecodedImage ReadPng(const fs::path& p) {
    const std::string bytes = tb::ReadFile(p);
    return tb::DecodePng(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

struct Result {
    int status;
    std::string log;
};

class Runtime : public ::testing::Test {
protected:
    Runtime() {
        char pattern[] = "/tmp/tamblern-runtime-XXXXXX";
        dir = ::mkdtemp(pattern);
        package = dir / "package";
        data = dir / "data";
        fs::create_directories(package / "lua");
    }
    ~Runtime() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // Writes the game's main script into the package and into the asset root of the data
    // folder, as a finished extraction leaves it.
    void Game(const std::string& luaMain) {
        tb::WriteFileAtomic(package / "lua" / "luaMain.lua", luaMain);
        fs::create_directories(data / "tamblern" / "lua");
        tb::WriteFileAtomic(data / "tamblern" / "lua" / "luaMain.lua", luaMain);
    }

    Result Run(const std::string& args) {
        const fs::path log = dir / "run.log";
        const std::string command = std::string(TAMBLERN_EXE) + " " + args + " > " + log.string() + " 2>&1";
        int raw = std::system(command.c_str());
        Result r{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, fs::exists(log) ? tb::ReadFile(log) : ""};
        return r;
    }

    // Local addresses only: the start-up flow's requests fail at once instead of waiting on DNS.
    std::string Base() {
        const fs::path config = dir / "local.json";
        if (!fs::exists(config))
            tb::WriteFileAtomic(config, R"({"dynamicParamHost": "file:///nonexistent-service", "updateUrl": "file://)" +
                                            (dir / "no-update" / "update_control.txt").string() + "\"}");
        return "run --package " + package.string() + " --data " + data.string() + " --config " + config.string();
    }

    fs::path dir, package, data;
};

} // namespace
