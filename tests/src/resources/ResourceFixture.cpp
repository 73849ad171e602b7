/*
 * Gives the resource tests a fresh world for each test: a temporary directory, a platform and
 * engine on top of it, a log listener, and a set of packed bundles with one damaged on purpose.
 * SetUp ends by initialising the manager on those files, and TearDown takes things apart with the
 * directory last. The helpers read the manager's live and waiting records, filter the captured
 * log, and run frames until a condition holds.
 */
#include "ResourceFixture.h"

#include <chrono>
#include <thread>

#include "engine/bundle/BundleAsync.h"
#include "apps/tamblern/Commands.h"
#include "engine/bundle/Decode.h"
#include "src/core/CAppConst.h"

namespace tb::test {

// z is reached from x both directly and through y, which lets tests see counting by path. There is
// no entry called ghost, so loading that name meets a missing file.
const std::string kStandardContent = R"({"bundles":[
  {"name":"x","dependencies":["y","z"],"assets":[{"name":"tx","kind":"TextAsset","file":"t.txt"}]},
  {"name":"y","dependencies":["z"],"assets":[{"name":"ty","kind":"TextAsset","file":"t.txt"}]},
  {"name":"z","assets":[{"name":"tz","kind":"TextAsset","file":"t.txt"}]},
  {"name":"UI/Main","assets":[
    {"name":"btn","kind":"Sprite","file":"btn.png"},
    {"name":"panel","kind":"GameObject","file":"panel.json"},
    {"name":"a","kind":"TextAsset","file":"t.txt"},
    {"name":"b","kind":"TextAsset","file":"t.txt"},
    {"name":"c","kind":"TextAsset","file":"t.txt"}]},
  {"name":"ui","assets":[{"name":"x","kind":"TextAsset","file":"t.txt"}]},
  {"name":"solo","assets":[{"name":"s","kind":"TextAsset","file":"t.txt"}]},
  {"name":"broken","assets":[{"name":"k","kind":"TextAsset","file":"t.txt"}]},
  {"name":"needsbroken","dependencies":["broken"],"assets":[{"name":"n","kind":"TextAsset","file":"t.txt"}]}]})";

void ResourceTest::SetUp() {
    m_dir = std::make_unique<TempDir>();
    PlatformConfig config;
    config.persistentDataPath = m_dir->path() / "data";
    config.dataPath = m_dir->path() / "install";
    m_platform = std::make_unique<Platform>(config);
    m_engine = std::make_unique<Engine>(EngineOptions{.fixedFrameTime = 1.0 / 60});
    // Listening starts before the packing and Init, so their messages are captured too. Tests that
    // compare exact lines call ClearLog first.
    m_listener = Log::AddListener([this](const std::string& text, const std::string&, LogLevel level) {
        m_log.emplace_back(level, text);
    });
    CResourceMgr::s_PlatformCode = nullptr;
    Pack(kStandardContent);
    // The broken bundle loses its end, as an interrupted copy would leave it.
    const auto broken = ReadBytes(Root() + "broken.bundle");
    // Only the first 60 bytes are kept, so the file exists but cannot be opened as a bundle.
    WriteBytes(Root() + "broken.bundle", std::vector<std::uint8_t>(broken.begin(), broken.begin() + 60));
    WriteBytes(Root() + "loose/pic.png", GradientPng(4, 2));
    WriteBytes(Root() + "loose/bad.png", std::string_view("\x89PNG\r\n\x1a\nnot really"));
    mgr = CResourceMgr::Instance();
    // Init reads the manifest that Pack wrote, so it has to come after the packing.
    mgr->Init();
}

void ResourceTest::TearDown() {
    // Lifts a pause that a test may have left behind when it stopped early.
    PauseBundleReaders(false);
    // The engine goes while the listener is still attached, so messages from its shutdown are
    // captured. The listener holds this and must be removed before the fixture dies.
    m_engine.reset();
    Log::RemoveListener(m_listener);
    CResourceMgr::s_PlatformCode = nullptr;
    m_platform.reset();
    m_dir.reset();
}

void ResourceTest::Pack(const std::string& manifest) {
    const auto src = m_dir->path() / "src";
    WriteBytes(src / "t.txt", std::string_view("text"));
    WriteBytes(src / "btn.png", GradientPng(6, 4));
    WriteBytes(src / "panel.json", std::string_view(R"({"name":"Panel","children":[{"name":"Title"}]})"));
    WriteBytes(src / "pack.json", manifest);
    // Packed as `tamblern pack SRC ROOT` does it.
    std::string a0 = "pack", a1 = src.string(), a2 = Root();
    // argv needs writable characters, so the arguments live in named strings that last until the
    // command returns.
    char* argv[] = {a0.data(), a1.data(), a2.data()};
    ASSERT_EQ(RunPackCommand(3, argv), 0);
}

std::string ResourceTest::Root() const { return CAppConst::AssetBundleRootPath(); }

int ResourceTest::Count(const std::string& name) const {
    const CGameAsset* r = mgr->FindGameAsset(name);
    // -1 means there is no live record, which is also the answer for a bundle that waits to close.
    return r ? r->refCount() : -1;
}

bool ResourceTest::Waiting(const std::string& name) const { return mgr->FindDelGameAsset(name) != nullptr; }

bool ResourceTest::TickUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        // The condition is checked before each frame, so one that already holds costs no Tick, and
        // state such as a waiting record is not swept away by an extra frame.
        if (done()) return true;
        m_engine->Tick();
        // The short sleep gives background threads real time to work between frames.
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return done();
}

std::vector<std::string> ResourceTest::Lines(LogLevel level) const {
    std::vector<std::string> out;
    for (const auto& [l, text] : m_log)
        if (l == level) out.push_back(text);
    return out;
}

} // namespace tb::test
