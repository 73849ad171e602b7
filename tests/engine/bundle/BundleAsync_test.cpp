/*
 * Starts 24 background bundle opens, polls until every request is done, then takes each result on
 * the test's own thread. No request is waited on until the last one is made, so opens may overlap,
 * and results are matched by index, so completion order does not matter.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "Fixtures.h"
#include "engine/bundle/BundleAsync.h"

namespace tb {
namespace {

// Polls like a frame loop would, with a bound so a hang fails instead of blocking.
bool WaitDone(const std::vector<std::shared_ptr<BundleOpenRequest>>& requests) {
    // 20000 polls with a sleep of at least 1 ms each give up after 20 seconds or more; an empty
    // list succeeds on the first poll.
    for (int polls = 0; polls < 20000; ++polls) {
        bool all = true;
        for (const auto& r : requests) all = all && r->IsDone();
        if (all) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

TEST(BundleAsync, OpensManyFilesInTheBackgroundAndHandsThemOver) {
    test::TempDir dir;
    std::vector<std::shared_ptr<BundleOpenRequest>> requests;
    for (int i = 0; i < 24; ++i) {
        const auto path = dir / ("b" + std::to_string(i) + ".bundle");
        // Indices 3, 7, up to 23 get no file: 6 failures among 18 good opens. The rest are written
        // before their request is made, so no open can race the write.
        if (i % 4 != 3) {  // every fourth file is missing
            BundleWriter w("b" + std::to_string(i) + ".bundle");
            const std::string text = "text " + std::to_string(i);
            w.Add("t", AssetKind::TextAsset, {text.begin(), text.end()});
            std::string error;
            test::WriteBytes(path, w.Build(error));
        }
        requests.push_back(OpenBundleAsync(path));
    }
    ASSERT_TRUE(WaitDone(requests));
    EXPECT_GE(BundleReaderThreads(), 2u);
    for (int i = 0; i < 24; ++i) {
        auto& r = *requests[static_cast<std::size_t>(i)];
        // A failed open also counts as done and reports full progress, so only the bundle and the
        // error tell the outcomes apart.
        EXPECT_EQ(r.Progress(), 1.0f);
        auto bundle = r.TakeBundle();
        if (i % 4 == 3) {
            EXPECT_FALSE(bundle);
            EXPECT_NE(r.Error().find("no such file"), std::string::npos) << r.Error();
            continue;
        }
        ASSERT_TRUE(bundle) << r.Error();
        EXPECT_EQ(r.Error(), "");
        EXPECT_EQ(bundle->Load<TextAsset>("t", AssetKind::TextAsset)->Text(), "text " + std::to_string(i));
        EXPECT_FALSE(r.TakeBundle()) << "a bundle is handed over once";
    }
}

} // namespace
} // namespace tb
