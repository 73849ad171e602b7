// Random sequences of loads, releases and frames against a plain model of the counting
// rules: one reference per dependency path on load, the same paths on release, records at
// zero waiting until the next unload pass, which runs at most every other frame.
#include "ResourceFixture.h"

#include <map>
#include <random>
#include <set>

namespace tb {
namespace {

using test::ResourceTest;

struct Model {
    std::map<std::string, std::vector<std::string>> deps;
    std::map<std::string, int> live;
    std::set<std::string> waiting;
    std::set<std::string> missing;  // files that do not open
    int opens = 0;
    int passFrame = -10;  // frame whose update started the last unload pass
    int frame = 0;

    void Load(const std::string& n) {
        for (const auto& d : deps[n]) Load(d);
        if (live.contains(n)) {
            ++live[n];
        } else if (waiting.erase(n) != 0) {
            live[n] = 1;
        } else {
            ++opens;
            live[n] = 1;
        }
    }
    void Release(const std::string& n) {
        if (!live.contains(n)) return;
        for (const auto& d : deps[n]) Release(d);
        if (--live[n] <= 0) {
            live.erase(n);
            waiting.insert(n);
        }
    }
    void Tick() {
        ++frame;
        // The pass started in frame f ends in the routine phase of frame f + 1.
        const bool deleting = passFrame == frame - 1;
        if (!deleting && !waiting.empty()) {
            waiting.clear();
            passFrame = frame;
        }
    }
};

TEST_F(ResourceTest, RandomLoadsReleasesAndFramesMatchTheCountingModel) {
    Model model;
    model.deps = {{"x.bundle", {"y.bundle", "z.bundle"}}, {"y.bundle", {"z.bundle"}}, {"z.bundle", {}},
                  {"solo.bundle", {}},  {"ghost.bundle", {}},  {"needsbroken.bundle", {"broken.bundle"}},
                  {"broken.bundle", {}}};
    const std::vector<std::string> names = {"x", "Y", "z.bundle", "solo", "ghost", "needsbroken", "broken"};
    std::mt19937 rng(20261223);
    const auto startOpens = Bundle::FileOpenCount();
    for (int step = 0; step < 3000; ++step) {
        const int op = static_cast<int>(rng() % 10);
        const std::string& raw = names[rng() % names.size()];
        const std::string name = CResourceMgr::FormatAssetBundlePostfix(raw);
        SCOPED_TRACE("step " + std::to_string(step) + " op " + std::to_string(op) + " " + name);
        if (op < 4) {
            (void)mgr->LoadAssetBundle(raw);
            model.Load(name);
        } else if (op < 8) {
            mgr->UnloadAssetBundle(raw);
            model.Release(name);
        } else {
            m_engine->Tick();
            model.Tick();
        }
        for (const auto& [n, d] : model.deps) {
            ASSERT_EQ(Count(n), model.live.contains(n) ? model.live[n] : -1) << n;
            ASSERT_EQ(Waiting(n), model.waiting.contains(n)) << n;
        }
        ASSERT_EQ(Bundle::FileOpenCount() - startOpens, static_cast<std::uint64_t>(model.opens));
    }
}

} // namespace
} // namespace tb
