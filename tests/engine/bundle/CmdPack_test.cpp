/*
 * Calls the pack command with argument lists as a shell would pass them and checks the exit
 * status: 2 for wrong arguments or unusable folders, 1 for refused content, 0 for help and for a
 * completed pack.
 */
#include <gtest/gtest.h>

#include "Fixtures.h"

namespace tb {
// Declared outside the unnamed namespace; inside it, this would name a different function local to
// this file.
int RunPackCommand(int argc, char** argv);
namespace {

int Pack(std::vector<std::string> args) {
    std::vector<char*> argv;
    // The pointers refer to the strings in args, which is a by-value copy and so stays alive and
    // writable throughout the call.
    for (auto& a : args) argv.push_back(a.data());
    return RunPackCommand(static_cast<int>(argv.size()), argv.data());
}

TEST(CmdPack, ExitStatusTellsArgumentsContentAndSuccessApart) {
    test::TempDir dir;
    test::WriteBytes(dir / "src/pack.json", std::string_view(R"({"bundles":[{"name":"Main","assets":[{"kind":"TextAsset","file":"hi.txt"}]}]})"));
    test::WriteBytes(dir / "src/hi.txt", std::string_view("hi"));
    test::WriteBytes(dir / "bad/pack.json", std::string_view(R"({"bundles":[{"name":"a","dependencies":["a"]}]})"));
    test::WriteBytes(dir / "file", std::string_view("x"));
    const std::string src = (dir / "src").string(), bad = (dir / "bad").string(), out = (dir / "out").string();
    struct Case {
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {{"pack"}, 2},
        {{"pack", src}, 2},
        {{"pack", src, out, "extra"}, 2},
        {{"pack", (dir / "none").string(), out}, 2},
        {{"pack", src, (dir / "file").string()}, 2},
        {{"pack", bad, out}, 1},
        {{"pack", "--help"}, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(Pack(c.args), c.status) << testing::PrintToString(c.args);
    // This has to come before the successful run, which creates the folder.
    EXPECT_FALSE(std::filesystem::exists(dir / "out"));
    EXPECT_EQ(Pack({"pack", src, out}), 0);
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "out/main.bundle"));
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "out/StreamingAssets"));
}

} // namespace
} // namespace tb
