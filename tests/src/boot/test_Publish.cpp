#include "src/boot/Publish.h"
#include "src/boot/RootCheck.h"

#include "engine/platform/AtomicFile.h"
#include "src/io/CUtility.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

class PublishTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("tb_publish_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        Put("lua/main.lua", "print('hi')");
        Put("lua/sub/z.lua", "");
        Put("b.bundle", std::string(5000, 'b'));
        Put("files.txt", "stale list");  // never published as content
    }
    void TearDown() override { fs::remove_all(dir); }
    void Put(const std::string& rel, const std::string& bytes) {
        fs::create_directories((dir / "src" / rel).parent_path());
        tb::WriteFileAtomic(dir / "src" / rel, bytes);
    }
    tb::PublishOptions Options(const std::string& version) {
        tb::PublishOptions o;
        o.version = version;
        o.baseUrl = "http://127.0.0.1:9/hot/";  // a trailing slash is dropped
        return o;
    }
    fs::path dir;
};

TEST_F(PublishTest, WritesSortedListVersionAndControlTemplate) {
    const auto r = tb::PublishContent(dir / "src", dir / "out", Options("1.2.3"));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.files, 3u);
    EXPECT_EQ(tb::ReadFile(dir / "out" / "files.txt"),
              "b.bundle|" + tb::CUtility::Md5(std::string(5000, 'b')) + "|5000\n" +
              "lua/main.lua|" + tb::CUtility::Md5("print('hi')") + "|11\n" +
              "lua/sub/z.lua|d41d8cd98f00b204e9800998ecf8427e|0\n");
    EXPECT_EQ(tb::ReadFile(dir / "out" / "version.txt"), "1.2.3");
    EXPECT_EQ(tb::ReadFile(dir / "out" / "update_control.txt"),
              "1.2.3,0\n1.2.3,0\nhttp://127.0.0.1:9/hot\nhttp://127.0.0.1:9/hot\n"
              "https://store.example/app\nhttps://store.example/app\n");
    const auto check = tb::CheckAssetRoot((dir / "out").string() + "/", "1.2.3");
    EXPECT_TRUE(check.ok()) << check.Describe();

    // A package has no control file; publishing again replaces the list.
    auto o = Options("1.2.4");
    o.controlTemplate = false;
    Put("lua/main.lua", "print('v2')");
    ASSERT_TRUE(tb::PublishContent(dir / "src", dir / "pkg", o).ok);
    EXPECT_FALSE(fs::exists(dir / "pkg" / "update_control.txt"));
    EXPECT_TRUE(tb::CheckAssetRoot((dir / "pkg").string() + "/", "1.2.4").ok());
}

TEST_F(PublishTest, RefusesWhatTheGameCouldNotRead) {
    struct Case { std::string version; std::string badFile; fs::path out; bool badArguments; };
    const Case cases[] = {
        {"1.2", "", "out", true},
        {"1.2.x", "", "out", true},
        {"v1.2.3", "", "out", true},
        {"1.2.3", "", "src/inner", true},
        {"1.2.3", "a|b.txt", "out", false},
        {"1.2.3", "line\nbreak", "out", false},
        {"1.2.3", "back\\slash", "out", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version + " " + c.badFile);
        if (!c.badFile.empty()) Put(c.badFile, "x");
        const auto r = tb::PublishContent(dir / "src", dir / c.out, Options(c.version));
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.badArguments, c.badArguments) << r.error;
        EXPECT_FALSE(fs::exists(dir / c.out / "files.txt"));
        if (!c.badFile.empty()) fs::remove(dir / "src" / c.badFile);
    }
    EXPECT_FALSE(tb::PublishContent(dir / "missing", dir / "out", Options("1.0.0")).ok);
}

} // namespace
