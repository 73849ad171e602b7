/*
 * Runs the text side of hot updates on tables of inputs, with no file or network involved. Version
 * strings are compared first; the later tests follow a file list from a single line, through
 * splitting and the local map, to the verdict on a whole server list. The parsers report a refusal
 * beside their result, through a flag or an error text, so the checks look at both. No test leaves
 * state for another.
 */
#include "src/boot/HotUpdateFormats.h"
#include "src/io/FileOps.h"

#include <gtest/gtest.h>

namespace {

using tb::DecideVersion;

// The first differing part decides. Against 1.2.3, a server at 1.3.0 gives outcome 1 and one at
// 2.0.0 gives 2. Having declined 2.0.0 turns that 2 into -1, having declined 1.9.0 does not, and
// the forced flag makes a declined 2.0.0 give 3. The tag is set only where the last number alone
// is higher, as in 1.2.7, and the outcome then stays -1.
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
    // Both flags false means the line is skipped; a refusal is a separate result, which condemns
    // the whole list in ParseServerFileList.
    struct Case { std::string line; bool parsed; bool refused; };
    // The case with a NUL byte passes its length, 4, because a string built from the bare literal
    // would end after "a" and lose the separator.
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
        // Starts false for each line, so that one refusal cannot show up in the next case.
        bool refused = false;
        const auto e = tb::ParseFileListLine(c.line, &refused);
        EXPECT_EQ(e.has_value(), c.parsed);
        EXPECT_EQ(refused, c.refused);
    }
    // The size comes back as a number here, while LocalFileMap keeps it as text.
    EXPECT_EQ(tb::ParseFileListLine("x/y|" + md5 + "|1048576")->size, 1048576);
}

TEST(HotUpdateFormats, SplitKeepsEmptyParts) {
    // Two separators give three parts: the break at the end leaves an empty last one, and empty
    // input still gives one part.
    EXPECT_EQ(tb::SplitKeepEmpty("a\nb\n", '\n'), (std::vector<std::string>{"a", "b", ""}));
    EXPECT_EQ(tb::SplitKeepEmpty("", '\n'), (std::vector<std::string>{""}));
    // The local map takes "1" and "3" as digests, which ParseFileListLine would refuse for their
    // length. The line without a separator adds nothing, hence two entries.
    const auto m = tb::LocalFileMap("a|1|2\nplain\nb|3|4\n");
    EXPECT_EQ(m.size(), 2u);
    EXPECT_EQ(m.at("b").md5, "3");
    EXPECT_EQ(m.at("b").size, "4");
}

// The local entry stands for the listed file only with the same MD5 and size.
TEST(HotUpdateFormats, LocalEntriesMatchByMd5AndSize) {
    const std::string md5 = "0123456789abcdef0123456789abcdef";
    const tb::FileListEntry listed{"a", md5, 12};
    EXPECT_TRUE(tb::SameFile({md5, "12"}, listed));
    EXPECT_TRUE(tb::SameFile({md5, "12\r"}, listed));
    EXPECT_FALSE(tb::SameFile({md5, "13"}, listed));
    EXPECT_FALSE(tb::SameFile({md5, ""}, listed));
    EXPECT_FALSE(tb::SameFile({"ffffffffffffffffffffffffffffffff", "12"}, listed));
}

// A list is taken whole or refused whole; the error names the first bad line.
TEST(HotUpdateFormats, SelfContradictingServerListsAreRefusedWhole) {
    const std::string m = "|0123456789abcdef0123456789abcdef|1";
    struct Case { std::string body; std::string badLine; std::size_t entries; };
    const Case cases[] = {
        {"a" + m + "\nb/c" + m + "\n", "", 2},
        {"a" + m + "\nno separator\n\nb" + m, "", 2},  // lines without "|" are no entries
        {"a/b" + m + "\na/c" + m + "\n", "", 2},        // siblings share a folder
        {"ab" + m + "\na/b" + m + "\n", "", 2},         // "ab" is no folder of "a/b"
        {"a" + m + "\nb" + m + "\na" + m + "\n", "line 3", 0},
        {"files.txt" + m + "\n", "line 1", 0},
        {"a" + m + "\nversion.txt" + m + "\n", "line 2", 0},
        {"files.txt/x" + m + "\n", "line 1", 0},
        {"a/b" + m + "\na" + m + "\n", "line 2", 0},    // a file where a folder is needed
        {"a" + m + "\na/b/c" + m + "\n", "line 2", 0},  // a folder where a file is listed
        {"x" + m + "\n../evil" + m + "\n", "line 2", 0},
        {"x|0123|1\ny" + m + "\n", "line 1", 0},
        {"x" + m + "\ny|0123456789abcdef0123456789abcdef|big\nx" + m, "line 2", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        std::string error;
        const auto list = tb::ParseServerFileList(c.body, error);
        if (c.badLine.empty()) {
            ASSERT_TRUE(list.has_value()) << error;
            EXPECT_EQ(list->entries.size(), c.entries);
            // The lines are kept as split, also those that are no entries: the second case has
            // four lines but two entries.
            EXPECT_EQ(list->lines, tb::SplitKeepEmpty(c.body, '\n'));
        } else {
            EXPECT_FALSE(list.has_value());
            EXPECT_EQ(error.rfind("refused file list entry: ", 0), 0u) << error;
            EXPECT_NE(error.find("(" + c.badLine + ": "), std::string::npos) << error;
        }
    }
}

} // namespace
