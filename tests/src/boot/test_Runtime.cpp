// The real runtime against a real server: `tamblern publish` builds the package
// and the server content, `tamblern run` boots it, the test kills it or makes
// its system calls fail, and the asset root is checked after every run.
#include "src/boot/RootCheck.h"
#include "tests/engine/web/LoopbackServer.h"
#include "tests/src/boot/RunProcess.h"
#include "tests/src/boot/Scratch.h"

#include "engine/platform/AtomicFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>

namespace fs = std::filesystem;
using namespace tb;
using namespace tb::test;

namespace {

const std::string kTamblern = std::string(TAMBLERN_BINARY_DIR) + "/apps/tamblern/tamblern";

std::string GameScript(const std::string& version) {
    return "luaMain = {}\n"
           "function luaMain:init() Debug.Log('game " + version + " init') end\n"
           "function luaMain:onUpdate() end\nfunction luaMain:onCoUpdate() end\n"
           "function luaMain:onLateUpdate() end\nfunction luaMain:onFixedUpdate() end\n";
}

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool HaveStraceInjection() {
    return ::system("strace -o /dev/null -e inject=getpid:error=EPERM true >/dev/null 2>&1") == 0;
}

// Root problems other than temporaries, which a killed run may leave until the next start.
std::vector<std::string> Damage(const RootCheckResult& r) {
    std::vector<std::string> out;
    for (const auto& p : r.problems)
        if (p.rfind("temporary left behind", 0) != 0) out.push_back(p);
    return out;
}

class RuntimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = ScratchFolder() / ("tb_rt_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "www");
        server.Mount("/", dir / "www");
        // The same content, slowly: 40 ms per file, so a run can be killed mid-download.
        server.server().Get(R"(/slow/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
            const fs::path p = dir / "www" / "hot" / req.matches[1].str();
            std::error_code ec;
            if (!fs::is_regular_file(p, ec)) {
                res.status = 404;
                return;
            }
            res.set_content(Slurp(p), "application/octet-stream");
        });
        // The same content as a CDN serves it, in ranges, paced and counted.
        server.server().Get(R"(/ranged/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
            const std::string path = req.matches[1].str();
            ServeFile(req, res, dir / "www" / "hot" / path, path == "files.txt" ? lists : serving);
        });
        server.Start();
        WriteFileAtomic(dir / "config.json",
                        "{\"dynamicParamHost\":\"" + server.url() + "\",\"updateUrl\":\"" +
                            server.url("/update_control.txt") + "\",\"requestTimeoutSeconds\":3,\"lowSpeedSeconds\":3}");
        std::string clicks;
        for (int f = 10; f < 4000; f += 10) clicks += std::to_string(f) + " click btn_ok\n";
        WriteFileAtomic(dir / "input.txt", clicks);
    }
    void TearDown() override {
        server.Stop();
        if (!std::getenv("TB_KEEP")) fs::remove_all(dir);
    }

    // `files` files of `size` bytes; every `changeEvery`-th one differs between versions.
    void Source(const std::string& name, int files, const std::string& version, std::size_t size = 100,
                int changeEvery = 1) {
        const fs::path src = dir / name;
        fs::create_directories(src / "lua");
        WriteFileAtomic(src / "lua" / "luaMain.lua", GameScript(version));
        for (int i = 0; i < files; ++i) {
            fs::create_directories(src / "res" / std::to_string(i % 7));
            WriteFileAtomic(src / "res" / std::to_string(i % 7) / ("f" + std::to_string(i) + ".bin"),
                            std::string(size, static_cast<char>('a' + i % 26)) + (i % changeEvery == 0 ? version : ""));
        }
    }
    int Tool(const std::vector<std::string>& args) {
        std::vector<std::string> all{kTamblern};
        all.insert(all.end(), args.begin(), args.end());
        Child c = Spawn(all, dir / "tool.log");
        return Wait(c);
    }
    // Package at `pkgVersion` from source `src`; server content at `serverVersion` from `hot`.
    void Prepare(const std::string& src, const std::string& pkgVersion, const std::string& hot,
                 const std::string& serverVersion, const std::string& base = "/hot") {
        ASSERT_EQ(Tool({"publish", (dir / src).string(), (dir / "pkg").string(), "--version", pkgVersion, "--package"}), 0);
        ASSERT_EQ(Tool({"publish", (dir / hot).string(), (dir / "www" / "hot").string(), "--version", serverVersion,
                        "--base-url", server.url(base)}), 0);
        fs::copy_file(dir / "www" / "hot" / "update_control.txt", dir / "www" / "update_control.txt",
                      fs::copy_options::overwrite_existing);
    }
    std::vector<std::string> RunArgs(int frames) {
        return {kTamblern, "run", "--package", (dir / "pkg").string(), "--data", (dir / "data").string(),
                "--frames", std::to_string(frames), "--dt", "0.0166", "--config", (dir / "config.json").string(),
                "--input", (dir / "input.txt").string(), "--native-log", (dir / "journal.jsonl").string()};
    }
    Child Start(int frames = 4000, std::vector<std::string> prefix = {}) {
        auto args = RunArgs(frames);
        prefix.insert(prefix.end(), args.begin(), args.end());
        fs::remove(dir / "run.log");
        return Spawn(prefix, dir / "run.log");
    }
    int Run(int frames = 4000, std::vector<std::string> prefix = {}) {
        Child c = Start(frames, std::move(prefix));
        return Wait(c);
    }
    std::string Log() { return Slurp(dir / "run.log"); }
    std::string Root() { return (dir / "data" / "tamblern").string() + "/"; }
    RootCheckResult Check(const std::optional<std::string>& version = std::nullopt) {
        return CheckAssetRoot(Root(), version);
    }

    // Kills the run once `reached` holds; false when the run ended first.
    bool KillWhen(Child& c, const std::function<bool()>& reached) {
        for (int i = 0; i < 60000 && !Poll(c) && !reached(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (c.finished) return false;
        Kill(c);
        return true;
    }
    [[nodiscard]] fs::path Downloads() const { return dir / "data" / "downloads"; }
    [[nodiscard]] std::int64_t KeptBytes() const {
        std::int64_t n = 0;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(Downloads(), ec)) n += static_cast<std::int64_t>(e.file_size(ec));
        return n;
    }

    fs::path dir;
    LoopbackServer server;
    FileServing serving, lists;  // the hot content under "/ranged"; its lists
};

std::vector<std::string> Milestones(const std::string& journal) {
    std::vector<std::string> ids;
    std::size_t p = 0;
    const std::string key = "init_id\\\":\\\"";
    while ((p = journal.find(key, p)) != std::string::npos) {
        p += key.size();
        ids.push_back(journal.substr(p, journal.find('\\', p) - p));
    }
    return ids;
}

TEST_F(RuntimeTest, ColdStartExtractsUpdatesThroughThePopupAndLaunches) {
    Source("v1", 20, "v1");
    Source("v2", 20, "v2");
    Prepare("v1", "1.2.3", "v2", "1.3.0");
    ASSERT_EQ(Run(), 0) << Log();
    EXPECT_NE(Log().find("game v2 init"), std::string::npos) << Log();
    const auto check = Check("1.3.0");
    EXPECT_TRUE(check.ok()) << check.Describe();
    EXPECT_EQ(check.listedFiles, 21u);
    EXPECT_EQ(Milestones(Slurp(dir / "journal.jsonl")),
              (std::vector<std::string>{"1", "2", "3", "15", "17", "4", "5", "19", "20", "22", "18", "24"}));

    // Server down on the next start: the game runs what it has.
    server.Stop();
    ASSERT_EQ(Run(), 0);
    EXPECT_NE(Log().find("game v2 init"), std::string::npos) << Log();
    EXPECT_TRUE(Check("1.3.0").ok());
}

TEST_F(RuntimeTest, KilledDuringExtractionThenStartedAgain) {
    Source("v1", 300, "v1", 16 * 1024);
    Prepare("v1", "1.2.3", "v1", "1.2.3");
    Child c = Start();
    const fs::path extract = dir / "data" / "tamblern.tbtmp-extract" / "res" / "3";
    for (int i = 0; i < 20000 && !Poll(c); ++i) {
        std::error_code ec;
        if (fs::exists(extract, ec) && std::distance(fs::directory_iterator(extract, ec), fs::directory_iterator()) > 5)
            break;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_FALSE(c.finished) << "the extraction ended before it could be interrupted";
    Kill(c);
    EXPECT_FALSE(fs::exists(Root() + "files.txt")) << "a half extraction never stands as the root";

    ASSERT_EQ(Run(), 0) << Log();
    EXPECT_NE(Log().find("game v1 init"), std::string::npos);
    const auto check = Check("1.2.3");
    EXPECT_TRUE(check.ok()) << check.Describe();
    EXPECT_EQ(check.listedFiles, 301u);
    EXPECT_FALSE(fs::exists(dir / "data" / "tamblern.tbtmp-extract"));
}

// One transfer at a time and several at once (parallelDownloads 8).
TEST_F(RuntimeTest, KilledDuringTheDownloadLoopThenStartedAgain) {
    Source("v1", 40, "v1");
    Source("v2", 40, "v2");
    const std::string config = Slurp(dir / "config.json");
    for (const int width : {1, 8}) {
        SCOPED_TRACE(width);
        fs::remove_all(dir / "data");
        WriteFileAtomic(dir / "config.json",
                        config.substr(0, config.size() - 1) + ",\"parallelDownloads\":" + std::to_string(width) + "}");
        Prepare("v1", "1.2.3", "v1", "1.2.3");
        ASSERT_EQ(Run(), 0);
        Prepare("v1", "1.2.3", "v2", "1.3.0", "/slow");
        server.clearRequests();
        Child c = Start();
        auto slowRequests = [&] {
            int n = 0;
            for (const auto& r : server.requests()) n += r.rfind("/slow/", 0) == 0;
            return n;
        };
        for (int i = 0; i < 20000 && !Poll(c) && slowRequests() < 12; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_FALSE(c.finished) << "the download ended before it could be interrupted";
        Kill(c);
        if (width > 1) {
            EXPECT_GT(server.mostAtOnce(), 1) << "the setting reaches the runtime's downloads";
        }
        auto killed = Check("1.2.3");
        EXPECT_TRUE(Damage(killed).empty()) << killed.Describe();

        ASSERT_EQ(Run(), 0) << Log();
        EXPECT_NE(Log().find("game v2 init"), std::string::npos);
        const auto check = Check("1.3.0");
        EXPECT_TRUE(check.ok()) << check.Describe();
    }
}

// Every rename, link and folder the update makes fails once in turn, then every
// write from some point on (a disk filling up): the root is always the old one or
// the new one, a failure is reported, and a later clean run finishes the update.
TEST_F(RuntimeTest, InjectedRenameAndWriteFailures) {
    if (!HaveStraceInjection())
        GTEST_SKIP() << "strace with fault injection is not available here";
    Source("v1", 4, "v1");
    Source("v2", 4, "v2");
    Prepare("v1", "1.2.3", "v1", "1.2.3");
    ASSERT_EQ(Run(), 0);
    fs::copy(dir / "data", dir / "baseline", fs::copy_options::recursive);
    Prepare("v1", "1.2.3", "v2", "1.3.0");

    auto runInjected = [&](const std::string& calls, const std::string& fault) {
        const std::string inject = "inject=" + calls + ":" + fault;
        fs::remove_all(dir / "data");
        fs::copy(dir / "baseline", dir / "data", fs::copy_options::recursive);
        const int status = Run(600, {"strace", "-f", "-o", "/dev/null", "-e", "trace=" + calls, "-e", inject});
        const auto check = Check();
        EXPECT_TRUE(Damage(check).empty()) << inject << "\n" << check.Describe() << Log();
        EXPECT_TRUE(check.version == "1.2.3" || check.version == "1.3.0") << inject << " " << check.version;
        return std::pair{status, check.version};
    };
    // A failed rename is reported, the root stays whole, and the retry pop-up
    // (pressed by the input script) may well finish the update in the same run.
    int injected = 0;
    for (int n = 1; n <= 60; ++n) {
        SCOPED_TRACE("rename " + std::to_string(n));
        (void)runInjected("rename,renameat,renameat2,linkat,mkdir", "error=EIO:when=" + std::to_string(n));
        const std::string log = Log();
        if (log.find("Input/output error") == std::string::npos) break;  // past the run's last rename
        ++injected;
        EXPECT_NE(log.find("[error]"), std::string::npos) << "a failed step is reported";
    }
    EXPECT_GT(injected, 5);
    for (int n = 1; n <= 400; n += 23) {
        SCOPED_TRACE("write " + std::to_string(n));
        (void)runInjected("write", "error=ENOSPC:when=" + std::to_string(n) + "+");
    }
    // Afterwards a clean run completes the update.
    ASSERT_EQ(Run(), 0);
    const auto check = Check("1.3.0");
    EXPECT_TRUE(check.ok()) << check.Describe();
}

// One system call of a run, as `strace -f -y` shows it: its name, its ordinal
// among the calls of that name by the same thread (strace counts injections per
// thread), whether the main thread made it, and its text.
struct Call {
    std::string name;
    int ordinal = 0;
    bool mainThread = false;
    std::string text;
};

std::vector<Call> ReadTrace(const fs::path& file, std::set<std::string>& otherThreads) {
    std::vector<Call> calls;
    std::map<std::pair<std::string, std::string>, int> seen;
    std::string mainPid;
    std::istringstream in(Slurp(file));
    for (std::string line; std::getline(in, line);) {
        // "PID name(args) = result"; a call another thread interrupted goes on in a "<..." line.
        const std::size_t space = line.find(' ');
        if (space == std::string::npos) continue;
        const std::string pid = line.substr(0, space);
        if (mainPid.empty()) mainPid = pid;
        const std::size_t start = line.find_first_not_of(' ', space), paren = line.find('(', space);
        if (start == std::string::npos || line.compare(start, 4, "<...") == 0 || line.compare(start, 3, "+++") == 0 ||
            line.compare(start, 3, "---") == 0 || paren == std::string::npos)
            continue;
        Call c{line.substr(start, paren - start), 0, pid == mainPid, line};
        c.ordinal = ++seen[{pid, c.name}];
        if (!c.mainThread) otherThreads.insert(c.name);
        calls.push_back(std::move(c));
    }
    return calls;
}

// An update of a few hundred files, killed at every rename of the run, at each
// closing write of the commit, at links and removals spread over it. Each kill
// is followed by a start without any server and then by one with it, the root
// checked after each: old or new whole, never a mix, and then the new one.
TEST_F(RuntimeTest, KilledThroughoutTheCommitThenStartedOfflineAndOnline) {
    if (!HaveStraceInjection()) GTEST_SKIP() << "strace with fault injection is not available here";
    // The old root is itself a hot update (1.3.0 over the package's 1.2.3), so a
    // root rebuilt from the package would show.
    Source("v0", 240, "v0", 64, 3);
    Source("v1", 240, "v1", 64, 3);
    Source("v2", 240, "v2", 64, 3);
    Prepare("v0", "1.2.3", "v1", "1.3.0");
    ASSERT_EQ(Run(), 0) << Log();
    ASSERT_TRUE(Check("1.3.0").ok());
    const std::string oldList = Slurp(Root() + "files.txt");
    fs::copy(dir / "data", dir / "baseline", fs::copy_options::recursive);
    Prepare("v0", "1.2.3", "v2", "1.4.0");
    const std::string newList = Slurp(dir / "www" / "hot" / "files.txt") + "\n";
    const std::string config = Slurp(dir / "config.json");
    const std::string missing = "file://" + (dir / "offline").string();
    auto restore = [&] {
        fs::remove_all(dir / "data");
        fs::copy(dir / "baseline", dir / "data", fs::copy_options::recursive);
    };

    // Where the run changes the disk: renames, the closing writes (each begins by
    // removing what the stage may hold under its name), links, removals. Once as
    // it runs here, once where the file system cannot exchange two names.
    struct Point {
        Call call;
        std::vector<std::string> faults;  // further strace options of the run
    };
    std::vector<Point> points;
    const std::vector<std::string> noExchange = {"-e", "inject=renameat2:error=EINVAL"};
    for (const auto& faults : {std::vector<std::string>{}, noExchange}) {
        restore();
        // (The leak checker of a sanitizer build cannot run under a tracer.)
        std::vector<std::string> strace = {"strace", "-f", "-y", "-E", "ASAN_OPTIONS=detect_leaks=0", "-o",
                                           (dir / "trace.txt").string(), "-e",
                                           "trace=rename,renameat,renameat2,linkat,unlink,unlinkat"};
        strace.insert(strace.end(), faults.begin(), faults.end());
        ASSERT_EQ(Run(4000, strace), 0) << Log();
        ASSERT_TRUE(Check("1.4.0").ok());
        std::set<std::string> otherThreads;
        std::vector<Call> found, links, removals;
        for (const auto& c : ReadTrace(dir / "trace.txt", otherThreads)) {
            if (!c.mainThread) continue;
            const bool inStage = c.text.find("tamblern.tbtmp-stage") != std::string::npos;
            if (c.name.starts_with("rename") && c.text.find("EINVAL") == std::string::npos) found.push_back(c);
            if (inStage && c.name == "unlink" &&
                (c.text.find("/files.txt\"") != std::string::npos || c.text.find("/version.txt\"") != std::string::npos))
                found.push_back(c);
            if (inStage && c.name == "linkat") links.push_back(c);
            if (inStage && c.name == "unlinkat") removals.push_back(c);
        }
        ASSERT_GE(links.size(), 150u);
        if (faults.empty()) {
            ASSERT_FALSE(removals.empty());
            for (std::size_t i : {std::size_t{0}, links.size() / 2, links.size() - 1}) found.push_back(links[i]);
            found.push_back(removals.front());
        }
        // strace counts per thread: only calls no other thread makes can be aimed at.
        std::erase_if(found, [&](const Call& c) { return otherThreads.contains(c.name); });
        for (auto& c : found) points.push_back({std::move(c), faults});
    }
    ASSERT_GE(points.size(), 9u);

    for (const auto& [p, faults] : points) {
        SCOPED_TRACE(p.text + (faults.empty() ? "" : " (no exchange)"));
        restore();
        // (An injected fault needs its call traced too.)
        std::vector<std::string> strace = {"strace", "-f", "-E", "ASAN_OPTIONS=detect_leaks=0", "-o", "/dev/null", "-e",
                                           "trace=" + p.name + (faults.empty() ? "" : ",renameat2"), "-e",
                                           "inject=" + p.name + ":signal=KILL:when=" + std::to_string(p.ordinal)};
        strace.insert(strace.end(), faults.begin(), faults.end());
        EXPECT_NE(Run(4000, strace), 0) << "the run was not killed";

        // Offline: the game starts on the old root or on the new one, whole.
        WriteFileAtomic(dir / "config.json", "{\"dynamicParamHost\":\"" + missing + "\",\"updateUrl\":\"" + missing +
                                                 "/update_control.txt\"}");
        EXPECT_EQ(Run(), 0) << Log();
        auto check = Check();
        EXPECT_TRUE(check.ok()) << check.Describe();
        // (A list an update wrote keeps the empty last line of the split body.)
        const std::string list = Slurp(Root() + "files.txt");
        if (check.version == "1.3.0") {
            EXPECT_TRUE(list == oldList) << "the old version over another list";
            EXPECT_NE(Log().find("game v1 init"), std::string::npos) << Log();
        } else {
            EXPECT_EQ(check.version, "1.4.0");
            EXPECT_TRUE(list == newList) << "the new version over another list";
            EXPECT_NE(Log().find("game v2 init"), std::string::npos) << Log();
        }

        // Online: the update completes.
        WriteFileAtomic(dir / "config.json", config);
        EXPECT_EQ(Run(), 0) << Log();
        check = Check("1.4.0");
        EXPECT_TRUE(check.ok()) << check.Describe();
        EXPECT_NE(Log().find("game v2 init"), std::string::npos) << Log();
        if (HasFailure()) break;
    }
}

// The signing tools and the runtime together: keygen, a signed publish, and a game
// that holds the public key takes the signed update and refuses a tampered one.
TEST_F(RuntimeTest, SignedUpdatesFromKeygenToTheGame) {
    ASSERT_EQ(Tool({"keygen", (dir / "key").string()}), 0);
    EXPECT_EQ(Tool({"keygen", (dir / "key").string()}), 1) << "a key is never overwritten";
    Source("v1", 4, "v1");
    Source("v2", 4, "v2");
    Prepare("v1", "1.2.3", "v1", "1.2.3");
    ASSERT_EQ(Run(), 0);
    ASSERT_EQ(Tool({"publish", (dir / "v2").string(), (dir / "www" / "hot").string(), "--version", "1.3.0",
                    "--base-url", server.url("/hot"), "--sign", (dir / "key").string()}), 0);
    for (const char* name : {"update_control.txt", "update_control.txt.sig"})
        fs::copy_file(dir / "www" / "hot" / name, dir / "www" / name, fs::copy_options::overwrite_existing);
    std::string config = Slurp(dir / "config.json");
    config.insert(config.rfind('}'), ",\"updatePublicKey\":\"" + (dir / "key.pub").string() + "\"");
    WriteFileAtomic(dir / "config.json", config);

    // A file changed after signing: its list no longer matches the signed digest.
    const std::string list = Slurp(dir / "www" / "hot" / "files.txt");
    WriteFileAtomic(dir / "www" / "hot" / "files.txt", list + "extra.bin|" + std::string(32, '0') + "|1\n");
    ASSERT_EQ(Run(), 0) << Log();
    EXPECT_NE(Log().find("does not match the key"), std::string::npos) << Log();
    EXPECT_NE(Log().find("game v1 init"), std::string::npos);
    EXPECT_TRUE(Check("1.2.3").ok());

    WriteFileAtomic(dir / "www" / "hot" / "files.txt", list);
    ASSERT_EQ(Run(), 0) << Log();
    EXPECT_NE(Log().find("game v2 init"), std::string::npos) << Log();
    const auto check = Check("1.3.0");
    EXPECT_TRUE(check.ok()) << check.Describe();
}

// The data folder on a small tmpfs: a new package too large to extract, then an
// update too large to download. Each run reports the failure and the previous
// root stays whole.
TEST_F(RuntimeTest, FullDiskKeepsThePreviousRoot) {
    fs::create_directories(dir / "data");
    if (::system(("mount -t tmpfs -o size=1m tmpfs " + (dir / "data").string() + " 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here";
    struct Unmount {
        fs::path p;
        ~Unmount() { (void)::system(("umount " + p.string() + " 2>/dev/null").c_str()); }
    } unmount{dir / "data"};

    Source("v1", 4, "v1");
    Prepare("v1", "1.2.3", "v1", "1.2.3");
    ASSERT_EQ(Run(600), 0) << Log();
    ASSERT_TRUE(Check("1.2.3").ok());

    // A new application version whose package does not fit.
    Source("big", 1, "v9", 3 * 1024 * 1024);
    ASSERT_EQ(Tool({"publish", (dir / "big").string(), (dir / "pkg").string(), "--version", "1.9.0", "--package"}), 0);
    WriteFileAtomic(dir / "config.json",
                    "{\"dynamicParamHost\":\"" + server.url() + "\",\"updateUrl\":\"" +
                        server.url("/update_control.txt") + "\",\"requestTimeoutSeconds\":3,\"appVersion\":\"2.0.0\"}");
    ASSERT_EQ(Run(600), 0) << Log();
    EXPECT_NE(Log().find("extraction failed, the previous files stay"), std::string::npos) << Log();
    EXPECT_NE(Log().find("No space left on device"), std::string::npos);
    auto check = Check("1.2.3");
    EXPECT_TRUE(check.ok()) << check.Describe();
    EXPECT_NE(Log().find("game v1 init"), std::string::npos) << "the game still starts on what it has";

    // An update that does not fit: refused before anything is downloaded.
    Prepare("v1", "1.2.3", "big", "1.3.0");
    ASSERT_EQ(Run(600), 0) << Log();
    EXPECT_NE(Log().find("not enough free space for the update: "), std::string::npos) << Log();
    check = Check("1.2.3");
    EXPECT_TRUE(Damage(check).empty()) << check.Describe();
}

// A large file, the run killed at random points of its download (a fixed seed):
// after each kill the old root is whole, and each next run continues the file
// from what the killed one kept, so about the file's size travels in all.
TEST_F(RuntimeTest, KilledAtRandomPointsOfALargeFileThenResumed) {
    Source("v1", 3, "v1");
    Source("v2", 3, "v2");
    constexpr std::int64_t kBig = 8 << 20;
    std::string big(kBig, '\0');
    std::mt19937 bytes(7);
    for (auto& b : big) b = static_cast<char>(bytes());
    WriteFileAtomic(dir / "v2" / "res" / "big.bin", big);
    Prepare("v1", "1.2.3", "v1", "1.2.3");
    ASSERT_EQ(Run(), 0) << Log();
    Prepare("v1", "1.2.3", "v2", "1.3.0", "/ranged");
    serving.pause = std::chrono::milliseconds(2);  // before each 64 KB: a quarter second for the file

    std::mt19937 random(21);
    std::vector<std::int64_t> points;
    for (int i = 0; i < 3; ++i) points.push_back(std::uniform_int_distribution<std::int64_t>(kBig / 10, kBig - kBig / 10)(random));
    std::sort(points.begin(), points.end());
    for (const std::int64_t point : points) {
        SCOPED_TRACE("killed at byte " + std::to_string(point));
        Child c = Start();
        ASSERT_TRUE(KillWhen(c, [&] { return KeptBytes() >= point; })) << "the download ended first\n" << Log();
        const auto killed = Check("1.2.3");
        EXPECT_TRUE(Damage(killed).empty()) << killed.Describe();
    }
    const std::int64_t sentBeforeLastRun = serving.sent;
    ASSERT_EQ(Run(), 0) << Log();
    const auto check = Check("1.3.0");
    EXPECT_TRUE(check.ok()) << check.Describe();
    EXPECT_NE(Log().find("game v2 init"), std::string::npos) << Log();
    EXPECT_EQ(serving.rangeAnswers, 3) << "every run after a kill continued the file";
    // The last run sends only what the killed runs had not kept. (What a kill loses on
    // its way, in socket buffers, depends on the machine's speed: the test does not
    // count it.)
    EXPECT_LE(serving.sent - sentBeforeLastRun, kBig - points.back()) << "starting over would send " << kBig;
    EXPECT_FALSE(fs::exists(Downloads()) && !fs::is_empty(Downloads())) << "the commit ends what was kept";
}

// Many files, the run killed after a random number of them arrived (a fixed
// seed): the old root is whole after each kill, and no file that arrived whole in
// a killed run travels again.
TEST_F(RuntimeTest, KilledAtRandomPointsOfAManyFileUpdateThenResumed) {
    constexpr int kFiles = 60;
    constexpr std::size_t kSize = 16 * 1024;
    Source("v1", kFiles, "v1", kSize);
    Source("v2", kFiles, "v2", kSize);
    // Each of its own content: files of the same content travel once anyway.
    for (int i = 0; i < kFiles; ++i)
        WriteFileAtomic(dir / "v2" / "res" / std::to_string(i % 7) / ("f" + std::to_string(i) + ".bin"),
                        std::string(kSize, 'v') + std::to_string(1000 + i));
    Prepare("v1", "1.2.3", "v1", "1.2.3");
    ASSERT_EQ(Run(), 0) << Log();
    Prepare("v1", "1.2.3", "v2", "1.3.0", "/ranged");
    serving.chunkBytes = 4096;
    serving.pause = std::chrono::milliseconds(3);  // about 12 ms a file

    std::mt19937 random(12);
    std::vector<int> points;
    for (int i = 0; i < 3; ++i) points.push_back(std::uniform_int_distribution<int>(5, kFiles - 5)(random));
    std::sort(points.begin(), points.end());
    for (const int point : points) {
        SCOPED_TRACE("killed after " + std::to_string(point) + " files");
        Child c = Start();
        ASSERT_TRUE(KillWhen(c, [&] { return serving.whole >= point; })) << "the download ended first\n" << Log();
        const auto killed = Check("1.2.3");
        EXPECT_TRUE(Damage(killed).empty()) << killed.Describe();
    }
    ASSERT_EQ(Run(), 0) << Log();
    const auto check = Check("1.3.0");
    EXPECT_TRUE(check.ok()) << check.Describe();
    EXPECT_NE(Log().find("game v2 init"), std::string::npos) << Log();
    std::map<std::string, int> asked;
    for (const auto& r : server.requests())
        if (r.starts_with("/ranged/res/")) ++asked[r];
    EXPECT_EQ(asked.size(), static_cast<std::size_t>(kFiles));
    for (const auto& [path, n] : asked) EXPECT_LE(n, 2) << path << ": asked for again after it arrived";
    // Each kill may cost what was in flight, never the files before it.
    const auto listed = static_cast<std::int64_t>(kFiles * (kSize + 4));
    EXPECT_LE(serving.sent, listed + 3 * static_cast<std::int64_t>(kSize));
    EXPECT_FALSE(fs::exists(Downloads()) && !fs::is_empty(Downloads())) << "the commit ends what was kept";
}

} // namespace
