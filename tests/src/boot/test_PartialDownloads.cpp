#include "src/boot/PartialDownloads.h"

#include "engine/platform/AtomicFile.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace fs = std::filesystem;
using namespace tb;

namespace {

const std::string kMd5 = "0123456789abcdef0123456789abcdef";

// What may be continued or used: a kept file is trusted only up to the entry's
// size, and one with a second name (a stage's, a root's) is never written again.
TEST(PartialDownloads, HeldBytesAndWhatIsRemoved) {
    const fs::path dir = fs::temp_directory_path() / ("tb_parts_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const PartialDownloads kept(dir / "downloads");
    struct Case {
        const char* name;
        std::string bytes;  // kept for an entry of 10 bytes; empty: none
        bool linked;
        std::int64_t held;
        bool stays;
    };
    const Case cases[] = {
        {"none", "", false, 0, false},
        {"part", "abcd", false, 4, true},
        {"complete", "abcdefghij", false, 10, true},
        {"longer than the entry", "abcdefghijk", false, 0, false},
        {"complete, also in a stage", "abcdefghij", true, 10, true},
        {"part, also elsewhere", "abcd", true, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        const fs::path file = kept.StartAfresh(kMd5, 10);
        EXPECT_EQ(file, dir / "downloads" / (kMd5 + "-10.part"));
        if (!c.bytes.empty()) WriteFileAtomic(file, c.bytes);
        if (c.linked) fs::create_hard_link(file, dir / "elsewhere");
        EXPECT_EQ(kept.Held(kMd5, 10), c.held);
        EXPECT_EQ(fs::exists(file), c.stays);
        if (c.linked) {
            EXPECT_EQ(ReadFile(dir / "elsewhere"), c.bytes) << "the other name keeps its file";
        }
    }

    // Only the names still needed stay.
    WriteFileAtomic(kept.PathFor(kMd5, 10), "abcd");
    WriteFileAtomic(kept.PathFor(kMd5, 11), "abcd");
    kept.Sweep({PartialDownloads::Name(kMd5, 11)});
    EXPECT_FALSE(fs::exists(kept.PathFor(kMd5, 10)));
    EXPECT_TRUE(fs::exists(kept.PathFor(kMd5, 11)));
    fs::remove_all(dir);
}

} // namespace
