#include "src/boot/CHotUpdateMgr.h"
#include "src/boot/Publish.h"
#include "src/boot/RootCheck.h"
#include "src/boot/Signing.h"
#include "tests/src/boot/BootFixture.h"

#include <climits>

namespace {

using namespace tb;
using namespace tb::test;

const std::string kFaultMd5 = CUtility::Md5(std::string(1000, 'f'));

class HotUpdateTest : public BootFixture {
protected:
    void RegisterHandlers(httplib::Server& s) override {
        s.Get("/hot/fault/f404", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        s.Get("/hot/fault/f500", [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
        s.Get("/hot/fault/short", [](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(1000, "application/octet-stream",
                                     [](size_t offset, size_t, httplib::DataSink& sink) {
                                         if (offset > 0) return false;
                                         std::string part(100, 'f');
                                         sink.write(part.data(), part.size());
                                         return true;
                                     });
        });
        s.Get("/hot/fault/wrongmd5", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(1000, 'g'), "application/octet-stream");
        });
        s.Get("/hot/fault/oversize", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(1000, 'f') + "tail", "application/octet-stream");
        });
        // Two bytes every half second: above any stall limit, never done.
        s.Get("/hot/fault/trickle", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/octet-stream", [this](size_t, httplib::DataSink& sink) {
                for (int i = 0; i < 50 && !released; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
                if (released) return false;
                return sink.write("ff", 2);
            });
        });
        // Missing, and answered only once the files after it have been served (with
        // several transfers at once), so they arrive before it fails.
        s.Get("/hot/p/f05", [this](const httplib::Request&, httplib::Response& res) {
            const auto served = [this](const char* p) {
                const auto r = server.requests();
                return std::find(r.begin(), r.end(), std::string("/hot/p/") + p) != r.end();
            };
            for (int i = 0; i < 1000 && gateLater && !released && !(served("f06") && served("f07") && served("f08")); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (gateLater) std::this_thread::sleep_for(std::chrono::milliseconds(50));
            res.status = 404;
        });
        s.Get("/hot/fault/stall", [this](const httplib::Request&, httplib::Response& res) {
            for (int i = 0; i < 1000 && !released; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            res.set_content(std::string(1000, 'f'), "application/octet-stream");
        });
    }
    void TearDown() override {
        released = true;
        BootFixture::TearDown();
    }

    // Publishes `files` at `version` on the server, with its control file.
    std::string Publish(const Files& files, const std::string& version, const std::string& forced = "0") {
        const std::string list = WriteContent(base / "www" / "hot", files, "");
        Serve("update_control.txt", ControlFile(version, forced, hotUrl()));
        return list;
    }
    int Check() {
        int outcome = INT_MIN;
        CHotUpdateMgr::Instance()->StartCheckUpdate([&](int c) { outcome = c; });
        EXPECT_TRUE(StepUntil([&] { return outcome != INT_MIN; }));
        return outcome;
    }
    std::vector<int> Download(bool isAuto = true) {
        codes.clear();
        CHotUpdateMgr::Instance()->StartRequestServerFileInfo([this](int c) { codes.push_back(c); }, isAuto);
        EXPECT_TRUE(StepUntil([&] { return !codes.empty() && codes.back() != 0; }));
        return codes;
    }
    std::vector<int> Retry() {
        const auto before = codes.size();
        CHotUpdateMgr::Instance()->ContinueDownloadFiles();
        EXPECT_TRUE(StepUntil([&] { return codes.size() > before; }));
        return codes;
    }
    std::string Read(const std::string& path) { return ReadFile(root() + path); }

    void SetParallel(int n) {
        BootEnv env = CurrentBootEnv();
        env.parallelDownloads = n;
        SetBootEnv(env);
    }
    // The lines the download logs at info level that name a file of `files`, with
    // the count of files done when each came.
    std::vector<std::pair<std::string, int>> FileLines(const Files& files) {
        std::lock_guard lock(logMutex);
        std::vector<std::pair<std::string, int>> out;
        std::size_t info = 0;
        for (const auto& [level, text] : logs) {
            if (level != LogLevel::Info) continue;
            if (files.count(text)) out.push_back({text, info < counts.size() ? counts[info] : -1});
            ++info;
        }
        return out;
    }

    std::atomic<bool> released{false};
    std::atomic<bool> gateLater{false};
    std::vector<int> codes;
    std::vector<int> counts;  // curHotUpdateCount at each info line
};

// Files of the parallel cases, named in list order: "p/f00", "p/f01", ...
std::string P(int i) {
    char name[16];
    std::snprintf(name, sizeof name, "p/f%02d", i);
    return name;
}

const Files kOld = {{"lua/main.lua", "print('v1')"}, {"ui/main.bundle", "old ui"}, {"keep.bin", "kept"}};

TEST_F(HotUpdateTest, VersionCheckOutcomes) {
    WriteContent(root(), kOld, "1.2.3");
    struct Case { std::string control; int outcome; const char* event; std::string server = ""; };
    const std::string res = hotUrl();
    const Case cases[] = {
        {ControlFile("1.2.3", "0", res), -1, "17"},
        {ControlFile("1.3.0", "0", res), 1, "17"},
        {ControlFile("2.0.0", "0", res), 2, "17"},
        {ControlFile("2.0.0", "1", res), 3, "17"},
        {ControlFile("2.0.0", "01", res, "s", "\r\n"), 3, "17"},
        {ControlFile("1.1.9", "0", res), -1, "17"},
        {"1.3.0\n", -1, "17", "1.0.0"},      // malformed: server version becomes 1.0.0
        {"", -1, "17", "1.2.3"},              // empty: nothing taken
        {std::string(100 * 1024, 'x'), -1, "16", "1.2.3"},  // over the control file cap
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control.substr(0, 40));
        events.clear();
        Serve("update_control.txt", c.control);
        EXPECT_EQ(Check(), c.outcome);
        EXPECT_TRUE(HasEventWithId("15"));
        EXPECT_TRUE(HasEventWithId(c.event));
        if (!c.server.empty()) {
            EXPECT_EQ(CHotUpdateMgr::Instance()->serverVersionCode, c.server);
        }
    }
    EXPECT_TRUE(Logged(LogLevel::Error, "解析服务器热更信息文件出错 : "));

    // CR LF: the resource address has no CR, the forced flag still reads.
    Serve("update_control.txt", ControlFile("1.4.0", "1", res, "store", "\r\n"));
    EXPECT_EQ(Check(), 1);
    EXPECT_EQ(CHotUpdateMgr::Instance()->hotUpdateResUrl(), res);
    EXPECT_TRUE(CHotUpdateMgr::Instance()->isForcedUpdate());
    EXPECT_EQ(CHotUpdateMgr::Instance()->serverVersionCode, "1.4.0");

    // A higher patch only raises the tag.
    Serve("update_control.txt", ControlFile("1.2.7", "0", res));
    EXPECT_FALSE(CHotUpdateMgr::Instance()->activeUpdateTag);
    EXPECT_EQ(Check(), -1);
    EXPECT_TRUE(CHotUpdateMgr::Instance()->activeUpdateTag);
}

TEST_F(HotUpdateTest, DeclinedStoreUpdateIsRemembered) {
    WriteContent(root(), kOld, "1.2.3");
    Serve("update_control.txt", ControlFile("2.0.0", "0", hotUrl()));
    EXPECT_EQ(Check(), 2);
    platform->prefs().SetString("UpdateTipVersion", "2.0.0");
    EXPECT_EQ(Check(), -1);
    Serve("update_control.txt", ControlFile("2.0.0", "1", hotUrl()));
    EXPECT_EQ(Check(), 3);
}

TEST_F(HotUpdateTest, ServerDownOrNoLocalVersionStillEnds) {
    WriteContent(root(), kOld, "1.2.3");
    server.Stop();
    EXPECT_EQ(Check(), -1);
    EXPECT_TRUE(HasEventWithId("16"));
    EXPECT_TRUE(Logged(LogLevel::Error, "request update_control.txt : "));
    fs::remove(root() + "version.txt");
    EXPECT_EQ(Check(), -1);
}

TEST_F(HotUpdateTest, DownloadsChangedFilesThenWritesListAndVersion) {
    WriteContent(root(), kOld, "1.2.3");
    Files next = {{"lua/main.lua", "print('v1')"}, {"ui/main.bundle", std::string(1048576, 'u')},
                  {"new/deep/file.txt", "fresh"}};
    Publish(next, "1.3.0");
    ASSERT_EQ(Check(), 1);
    server.clearRequests();
    EXPECT_EQ(Download(), (std::vector<int>{0, 1}));
    auto* mgr = CHotUpdateMgr::Instance();
    EXPECT_EQ(mgr->needUpdateFiles(), (std::vector<std::string>{"new/deep/file.txt", "ui/main.bundle"}));
    EXPECT_EQ(mgr->maxHotUpdateCount, 2);
    EXPECT_EQ(mgr->curHotUpdateCount, 2);
    EXPECT_NEAR(mgr->hotUpdateResourceSize, 1.0f + 5.0f / 1048576, 1e-6);
    EXPECT_TRUE(HasEventWithId("4"));
    EXPECT_TRUE(HasEventWithId("5"));
    const auto check = CheckAssetRoot(root(), "1.3.0");
    EXPECT_TRUE(check.ok()) << check.Describe();
    EXPECT_EQ(check.listedFiles, 3u);
    EXPECT_EQ(Read("keep.bin"), "kept") << "files the server does not list stay";
    // An unchanged file is not fetched.
    for (const auto& r : server.requests()) EXPECT_EQ(r.find("main.lua"), std::string::npos) << r;
}

TEST_F(HotUpdateTest, SecondFileFailsThenRetryGoesOnFromIt) {
    WriteContent(root(), kOld, "1.2.3");
    Files next = {{"a.txt", "A"}, {"b.txt", "B"}, {"c.txt", "C"}};
    Publish(next, "1.3.0");
    fs::remove(base / "www" / "hot" / "b.txt");
    ASSERT_EQ(Check(), 1);
    EXPECT_EQ(Download(), (std::vector<int>{0, 3}));
    EXPECT_EQ(CHotUpdateMgr::Instance()->curHotUpdateCount, 1);
    // Nothing has replaced the old root yet.
    EXPECT_FALSE(fs::exists(root() + "a.txt"));
    EXPECT_EQ(Read("version.txt"), "1.2.3");

    Serve("hot/b.txt", "B");
    server.clearRequests();
    EXPECT_EQ(Retry(), (std::vector<int>{0, 3, 1}));
    EXPECT_EQ(server.requests(), (std::vector<std::string>{"/hot/b.txt", "/hot/c.txt"}));
    const auto check = CheckAssetRoot(root(), "1.3.0");
    EXPECT_TRUE(check.ok()) << check.Describe();
}

// A retry started from the failure callback owns the download from then on: a
// second retry asked meanwhile does nothing, and each file is fetched once more.
TEST_F(HotUpdateTest, ARetryFromTheFailureCallbackOwnsTheDownload) {
    WriteContent(root(), kOld, "1.2.3");
    Publish({{"a.txt", "A"}, {"b.txt", "B"}, {"c.txt", "C"}}, "1.3.0");
    fs::remove(base / "www" / "hot" / "b.txt");
    ASSERT_EQ(Check(), 1);
    auto* mgr = CHotUpdateMgr::Instance();
    server.clearRequests();
    mgr->StartRequestServerFileInfo([&](int c) {
        codes.push_back(c);
        if (c == 3 && codes.size() == 2) {
            Serve("hot/b.txt", "B");
            mgr->ContinueDownloadFiles();
        }
    }, true);
    ASSERT_TRUE(StepUntil([&] { return codes.size() >= 2; }));
    EXPECT_TRUE(mgr->isDownloading());
    mgr->ContinueDownloadFiles();
    ASSERT_TRUE(StepUntil([&] { return codes.size() >= 3; }));
    StepFrames(5);
    EXPECT_EQ(codes, (std::vector<int>{0, 3, 1}));
    const auto r = server.requests();
    EXPECT_EQ(std::count(r.begin(), r.end(), "/hot/b.txt"), 2);
    EXPECT_EQ(std::count(r.begin(), r.end(), "/hot/c.txt"), 1);
    const auto check = CheckAssetRoot(root(), "1.3.0");
    EXPECT_TRUE(check.ok()) << check.Describe();
}

TEST_F(HotUpdateTest, EveryFaultLeavesTheOldRootIntact) {
    const std::string good = "new content";
    struct Case { const char* name; std::int64_t listedSize; };
    const Case cases[] = {{"f404", 1000}, {"f500", 1000}, {"short", 1000}, {"wrongmd5", 1000},
                          {"oversize", 1000}, {"stall", 1000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(root());
        const Files old = {{"a.txt", "old a"}, {std::string("fault/") + c.name, "old fault"}};
        WriteContent(root(), old, "1.2.3");
        // a.txt arrives fine first, then the faulty file.
        Serve("hot/a.txt", good);
        const std::string list = "a.txt|" + CUtility::Md5(good) + "|" + std::to_string(good.size()) + "\n" +
                                 "fault/" + c.name + "|" + kFaultMd5 + "|" + std::to_string(c.listedSize) + "\n";
        Serve("hot/files.txt", list);
        Serve("update_control.txt", ControlFile("1.3.0", "0", hotUrl()));
        ASSERT_EQ(Check(), 1);
        EXPECT_EQ(Download(), (std::vector<int>{0, 3}));
        // The run gives up: held downloads are dropped with the manager.
        Node::DestroyImmediate(CHotUpdateMgr::Instance()->node());
        const auto check = CheckAssetRoot(root(), "1.2.3");
        EXPECT_TRUE(check.ok()) << check.Describe();
        EXPECT_EQ(Read("a.txt"), "old a");
        EXPECT_EQ(Read(std::string("fault/") + c.name), "old fault");
    }
}

// A list with any entry the game cannot apply whole (outside the root, listed
// twice, a file where a folder is needed, a name the update writes itself) is
// refused as an unreachable one is: nothing is fetched, the old root and version stay.
// A trickling server is given up at the transfer's deadline (a fixed part plus
// the listed size at the slowest rate allowed), far below the stall limit.
TEST_F(HotUpdateTest, ATricklingServerIsGivenUpAtTheDeadline) {
    BootEnv env = CurrentBootEnv();
    env.lowSpeedSeconds = 600;
    env.transferDeadlineSeconds = 1;
    env.transferDeadlineBytesPerSecond = 1000;
    SetBootEnv(env);
    WriteContent(root(), kOld, "1.2.3");
    Serve("hot/files.txt", "fault/trickle|" + kFaultMd5 + "|1000\n");
    Serve("update_control.txt", ControlFile("1.3.0", "0", hotUrl()));
    ASSERT_EQ(Check(), 1);
    EXPECT_EQ(Download(), (std::vector<int>{0, 3}));
    EXPECT_TRUE(Logged(LogLevel::Error, "timed out")) << "given up by the deadline";
    Node::DestroyImmediate(CHotUpdateMgr::Instance()->node());  // the run gives up: its stage goes
    const auto check = CheckAssetRoot(root(), "1.2.3");
    EXPECT_TRUE(check.ok()) << check.Describe();
}

// The local entry has the server's MD5 but another size: the file is fetched,
// so the new list never lists a size the file does not have.
TEST_F(HotUpdateTest, AnEntryWithTheLocalMd5ButAnotherSizeIsFetched) {
    WriteContent(root(), kOld, "1.2.3");
    const std::string md5 = CUtility::Md5("kept");
    std::string list = ReadFile(root() + "files.txt");
    const std::string good = "keep.bin|" + md5 + "|4";
    list.replace(list.find(good), good.size(), "keep.bin|" + md5 + "|999");
    WriteFileAtomic(root() + "files.txt", list);
    Publish(kOld, "1.3.0");
    ASSERT_EQ(Check(), 1);
    EXPECT_EQ(Download(), (std::vector<int>{0, 1}));
    EXPECT_EQ(CHotUpdateMgr::Instance()->needUpdateFiles(), (std::vector<std::string>{"keep.bin"}));
    const auto check = CheckAssetRoot(root(), "1.3.0");
    EXPECT_TRUE(check.ok()) << check.Describe();
}

// A file that becomes a folder and a folder that becomes a file, in one update;
// nothing of the old layout stays beside the root, and files no list names stay.
TEST_F(HotUpdateTest, LayoutChangesApplyInOneUpdate) {
    WriteContent(root(), {{"a/b", "a file"}, {"c/d/e", "in a folder"}, {"c/d/f", "beside it"}, {"x.txt", "x"}},
                 "1.2.3");
    WriteFileAtomic(root() + "saves.dat", "unlisted");
    Publish({{"a/b/c", "now in a folder"}, {"c/d", "now a file"}, {"x.txt", "x"}}, "1.3.0");
    ASSERT_EQ(Check(), 1);
    EXPECT_EQ(Download(), (std::vector<int>{0, 1}));
    const auto check = CheckAssetRoot(root(), "1.3.0");
    EXPECT_TRUE(check.ok()) << check.Describe();
    EXPECT_EQ(Read("a/b/c"), "now in a folder");
    EXPECT_EQ(Read("c/d"), "now a file");
    EXPECT_EQ(Read("saves.dat"), "unlisted");
    for (const auto& e : fs::directory_iterator(base / "persistent"))
        EXPECT_EQ(e.path().filename().string().find(".tbtmp-"), std::string::npos) << e.path();
}

// Signed content, with the game holding the public key: each failed check is
// treated as an unreachable control file (-1, event 16) or list (code 2), with
// one error line naming the check; a good one updates as before.
TEST_F(HotUpdateTest, SignedContentIsCheckedBeforeUse) {
    const auto key = GenerateKeyPair(), other = GenerateKeyPair();
    WriteKeyPair(base / "key", key);
    WriteKeyPair(base / "other", other);
    const Files v13 = {{"lua/main.lua", "print('v13')"}, {"keep.bin", "kept"}};
    // Publishes `files` signed with `signer` (a key file) and serves its control file.
    auto publish = [&](const Files& files, const std::string& version, const fs::path& signer,
                       const std::string& expires = "") {
        const fs::path src = base / ("src-" + version);
        fs::remove_all(src);
        WriteContent(src, files, "");
        fs::remove(src / "files.txt");
        fs::remove_all(base / "www" / "hot");
        PublishOptions o;
        o.version = version;
        o.baseUrl = hotUrl();
        o.signKey = signer;
        o.expires = expires;
        ASSERT_TRUE(PublishContent(src, base / "www" / "hot", o).ok);
        for (const char* name : {"update_control.txt", "update_control.txt.sig"})
            fs::copy_file(base / "www" / "hot" / name, base / "www" / name, fs::copy_options::overwrite_existing);
    };
    BootEnv env = CurrentBootEnv();
    env.updatePublicKey = (base / "key.pub").string();
    SetBootEnv(env);

    struct Case {
        const char* name;
        std::function<void()> serve;
        int outcome;
        std::vector<int> codes;  // of the download, when the check offers one
        std::string logged;
    };
    const Case cases[] = {
        {"missing control signature", [&] { publish(v13, "1.3.0", base / "key"); fs::remove(base / "www" / "update_control.txt.sig"); },
         -1, {}, "request update_control.txt : no signature at "},
        {"signed with another key", [&] { publish(v13, "1.3.0", base / "other"); }, -1, {},
         "request update_control.txt : the signature of update_control.txt does not match the key"},
        {"expired", [&] { publish(v13, "1.3.0", base / "key", "2001-01-01T00:00:00Z"); }, -1, {},
         "request update_control.txt : the control file expired at 2001-01-01T00:00:00Z"},
        {"list swapped under a good control signature", [&] {
             publish(v13, "1.3.0", base / "key");
             const std::string list = ReadFile(base / "www" / "hot" / "files.txt");
             Serve("hot/files.txt", list + "evil.bin|" + CUtility::Md5("x") + "|1\n");
             Serve("hot/files.txt.sig", Sign(key, list + "evil.bin|" + CUtility::Md5("x") + "|1\n"));
         }, 1, {2}, "files.txt is not the list the signed control file names (SHA-256 differs)"},
        {"missing list signature", [&] { publish(v13, "1.3.0", base / "key"); fs::remove(base / "www" / "hot" / "files.txt.sig"); },
         1, {2}, "/hot/files.txt : no signature at "},
        {"good", [&] { publish(v13, "1.3.0", base / "key", "2999-01-01T00:00:00Z"); }, 1, {0, 1}, ""},
        // 1.3.0 was accepted: a signed 1.2.5 replayed from an older release is refused.
        {"replayed older version", [&] { publish(kOld, "1.2.5", base / "key"); }, -1, {},
         "request update_control.txt : version 1.2.5 is older than 1.3.0, accepted before"},
    };
    WriteContent(root(), kOld, "1.2.3");
    std::string version = "1.2.3";  // the root's, until the good case updates it
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.serve();
        events.clear();
        {
            std::lock_guard lock(logMutex);
            logs.clear();
        }
        EXPECT_EQ(Check(), c.outcome);
        EXPECT_TRUE(HasEventWithId(c.outcome == -1 && !c.logged.empty() ? "16" : "17"));
        if (!c.codes.empty()) {
            EXPECT_EQ(Download(), c.codes);
        }
        if (!c.logged.empty()) {
            EXPECT_TRUE(Logged(LogLevel::Error, c.logged));
        }
        if (std::string(c.name) == "good") version = "1.3.0";
        const auto check = CheckAssetRoot(root(), version);
        EXPECT_TRUE(check.ok()) << check.Describe();
    }
    EXPECT_EQ(Read("lua/main.lua"), "print('v13')");
    EXPECT_EQ(platform->prefs().GetString("tamblernAcceptedUpdateVersion"), "1.3.0");

    // Without a key nothing is checked: an unsigned older version is taken as before.
    env.updatePublicKey.clear();
    SetBootEnv(env);
    Publish(kOld, "1.2.5");
    EXPECT_EQ(Check(), -1);
    EXPECT_EQ(CHotUpdateMgr::Instance()->serverVersionCode, "1.2.5");
}

// Too little room for the files to fetch: the failure path with the needed and
// free megabytes, and nothing is downloaded.
TEST_F(HotUpdateTest, TooLittleFreeSpaceIsRefusedBeforeDownloading) {
    const fs::path small = base / "small";
    fs::create_directories(small);
    if (::system(("mount -t tmpfs -o size=1m tmpfs " + small.string() + " 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here";
    struct Unmount {
        fs::path p;
        ~Unmount() { (void)::system(("umount " + p.string() + " 2>/dev/null").c_str()); }
    } unmount{small};
    BootEnv env = CurrentBootEnv();
    env.assetRoot = (small / "tamblern").string() + "/";
    SetBootEnv(env);
    WriteContent(root(), kOld, "1.2.3");
    Files next = kOld;
    next["big.bin"] = std::string(3 * 1024 * 1024, 'b');
    Publish(next, "1.3.0");
    ASSERT_EQ(Check(), 1);
    server.clearRequests();
    EXPECT_EQ(Download(), (std::vector<int>{0, 3}));
    EXPECT_TRUE(Logged(LogLevel::Error, "not enough free space for the update: 6.00 MB needed, "));
    for (const auto& r : server.requests()) EXPECT_EQ(r.find("big.bin"), std::string::npos) << r;
    EXPECT_EQ(Retry(), (std::vector<int>{0, 3, 3})) << "checked again on the retry";
    Node::DestroyImmediate(CHotUpdateMgr::Instance()->node());
    const auto check = CheckAssetRoot(root(), "1.2.3");
    EXPECT_TRUE(check.ok()) << check.Describe();
}

TEST_F(HotUpdateTest, TraversalEntriesRefuseTheWholeList) {
    const std::string oldList = WriteContent(root(), kOld, "1.2.3");
    Serve("evil.txt", "outside");
    Serve("hot/ok.txt", "fine");
    const std::string md5 = CUtility::Md5("outside");
    for (const char* p : {"../evil.txt", "../../evil.txt", "/tmp/evil.txt", "a\\..\\evil.txt", "C:evil.txt",
                          "sub/../../evil.txt", "ok.txt", "ok.txt/x", "files.txt", "version.txt"}) {
        SCOPED_TRACE(p);
        const std::string bad = std::string(p) + "|" + md5 + "|7";
        Serve("hot/files.txt", "ok.txt|" + CUtility::Md5("fine") + "|4\n" + bad + "\n");
        Serve("update_control.txt", ControlFile("1.3.0", "0", hotUrl()));
        ASSERT_EQ(Check(), 1);
        server.clearRequests();
        EXPECT_EQ(Download(), (std::vector<int>{2}));
        EXPECT_TRUE(CHotUpdateMgr::Instance()->needUpdateFiles().empty());
        EXPECT_TRUE(Logged(LogLevel::Error, "refused file list entry: " + bad + " (line 2: "));
        for (const auto& r : server.requests()) EXPECT_EQ(r.find("ok.txt"), std::string::npos) << r;
        EXPECT_FALSE(fs::exists(base / "persistent" / "evil.txt"));
        EXPECT_FALSE(fs::exists(base / "evil.txt"));
        EXPECT_FALSE(fs::exists(root() + "ok.txt"));
        EXPECT_EQ(Read("files.txt"), oldList);
        const auto check = CheckAssetRoot(root(), "1.2.3");
        EXPECT_TRUE(check.ok()) << check.Describe();
    }
}

TEST_F(HotUpdateTest, StagingTargetLeavesTheRootAlone) {
    WriteContent(root(), kOld, "1.2.3");
    Files next = kOld;
    next["ui/main.bundle"] = "patched ui";
    Publish(next, "1.2.4");
    ASSERT_EQ(Check(), -1);
    EXPECT_EQ(Download(false), (std::vector<int>{0, 1}));
    EXPECT_EQ(ReadFile(staging() + "ui/main.bundle"), "patched ui");
    EXPECT_EQ(ReadFile(staging() + "version.txt"), "1.2.4");
    EXPECT_FALSE(fs::exists(staging() + "lua/main.lua")) << "only changed files are staged";
    EXPECT_EQ(Read("ui/main.bundle"), "old ui");
    EXPECT_TRUE(CheckAssetRoot(root(), "1.2.3").ok());
}

TEST_F(HotUpdateTest, DownloadWithoutAListKeepsTheLocalOne) {
    const std::string list = WriteContent(root(), kOld, "1.2.3");
    codes.clear();
    auto* mgr = CHotUpdateMgr::Instance();
    mgr->StartRequestServerFileInfo(nullptr, true);  // sets the target; no server address yet
    ASSERT_TRUE(StepUntil([&] { return !mgr->isDownloading(); }));
    StepFrames(2);
    mgr->DoHotUpdate();  // a script asking for a download with nothing fetched
    StepFrames(2);
    EXPECT_EQ(Read("files.txt"), list);
    EXPECT_TRUE(CheckAssetRoot(root(), "1.2.3").ok());
}

TEST_F(HotUpdateTest, NothingToDownloadOrNoListIsCodeTwo) {
    WriteContent(root(), kOld, "1.2.3");
    Publish(kOld, "1.3.0");
    ASSERT_EQ(Check(), 1);
    EXPECT_EQ(Download(), (std::vector<int>{2}));
    // The same files under a new number: the number is recorded, so the next
    // start does not offer the same empty update again.
    EXPECT_EQ(Read("version.txt"), "1.3.0");
    EXPECT_EQ(Check(), -1);

    // No list, or a page that is not a list: nothing changes.
    const std::string localList = Read("files.txt");
    Serve("update_control.txt", ControlFile("1.4.0", "0", hotUrl()));
    for (const char* body : {"", "<html><body>Service unavailable</body></html>\n"}) {
        SCOPED_TRACE(body);
        if (*body) Serve("hot/files.txt", body);
        else fs::remove(base / "www" / "hot" / "files.txt");
        ASSERT_EQ(Check(), 1);
        EXPECT_EQ(Download(), (std::vector<int>{2}));
        EXPECT_EQ(Read("version.txt"), "1.3.0");
        EXPECT_EQ(Read("files.txt"), localList);
        EXPECT_TRUE(CheckAssetRoot(root(), "1.3.0").ok());
    }
}

// Later files answer sooner, so with several transfers at once they arrive out
// of list order: the count, the line of each file and the callbacks are still
// those of one transfer after another, and the final root is the same.
TEST_F(HotUpdateTest, ParallelDownloadsReportInListOrder) {
    Files next;
    for (int i = 0; i < 16; ++i) {
        next[P(i)] = "file " + std::to_string(i) + std::string(static_cast<std::size_t>(i) * 300, 'x');
        server.SetDelay("/hot/" + P(i), std::chrono::milliseconds(20 + (16 - i) * 5));
    }
    next[P(2)] = next[P(1)];  // one transfer brings both, also while it is in flight
    Publish(next, "1.3.0");
    const int lines = Log::AddListener([this](const std::string&, const std::string&, LogLevel level) {
        if (level == LogLevel::Info) counts.push_back(CHotUpdateMgr::Instance()->curHotUpdateCount);
    });
    std::vector<std::pair<std::string, int>> inOrder;
    for (int i = 0; i < 16; ++i) inOrder.push_back({P(i), i});
    for (const int width : {1, 4, 8}) {
        SCOPED_TRACE(width);
        fs::remove_all(root());
        WriteContent(root(), kOld, "1.2.3");
        SetParallel(width);
        ASSERT_EQ(Check(), 1);
        server.clearRequests();
        {
            std::lock_guard lock(logMutex);
            logs.clear();
            counts.clear();
        }
        EXPECT_EQ(Download(), (std::vector<int>{0, 1}));
        EXPECT_EQ(FileLines(next), inOrder);
        EXPECT_EQ(CHotUpdateMgr::Instance()->curHotUpdateCount, 16);
        const auto check = CheckAssetRoot(root(), "1.3.0");
        EXPECT_TRUE(check.ok()) << check.Describe();
        for (const auto& [path, bytes] : next) EXPECT_EQ(Read(path), bytes);
        EXPECT_EQ(server.requests().size(), 16u) << "the list and each content once";
        EXPECT_LE(server.mostAtOnce(), width);
        if (width > 1) {
            EXPECT_GT(server.mostAtOnce(), 1) << "transfers overlap";
        }
        // Kept-alive connections carry the files: one per transfer at once at most.
        EXPECT_LE(server.connections(), static_cast<std::size_t>(width));
    }
    Log::RemoveListener(lines);
}

// A file in the middle fails after the ones past it arrived, and one past it
// fails sooner: the failure reported, the lines logged and the retry point are
// those of one transfer after another. The retry fetches what did not arrive.
TEST_F(HotUpdateTest, ParallelFailureIsTheFirstInListOrder) {
    Files next;
    for (int i = 0; i < 12; ++i) next[P(i)] = "file " + std::to_string(i);
    const int lines = Log::AddListener([this](const std::string&, const std::string&, LogLevel level) {
        if (level == LogLevel::Info) counts.push_back(CHotUpdateMgr::Instance()->curHotUpdateCount);
    });
    std::vector<std::pair<std::string, int>> upToTheFailure;
    for (int i = 0; i <= 5; ++i) upToTheFailure.push_back({P(i), i});
    for (const int width : {1, 4, 8}) {
        SCOPED_TRACE(width);
        fs::remove_all(root());
        WriteContent(root(), kOld, "1.2.3");
        Publish(next, "1.3.0");
        fs::remove(base / "www" / "hot" / P(5));
        Serve("hot/" + P(8), "FILE 8");  // the listed size, another MD5
        SetParallel(width);
        gateLater = width > 1;
        ASSERT_EQ(Check(), 1);
        {
            std::lock_guard lock(logMutex);
            logs.clear();
            counts.clear();
        }
        EXPECT_EQ(Download(), (std::vector<int>{0, 3}));
        EXPECT_EQ(CHotUpdateMgr::Instance()->curHotUpdateCount, 5);
        EXPECT_EQ(FileLines(next), upToTheFailure);
        EXPECT_TRUE(Logged(LogLevel::Error, "HTTP error 404"));
        EXPECT_FALSE(Logged(LogLevel::Error, "MD5")) << "only the first failure in list order is reported";
        EXPECT_EQ(Read("version.txt"), "1.2.3") << "nothing replaced the old root";
        EXPECT_FALSE(fs::exists(root() + P(0)));

        Publish(next, "1.3.0");
        gateLater = false;
        server.clearRequests();
        EXPECT_EQ(Retry(), (std::vector<int>{0, 3, 1}));
        auto fetched = server.requests();
        std::sort(fetched.begin(), fetched.end());
        if (width == 1) {
            EXPECT_EQ(fetched, (std::vector<std::string>{"/hot/p/f05", "/hot/p/f06", "/hot/p/f07", "/hot/p/f08",
                                                         "/hot/p/f09", "/hot/p/f10", "/hot/p/f11"}));
        } else {
            // 6 and 7 arrived before 5 failed; 8 failed; what came after 8 was stopped or arrived.
            ASSERT_GE(fetched.size(), 2u);
            EXPECT_EQ(fetched[0], "/hot/p/f05");
            EXPECT_EQ(fetched[1], "/hot/p/f08");
            for (const auto& r : fetched) EXPECT_GE(r, "/hot/p/f05") << r;
        }
        const auto check = CheckAssetRoot(root(), "1.3.0");
        EXPECT_TRUE(check.ok()) << check.Describe();
        for (const auto& [path, bytes] : next) EXPECT_EQ(Read(path), bytes);
        Node::DestroyImmediate(CHotUpdateMgr::Instance()->node());
    }
    Log::RemoveListener(lines);
}

// Downloads kept across attempts and runs. "/ranged/..." serves the hot content
// as a CDN does, with the server's behaviour set per case.
class ResumeTest : public HotUpdateTest {
protected:
    void RegisterHandlers(httplib::Server& s) override {
        HotUpdateTest::RegisterHandlers(s);
        s.Get(R"(/ranged/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
            if (refuseRanges && req.has_header("Range")) {
                ++serving.answers;
                res.status = 416;
                return;
            }
            const std::string path = req.matches[1].str();
            ServeFile(req, res, base / "www" / "hot" / path, path == "files.txt" ? lists : serving);
        });
    }
    std::string PublishRanged(const Files& files, const std::string& version) {
        const std::string list = WriteContent(base / "www" / "hot", files, "");
        Serve("update_control.txt", ControlFile(version, "0", server.url("/ranged")));
        return list;
    }
    [[nodiscard]] fs::path Kept(const std::string& bytes) const {
        return base / "persistent" / "downloads" / (CUtility::Md5(bytes) + "-" + std::to_string(bytes.size()) + ".part");
    }
    void Keep(const std::string& name, const std::string& bytes) {
        fs::create_directories(base / "persistent" / "downloads");
        WriteFileAtomic(base / "persistent" / "downloads" / name, bytes);
    }
    [[nodiscard]] std::vector<std::string> KeptNames() const {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(base / "persistent" / "downloads", ec))
            names.push_back(e.path().filename().string());
        return names;
    }
    // Paths asked for under "/ranged/", in order.
    std::vector<std::string> Fetched() {
        std::vector<std::string> out;
        for (const auto& r : server.requests())
            if (r.rfind("/ranged/", 0) == 0 && r != "/ranged/files.txt") out.push_back(r.substr(8));
        return out;
    }

    FileServing serving, lists;  // the content; the lists
    std::atomic<bool> refuseRanges{false};
};

// Bytes no run could mistake for another file's.
std::string Noise(std::size_t n, unsigned seed) {
    std::string out(n, '\0');
    for (auto& c : out) c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 16);
    return out;
}

// A connection lost half way: the retry continues the file when the server
// answers ranges, and starts it again when the server ignores or refuses them.
TEST_F(ResumeTest, ALostConnectionIsContinuedByTheRetry) {
    const std::string big = Noise(256 * 1024, 1);
    struct Case {
        const char* name;
        bool ranges, refuse;
        std::int64_t sentInAll;
        int rangeAnswers;
        std::vector<std::string> retryFetches;
    };
    const std::vector<std::string> once = {"big.bin", "c.txt"};
    const Case cases[] = {
        {"ranges", true, false, 256 * 1024, 1, once},
        {"ranges ignored", false, false, 100000 + 256 * 1024, 1, once},
        // The refusal (no body) and the whole file at once, in the same attempt.
        {"ranges refused", true, true, 100000 + 256 * 1024, 0, {"big.bin", "big.bin", "c.txt"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(root());
        WriteContent(root(), kOld, "1.2.3");
        PublishRanged({{"a.txt", "A"}, {"big.bin", big}, {"c.txt", "C"}}, "1.3.0");
        serving.ranges = c.ranges;
        refuseRanges = c.refuse;
        serving.cutAfter = 100000;
        serving.sent = 0;
        serving.rangeAnswers = 0;
        ASSERT_EQ(Check(), 1);
        EXPECT_EQ(Download(), (std::vector<int>{0, 3}));
        EXPECT_EQ(CHotUpdateMgr::Instance()->curHotUpdateCount, 1);
        EXPECT_EQ(ReadFile(Kept(big)), big.substr(0, 100000)) << "what arrived is kept";

        serving.cutAfter = -1;
        server.clearRequests();
        EXPECT_EQ(Retry(), (std::vector<int>{0, 3, 1}));
        EXPECT_EQ(Fetched(), c.retryFetches) << "the retry starts from the failed file";
        EXPECT_EQ(serving.sent - 2, c.sentInAll) << "bytes of big.bin sent in all (and a.txt's and c.txt's)";
        EXPECT_EQ(serving.rangeAnswers, c.rangeAnswers);
        const auto check = CheckAssetRoot(root(), "1.3.0");
        EXPECT_TRUE(check.ok()) << check.Describe();
        EXPECT_EQ(Read("big.bin"), big);
        EXPECT_TRUE(KeptNames().empty()) << "the commit ends what was kept";
        Node::DestroyImmediate(CHotUpdateMgr::Instance()->node());
    }
}

// What an earlier, killed run left: a complete download is used after its MD5
// check without a request; a torn or over-long one, or one whose tail was never
// written, is fetched again from the first byte; a partial one is continued; kept
// files of entries the list no longer names (a changed entry is one) are swept.
TEST_F(ResumeTest, KeptDownloadsOfAnEarlierRunAreUsedContinuedOrSwept) {
    WriteContent(root(), kOld, "1.2.3");
    const std::string done = Noise(50000, 2), torn = Noise(40000, 3), half = Noise(60000, 4),
                      changed = Noise(30000, 5), twin = Noise(20000, 6), longer = Noise(10000, 7);
    PublishRanged({{"done.bin", done}, {"torn.bin", torn}, {"half.bin", half}, {"ui/main.bundle", changed},
                   {"twin1.bin", twin}, {"twin2.bin", twin}, {"longer.bin", longer}},
                  "1.3.0");
    Keep(Kept(done).filename(), done);
    std::string tornBytes = torn;
    tornBytes[20000] ^= 1;
    Keep(Kept(torn).filename(), tornBytes);
    Keep(Kept(half).filename(), half.substr(0, 25000));
    Keep(Kept(longer).filename(), longer + "more");
    // The entry's earlier content, and a file of an update long gone.
    Keep(Kept(Noise(30000, 50)).filename(), Noise(12000, 50));
    Keep("0123456789abcdef0123456789abcdef-77.part", "old");
    ASSERT_EQ(Check(), 1);
    server.clearRequests();
    EXPECT_EQ(Download(), (std::vector<int>{0, 1}));
    EXPECT_EQ(Fetched(), (std::vector<std::string>{"half.bin", "longer.bin", "torn.bin", "twin1.bin", "ui/main.bundle"}))
        << "one request for two entries of the same content";
    EXPECT_EQ(serving.rangeAnswers, 1);
    EXPECT_EQ(serving.sent, static_cast<std::int64_t>(35000 + longer.size() + torn.size() + twin.size() + changed.size()));
    const auto check = CheckAssetRoot(root(), "1.3.0");
    EXPECT_TRUE(check.ok()) << check.Describe();
    EXPECT_EQ(check.listedFiles, 7u);
    EXPECT_TRUE(KeptNames().empty());
}

// Kept files of an update that is not taken are swept as soon as a list is read
// that does not need them; without a list nothing is touched.
TEST_F(ResumeTest, StaleKeptFilesAreSweptOnlyByAListThatDoesNotNeedThem) {
    WriteContent(root(), kOld, "1.2.3");
    Keep("0123456789abcdef0123456789abcdef-77.part", "old");
    Serve("update_control.txt", ControlFile("1.3.0", "0", server.url("/ranged")));
    ASSERT_EQ(Check(), 1);
    EXPECT_EQ(Download(), (std::vector<int>{2}));  // no list on the server
    EXPECT_EQ(KeptNames().size(), 1u);
    PublishRanged(kOld, "1.3.0");
    ASSERT_EQ(Check(), 1);
    EXPECT_EQ(Download(), (std::vector<int>{2}));  // nothing to fetch
    EXPECT_TRUE(KeptNames().empty());
}

} // namespace
