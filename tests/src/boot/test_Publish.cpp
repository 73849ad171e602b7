/*
 * Publishes a small source tree into a scratch folder and reads the result back, then checks the
 * keys, signatures and times that signed publishing rests on. Content goes through PublishContent,
 * and the written list, version and control file are compared byte for byte or handed to
 * CheckAssetRoot, Verify and ControlFileFields, the readers' side. The fixture builds the source
 * anew for each test. Refusals are checked twice over: by the returned flags and by what must not
 * exist on disk afterwards.
 */
#include "src/boot/Publish.h"
#include "src/boot/HotUpdateFormats.h"
#include "src/boot/Signing.h"
#include "src/boot/RootCheck.h"

#include "engine/platform/AtomicFile.h"
#include "src/io/CUtility.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Keeps the source under "src" and lets each test choose output folders beside it, so nothing
// published lands in the tree being listed unless a case asks for that.
class PublishTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep tests running at the same time out of each other's
        // folder; the removal below clears what an earlier process with the same id may have left.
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
    // Four files lie in the source, but the stale files.txt is not counted.
    EXPECT_EQ(r.files, 3u);
    // Entries are ordered by path, with "/" between folders on each line. The size is in bytes:
    // print('hi') has 11, and an empty file is still listed, with 0.
    EXPECT_EQ(tb::ReadFile(dir / "out" / "files.txt"),
              "b.bundle|" + tb::CUtility::Md5(std::string(5000, 'b')) + "|5000\n" +
              "lua/main.lua|" + tb::CUtility::Md5("print('hi')") + "|11\n" +
              "lua/sub/z.lua|d41d8cd98f00b204e9800998ecf8427e|0\n");
    // No line break follows the version.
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
    // badArguments tells a wrong call, such as a malformed version or an output folder inside the
    // source, from a source file whose name the list format cannot carry.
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
        // Most cases share "out", so a list written by one of them would also fail the cases after
        // it.
        EXPECT_FALSE(fs::exists(dir / c.out / "files.txt"));
        // Without this the next case would be refused for the previous file and prove nothing
        // about its own.
        if (!c.badFile.empty()) fs::remove(dir / "src" / c.badFile);
    }
    EXPECT_FALSE(tb::PublishContent(dir / "missing", dir / "out", Options("1.0.0")).ok);
}

} // namespace

namespace {

TEST(Signing, KeysSignAndVerify) {
    const auto pair = tb::GenerateKeyPair();
    // 64 hex digits stand for 32 bytes.
    EXPECT_EQ(pair.publicHex.size(), 64u);
    EXPECT_NE(pair.privateHex, tb::GenerateKeyPair().privateHex);
    const std::string sig = tb::Sign(pair, "the list");
    // A line break after the signature is accepted; one changed character in the text is not.
    EXPECT_TRUE(tb::Verify(pair.publicHex, "the list", sig + "\n"));
    EXPECT_FALSE(tb::Verify(pair.publicHex, "the list!", sig));
    EXPECT_FALSE(tb::Verify(tb::GenerateKeyPair().publicHex, "the list", sig));
    // Empty, not hex, one byte short and one byte long: malformed signatures must give false like
    // wrong ones.
    for (const std::string& bad : std::vector<std::string>{"", "zz", sig.substr(2), sig + "00"})
        EXPECT_FALSE(tb::Verify(pair.publicHex, "the list", bad));
    EXPECT_FALSE(tb::Verify("not a key", "the list", sig));

    // The files keygen writes: the private key for its owner only, and the public half.
    const fs::path dir = fs::temp_directory_path() / ("tb_keys_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    tb::WriteKeyPair(dir / "k", pair);
    // The mask leaves out special bits such as the sticky bit, so only the read, write and execute
    // bits are compared.
    EXPECT_EQ(fs::status(dir / "k").permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    // Reading the private file alone yields the public half too.
    EXPECT_EQ(tb::ReadPrivateKey(dir / "k").publicHex, pair.publicHex);
    std::string error;
    // The argument may be a path to the public file or the hex key itself. When it is neither, the
    // error names the setting to correct.
    EXPECT_EQ(tb::ResolvePublicKey((dir / "k.pub").string(), error), pair.publicHex);
    EXPECT_EQ(tb::ResolvePublicKey(pair.publicHex, error), pair.publicHex);
    EXPECT_FALSE(tb::ResolvePublicKey((dir / "none").string(), error));
    EXPECT_NE(error.find("updatePublicKey"), std::string::npos);
    fs::remove_all(dir);
}

// An offset is subtracted to reach UTC: 13:30 at +01:30 and 10:00 at -02:00 are both 12:00Z. A
// bare date means midnight UTC, 43200 seconds before that noon.
TEST(Signing, IsoTimes) {
    struct Case { const char* text; std::optional<long long> seconds; };
    const Case cases[] = {
        {"1970-01-01T00:00:00Z", 0},
        {"2027-01-31T12:00:00Z", 1801396800},
        {"2027-01-31T13:30:00+01:30", 1801396800},
        {"2027-01-31T10:00:00-02:00", 1801396800},
        {"2027-01-31", 1801353600},
        {"2027-01-31T12:00:00", std::nullopt},  // no zone: not a point in time
        {"2027-13-01T00:00:00Z", std::nullopt},
        {"2027-01-31T25:00:00Z", std::nullopt},
        {"tomorrow", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Comparing optionals keeps the epoch, a valid 0, apart from text that could not be read.
        EXPECT_EQ(tb::ParseIsoTime(c.text), c.seconds);
    }
}

// --sign: detached signatures of the list and the control file, and the list's
// digest in the control file after the lines older games read.
TEST_F(PublishTest, SignedContentCarriesSignaturesAndTheListDigest) {
    const auto pair = tb::GenerateKeyPair();
    // The key lies beside "src", not in it, so it is not listed as content.
    tb::WriteKeyPair(dir / "key", pair);
    auto o = Options("1.2.3");
    o.signKey = dir / "key";
    o.expires = "2999-01-01T00:00:00Z";
    const auto r = tb::PublishContent(dir / "src", dir / "out", o);
    ASSERT_TRUE(r.ok) << r.error;
    const std::string list = tb::ReadFile(dir / "out" / "files.txt");
    const std::string control = tb::ReadFile(dir / "out" / "update_control.txt");
    EXPECT_TRUE(tb::Verify(pair.publicHex, list, tb::ReadFile(dir / "out" / "files.txt.sig")));
    EXPECT_TRUE(tb::Verify(pair.publicHex, control, tb::ReadFile(dir / "out" / "update_control.txt.sig")));
    const auto fields = tb::ControlFileFields(control);
    // The signed control file vouches for one exact list: changing a byte of files.txt breaks this
    // digest as well as the list's own signature.
    EXPECT_EQ(fields.at("filesSha256"), tb::Sha256Hex(list));
    EXPECT_EQ(fields.at("expires"), "2999-01-01T00:00:00Z");
    EXPECT_EQ(tb::SplitKeepEmpty(control, '\n')[2], "http://127.0.0.1:9/hot") << "the lines older games read stay";

    // A package signs its list; a bad key or expiry is refused before anything is written.
    o.controlTemplate = false;
    ASSERT_TRUE(tb::PublishContent(dir / "src", dir / "pkg", o).ok);
    EXPECT_TRUE(tb::Verify(pair.publicHex, tb::ReadFile(dir / "pkg" / "files.txt"),
                           tb::ReadFile(dir / "pkg" / "files.txt.sig")));
    EXPECT_FALSE(fs::exists(dir / "pkg" / "update_control.txt.sig"));
    // A readable file that holds no key. Each of the two bad values is tried with the other option
    // valid, so each refusal has one cause.
    o.signKey = dir / "src" / "b.bundle";
    EXPECT_TRUE(tb::PublishContent(dir / "src", dir / "bad", o).badArguments);
    o.signKey = dir / "key";
    o.expires = "soon";
    EXPECT_TRUE(tb::PublishContent(dir / "src", dir / "bad", o).badArguments);
    // Even the output folder is missing, so both options were checked before it was created.
    EXPECT_FALSE(fs::exists(dir / "bad"));
}

} // namespace
