#include "src/boot/HotUpdateFormats.h"
#include "src/io/FileOps.h"

#include <gtest/gtest.h>

namespace {

using tb::DecideVersion;

TEST(HotUpdateFormats, VersionDecisions) {
    struct Case { const char* local; const char* server; bool forced; std::optional<std::string> declined; int outcome; bool tag; };
    const Case cases[] = {
        {"1.2.3", "1.2.3", false, {}, -1, false},
        {"1.2.3", "1.2.7", false, {}, -1, true},
        {"1.2.3", "1.3.0", false, {}, 1, false},
        {"1.2.3", "1.3.0", true, {}, 1, false},   // the flag only matters for store updates
        {"1.2.3", "1.1.9", false, {}, -1, false},
        {"1.2.3", "2.0.0", false, {}, 2, false},
        {"1.2.3", "2.0.0", false, std::string("2.0.0"), -1, false},
        {"1.2.3", "2.0.0", false, std::string("1.9.0"), 2, false},
        {"1.2.3", "2.0.0", true, std::string("2.0.0"), 3, false},
        {"2.0.0", "1.9.9", false, {}, -1, false},
        {"1.2.3\n", "1.2.7", false, {}, -1, true},  // a final line break is allowed
        {"1.2.3\n", "1.2.3", false, {}, -1, false},
        {"", "1.3.0", false, {}, -1, false},         // no local version: nothing to compare
        {"1.2.3", "1.x.0", false, {}, -1, false},
        {"1.2", "1.3.0", false, {}, -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.local) + " vs " + c.server);
        const auto d = DecideVersion(c.local, c.server, c.forced, c.declined);
        EXPECT_EQ(d.outcome, c.outcome);
        EXPECT_EQ(d.activeUpdateTag, c.tag);
    }
}

TEST(HotUpdateFormats, FileListLines) {
    const std::string md5 = "0123456789abcdef0123456789abcdef";
    struct Case { std::string line; bool parsed; bool refused; };
    const Case cases[] = {
        {"lua/main.lua|" + md5 + "|12", true, false},
        {"a/b/c.bundle|" + md5 + "|0", true, false},
        {"a|" + md5 + "|12\r", true, false},     // CR LF lists still read
        {"no separator here", false, false},       // ignored, not refused
        {"", false, false},
        {"../evil|" + md5 + "|1", false, true},
        {"a/../../evil|" + md5 + "|1", false, true},
        {"/etc/passwd|" + md5 + "|1", false, true},
        {"a\\b|" + md5 + "|1", false, true},
        {"C:x|" + md5 + "|1", false, true},
        {std::string("a\0b|", 4) + md5 + "|1", false, true},
        {"a//b|" + md5 + "|1", false, true},
        {"a|" + md5.substr(1) + "|1", false, true},  // digest too short
        {"a|" + md5 + "|-1", false, true},
        {"a|" + md5 + "|12x", false, true},
        {"a|" + md5, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        bool refused = false;
        const auto e = tb::ParseFileListLine(c.line, &refused);
        EXPECT_EQ(e.has_value(), c.parsed);
        EXPECT_EQ(refused, c.refused);
    }
    EXPECT_EQ(tb::ParseFileListLine("x/y|" + md5 + "|1048576")->size, 1048576);
}

TEST(HotUpdateFormats, SplitKeepsEmptyParts) {
    EXPECT_EQ(tb::SplitKeepEmpty("a\nb\n", '\n'), (std::vector<std::string>{"a", "b", ""}));
    EXPECT_EQ(tb::SplitKeepEmpty("", '\n'), (std::vector<std::string>{""}));
    const auto m = tb::LocalMd5Map("a|1|2\nplain\nb|3|4\n");
    EXPECT_EQ(m.size(), 2u);
    EXPECT_EQ(m.at("b"), "3");
}

} // namespace
