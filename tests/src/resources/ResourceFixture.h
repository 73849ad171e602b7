#pragma once
// A running engine with a data folder whose asset root holds bundles packed in the test:
//   x (needs y and z), y (needs z), z; ui/main (a sprite, a template, a text); solo;
//   broken (its file is cut after packing); needsbroken (needs broken); plus a loose image.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/bundle/Bundle.h"
#include "engine/log/Log.h"
#include "engine/loop/Engine.h"
#include "engine/platform/Platform.h"
#include "src/resources/CResourceMgr.h"
#include "tests/engine/bundle/Fixtures.h"

namespace tb::test {

class ResourceTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Packs `manifest` (a pack.json text) with the standard source files into the asset root.
    void Pack(const std::string& manifest);
    [[nodiscard]] std::string Root() const;
    [[nodiscard]] int Count(const std::string& name) const;  // live count, -1 when not live
    [[nodiscard]] bool Waiting(const std::string& name) const;
    // Steps frames until `done` holds (reads finish on reader threads); false after the bound.
    bool TickUntil(const std::function<bool()>& done, int maxFrames = 20000);
    [[nodiscard]] std::vector<std::string> Lines(LogLevel level) const;
    void ClearLog() { m_log.clear(); }

    std::unique_ptr<TempDir> m_dir;
    std::unique_ptr<Platform> m_platform;
    std::unique_ptr<Engine> m_engine;
    CResourceMgr* mgr = nullptr;

private:
    int m_listener = 0;
    std::vector<std::pair<LogLevel, std::string>> m_log;
};

extern const std::string kStandardContent;

} // namespace tb::test
