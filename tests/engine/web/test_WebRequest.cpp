/*
 * Runs web requests against a loopback HTTP server and local files, and checks the outcome, body,
 * saved file and digest of each. SetUp registers one route per server behavior (plain answers,
 * errors, redirects, cut, stalled or range-ignoring bodies) before the server starts. A test fills
 * its options through Opt, starts the request with Get, and usually passes it through Done to wait
 * for the end. Handler threads share the gate and the FileServing counters with the test, so
 * TearDown opens the gate before it stops the server. The last two tests also run an engine with
 * web pacing, where the frame in which a request reads as done matters.
 */
#include "engine/web/WebRequest.h"
#include "engine/loop/Engine.h"
#include "engine/web/WebPacing.h"
#include "tests/engine/web/LoopbackServer.h"

#include <gtest/gtest.h>
#include <nettle/md5.h>

#include <fstream>
#include <thread>

#include <sys/stat.h>

namespace fs = std::filesystem;
using tb::WebRequest;
using tb::WebRequestOptions;

namespace {

// Lets a test change a few fields inside the Get call: the callable gets default options by
// reference, and the result is returned by value.
template <class F>
WebRequestOptions Opt(F&& set) {
    WebRequestOptions o;
    set(o);
    return o;
}

// Keeps a handler busy until the test ends, without blocking the server's stop.
struct Gate {
    // Atomic because the test thread sets it while handler threads poll it.
    std::atomic<bool> open{false};
    void Hold() const {
        // Gives up after 1000 waits of 5 ms, about 5 s, so a gate left shut delays the server's
        // stop but cannot hang it.
        for (int i = 0; i < 1000 && !open; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
};

class WebRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep tests that run at the same time out of each other's
        // files. Process ids come round again, hence the removal of an old folder of the same
        // name.
        dir = fs::temp_directory_path() / ("tb_web_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        auto& s = server.server();
        s.Get("/ok", [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
        s.Get("/404", [](const httplib::Request&, httplib::Response& res) { res.status = 404; res.set_content("gone", "text/plain"); });
        s.Get("/500", [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
        s.Get("/moved", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/ok"); });
        s.Get("/to-file", [this](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file://" + (dir / "secret").string());
        });
        s.Get("/big", [](const httplib::Request&, httplib::Response& res) { res.set_content(std::string(1000, 'x'), "text/plain"); });
        // A chunked answer carries no length, so its 3 * 400 = 1200 bytes can only be counted as
        // they arrive, while /big announces its 1000 up front.
        s.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
                std::string part(400, 'y');
                for (int i = 0; i < 3; ++i) sink.write(part.data(), part.size());
                sink.done();
                return true;
            });
        });
        s.Get("/short", [](const httplib::Request&, httplib::Response& res) {
            // Promises 1000 bytes, sends 100, then hangs up.
            res.set_content_provider(1000, "text/plain", [](size_t offset, size_t, httplib::DataSink& sink) {
                // The provider is called again at offset 100. Returning false there makes httplib
                // drop the connection with 900 bytes still owed.
                if (offset > 0) return false;
                std::string part(100, 'z');
                sink.write(part.data(), part.size());
                return true;
            });
        });
        // Nothing is sent while the gate holds, not even headers, since httplib writes the answer
        // after the handler returns.
        s.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            gate.Hold();
            res.set_content("late", "text/plain");
        });
        s.Get("/trickle", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [this](size_t offset, httplib::DataSink& sink) {
                // The headers and one byte go out at once, then the second call holds. A client
                // sees an answer that has begun but makes no progress.
                if (offset == 0) sink.write("a", 1);
                else gate.Hold(), sink.done();
                return true;
            });
        });
        // A file for resuming: answered whole, in ranges, with ranges ignored, cut
        // short, with a range other than the one asked for, or refusing ranges.
        for (int i = 0; i < 1000; ++i) whole += static_cast<char>(i * 7 % 251);
        // The pattern repeats only every 251 bytes, so a part joined at the wrong place shows:
        // byte 400 is 2800 % 251 = 39, while byte 0 is 0.
        std::ofstream(dir / "whole.bin", std::ios::binary) << whole;
        s.Get("/file", [this](const httplib::Request& req, httplib::Response& res) { tb::test::ServeFile(req, res, dir / "whole.bin", serving); });
        s.Get("/file-noranges", [this](const httplib::Request& req, httplib::Response& res) {
            tb::test::ServeFile(req, res, dir / "whole.bin", ignoring);
        });
        s.Get("/file-cut", [this](const httplib::Request& req, httplib::Response& res) { tb::test::ServeFile(req, res, dir / "whole.bin", cutting); });
        // Claims partial content but starts at byte 0 whatever was asked for. Appending this body
        // to a kept part would spoil the file, so the client has to compare Content-Range with its
        // request.
        s.Get("/wrong-range", [this](const httplib::Request& req, httplib::Response& res) {
            const_cast<httplib::Request&>(req).ranges.clear();
            res.status = 206;
            res.set_header("Content-Range", "bytes 0-999/1000");
            res.set_content(whole, "application/octet-stream");
        });
        // Refuses only requests with a Range header. A client that asks again without one gets the
        // whole file.
        s.Get("/416", [this](const httplib::Request& req, httplib::Response& res) {
            if (req.has_header("Range")) res.status = 416;
            else tb::test::ServeFile(req, res, dir / "whole.bin", serving);
        });
        s.Get("/busy", [](const httplib::Request& req, httplib::Response& res) {
            // Without its ranges the request is no longer a partial one to httplib, so the 503
            // goes out with its full text.
            const_cast<httplib::Request&>(req).ranges.clear();
            res.status = 503;
            res.set_content("busy, try again later", "text/plain");
        });
        // These two fields are not atomic and handler threads read them, so they are set before
        // the server starts.
        cutting.cutAfter = 300;
        ignoring.ranges = false;
        server.Start();
    }
    void TearDown() override {
        // Stopping the server waits for its running handlers, so those held at the gate are let go
        // first. The folder goes last because handlers may still be reading from it.
        gate.open = true;
        server.Stop();
        fs::remove_all(dir);
    }
    // Waits up to 20 s and hands the request back, so it can wrap a Get call. A timeout is
    // recorded as a failure but does not end the test.
    static std::shared_ptr<WebRequest> Done(std::shared_ptr<WebRequest> r) {
        EXPECT_TRUE(r->WaitBlocking(20)) << r->url();
        return r;
    }

    fs::path dir;
    std::string whole;
    // One set of counters per kind of route, so a test can tell which route sent how many bytes.
    tb::test::FileServing serving, ignoring, cutting;
    Gate gate;
    // Declared last and so destroyed first: its destructor stops the server while the gate,
    // counters and path its handlers use still exist.
    tb::test::LoopbackServer server;
};

TEST_F(WebRequestTest, OutcomesOfHttpRequests) {
    struct Case { std::string path; std::string error; std::string body; long code; };
    // A redirect reports the code of its final answer. An HTTP error keeps the server's body next
    // to the error text, as "gone" shows for the 404.
    const Case cases[] = {
        {"/ok", "", "hello", 200},
        {"/moved", "", "hello", 200},
        {"/404", "HTTP error 404", "gone", 404},
        {"/500", "HTTP error 500", "", 500},
        {"/short", "", "", 200},  // error text comes from the library; checked below
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto r = Done(WebRequest::Get(server.url(c.path), Opt([&](WebRequestOptions& o) { o.timeoutSeconds = 10; })));
        EXPECT_EQ(r->responseCode(), c.code);
        // The code is 200 here because the headers arrived intact before the body broke off.
        if (c.path == "/short") {
            EXPECT_FALSE(r->error().empty()) << "a body cut short must be an error";
            continue;
        }
        EXPECT_EQ(r->error(), c.error);
        EXPECT_EQ(r->text(), c.body);
    }
}

TEST_F(WebRequestTest, NetworkFailuresAreErrors) {
    const std::string urls[] = {
        "http://127.0.0.1:" + std::to_string(tb::test::ClosedPort()) + "/x",
        "ftp://127.0.0.1/x",       // not one of ours
        "not a url at all",
        server.url("/to-file"),    // a server may not send us onto the local disk
    };
    // The redirect's target really exists, so a client that followed it would succeed and return
    // "local" instead of failing for lack of a file.
    std::ofstream(dir / "secret") << "local";
    for (const auto& u : urls) {
        SCOPED_TRACE(u);
        auto r = Done(WebRequest::Get(u, Opt([&](WebRequestOptions& o) { o.timeoutSeconds = 5; })));
        EXPECT_FALSE(r->error().empty());
        EXPECT_NE(r->text(), "local");
    }
}

TEST_F(WebRequestTest, TimeOutAndStallGiveUp) {
    // Both requests start before either is waited for, so their delays overlap. This one gets no
    // answer at all within 0.3 s. The next receives one byte and then stays below 100 bytes a
    // second for a whole second.
    auto timeout = WebRequest::Get(server.url("/stall"), Opt([&](WebRequestOptions& o) { o.timeoutSeconds = 0.3; }));
    auto stall = WebRequest::Get(server.url("/trickle"), Opt([&](WebRequestOptions& o) { o.lowSpeedBytesPerSecond = 100; o.lowSpeedSeconds = 1; }));
    Done(timeout);
    Done(stall);
    EXPECT_NE(timeout->error().find("timed out"), std::string::npos) << timeout->error();
    EXPECT_FALSE(stall->error().empty());
}

TEST_F(WebRequestTest, SizeCapRefusesLargerBodies) {
    // One path for each way to notice the excess: from the announced length, or by counting a
    // chunked body.
    for (const char* path : {"/big", "/big-chunked"}) {
        SCOPED_TRACE(path);
        auto capped = Done(WebRequest::Get(server.url(path), Opt([&](WebRequestOptions& o) { o.maxBytes = 100; })));
        EXPECT_EQ(capped->error(), "response larger than 100 bytes");
        // 1200 is exactly the size of the chunked body, so the limit itself is still allowed.
        auto enough = Done(WebRequest::Get(server.url(path), Opt([&](WebRequestOptions& o) { o.maxBytes = 1200; })));
        EXPECT_EQ(enough->error(), "");
        EXPECT_GE(enough->text().size(), 1000u);
    }
}

TEST_F(WebRequestTest, FileAddresses) {
    // The explicit length of 7 keeps the zero byte and what follows it. A body handled as a C
    // string would end after "one".
    std::ofstream(dir / "a.txt", std::ios::binary) << std::string("one\0two", 7);
    auto ok = Done(WebRequest::Get("file://" + (dir / "a.txt").string()));
    EXPECT_EQ(ok->error(), "");
    EXPECT_EQ(ok->text(), std::string("one\0two", 7));
    auto missing = Done(WebRequest::Get("file://" + (dir / "none.txt").string()));
    EXPECT_FALSE(missing->error().empty());
}

TEST_F(WebRequestTest, SavesToFileWithDigestAndRemovesItOnFailure) {
    const auto target = dir / "body.bin";
    auto ok = Done(WebRequest::Get(server.url("/big"), Opt([&](WebRequestOptions& o) { o.saveTo = target; o.computeMd5 = true; })));
    ASSERT_EQ(ok->error(), "");
    // A body saved to a file is not held in memory as well.
    EXPECT_TRUE(ok->text().empty());
    EXPECT_EQ(fs::file_size(target), 1000u);
    std::uint8_t d[MD5_DIGEST_SIZE];
    md5_ctx ctx;
    md5_init(&ctx);
    const std::string x(1000, 'x');
    md5_update(&ctx, x.size(), reinterpret_cast<const std::uint8_t*>(x.data()));
    md5_digest(&ctx, sizeof d, d);
    // 16 bytes at two digits each plus the terminator. Each snprintf writes its own terminator,
    // which the next one overwrites.
    char hex[33];
    for (int i = 0; i < 16; ++i) std::snprintf(hex + 2 * i, 3, "%02x", d[i]);
    EXPECT_EQ(ok->md5Hex(), hex);

    // Without keepPartial a failed request leaves no file, whether the server sent an error page
    // or only part of the body.
    for (const char* path : {"/404", "/short"}) {
        auto bad = Done(WebRequest::Get(server.url(path), Opt([&](WebRequestOptions& o) { o.saveTo = dir / "bad.bin"; })));
        EXPECT_FALSE(bad->error().empty());
        EXPECT_FALSE(fs::exists(dir / "bad.bin")) << path;
    }
    // Missing parent folders are not created, so opening the file fails even though the server
    // would answer well.
    auto unwritable = Done(WebRequest::Get(server.url("/ok"), Opt([&](WebRequestOptions& o) { o.saveTo = dir / "no" / "such" / "f"; })));
    EXPECT_NE(unwritable->error().find("cannot write"), std::string::npos);
}

// Computes the digest apart from the request, as 32 lowercase hex digits, the form md5Hex()
// returns.
std::string Md5Hex(std::string_view bytes) {
    md5_ctx ctx;
    md5_init(&ctx);
    md5_update(&ctx, bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()));
    std::uint8_t d[MD5_DIGEST_SIZE];
    md5_digest(&ctx, sizeof d, d);
    char hex[33];
    for (int i = 0; i < 16; ++i) std::snprintf(hex + 2 * i, 3, "%02x", d[i]);
    return hex;
}

// Reads the bytes unchanged. A file that cannot be opened gives an empty string.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A kept file of 400 good bytes and a tail a killed run may have left (never trusted).
TEST_F(WebRequestTest, ResumesAKeptFileFromItsLengthOrStartsItAgain) {
    struct Case {
        std::string url;
        bool ok;
        std::int64_t resumedFrom;
        std::size_t fileHolds;  // of `whole`, from its start
    };
    // The whole file again when the range is ignored, refused or another one;
    // a local address reads whole; an error page never goes into the file.
    const Case cases[] = {
        {server.url("/file"), true, 400, 1000},
        {server.url("/file-noranges"), true, 0, 1000},
        {server.url("/416"), true, 0, 1000},
        {server.url("/wrong-range"), true, 0, 1000},
        {"file://" + (dir / "whole.bin").string(), true, 0, 1000},
        {server.url("/busy"), false, 0, 400},
    };
    const fs::path kept = dir / "kept.part";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // Every case starts from the same 409 bytes, 400 good ones and a 9-byte tail. Resuming
        // from 400 must cut the tail off before anything is appended.
        std::ofstream(kept, std::ios::binary | std::ios::trunc) << whole.substr(0, 400) << "torn tail";
        auto r = Done(WebRequest::Get(c.url, Opt([&](WebRequestOptions& o) {
            o.saveTo = kept;
            o.resumeFrom = 400;
            // Needed for /busy: the failed request must leave the 400 good bytes in place, without
            // the tail and without the error text.
            o.keepPartial = true;
            o.computeMd5 = true;
        })));
        EXPECT_EQ(r->error().empty(), c.ok) << r->error();
        EXPECT_EQ(r->resumedFrom(), c.resumedFrom);
        EXPECT_EQ(ReadAll(kept), whole.substr(0, c.fileHolds));
        if (c.ok) {
            EXPECT_EQ(r->md5Hex(), Md5Hex(whole)) << "the digest covers the whole file";
            // What was kept and what was received add up to the whole file: 400 + 600 when
            // resumed, 0 + 1000 when started again.
            EXPECT_EQ(r->resumedFrom() + r->bytesReceived(), 1000);
        }
    }
    EXPECT_EQ(serving.sent, 600 + 1000) << "only the missing part travels (and the 416's whole file)";
    // Only /file counts here. The 416 is sent before ServeFile is reached, and the repeated
    // request carries no Range header.
    EXPECT_EQ(serving.rangeAnswers, 1);
    EXPECT_EQ(ignoring.sent, 1000);
}

TEST_F(WebRequestTest, ACutConnectionKeepsWhatArrivedForTheNextAttempt) {
    const fs::path kept = dir / "kept.part";
    // The server hangs up after 300 of 1000 bytes. The request fails, but keepPartial leaves those
    // 300 in the file.
    auto cut = Done(WebRequest::Get(server.url("/file-cut"), Opt([&](WebRequestOptions& o) {
        o.saveTo = kept;
        o.keepPartial = true;
    })));
    EXPECT_FALSE(cut->error().empty());
    EXPECT_EQ(ReadAll(kept), whole.substr(0, 300));
    EXPECT_EQ(cutting.rangeAnswers, 0) << "nothing kept, no range asked for";

    auto rest = Done(WebRequest::Get(server.url("/file"), Opt([&](WebRequestOptions& o) {
        o.saveTo = kept;
        // The caller passes on the kept length itself. The remaining 700 bytes are fetched, and
        // the digest also has to take in the 300 already on disk.
        o.resumeFrom = 300;
        o.keepPartial = true;
        o.computeMd5 = true;
    })));
    ASSERT_EQ(rest->error(), "");
    EXPECT_EQ(ReadAll(kept), whole);
    EXPECT_EQ(rest->md5Hex(), Md5Hex(whole));
    EXPECT_EQ(serving.sent, 700);
}

TEST_F(WebRequestTest, ReleaseCancelsInFlight) {
    auto r = WebRequest::Get(server.url("/stall"), Opt([&](WebRequestOptions& o) { o.saveTo = dir / "partial"; }));
    EXPECT_FALSE(r->isDone());
    r->Release();
    // Release takes effect for the caller at once, with no wait for the transfer to wind down.
    EXPECT_TRUE(r->isDone());
    EXPECT_EQ(r->error(), "request released");
    EXPECT_TRUE(r->text().empty());
    gate.open = true;
    // The worker goes on serving others.
    auto next = Done(WebRequest::Get(server.url("/ok")));
    EXPECT_EQ(next->text(), "hello");
    // The file is removed some time after Release returns, so this polls for up to 200 * 5 ms = 1
    // s.
    for (int i = 0; i < 200 && fs::exists(dir / "partial"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(fs::exists(dir / "partial"));
}

// Cancel keeps the request: it reads as done only once its file is gone, so the
// same file can be written again at once.
TEST_F(WebRequestTest, CancelIsDoneOnceTheFileIsLetGo) {
    auto r = WebRequest::Get(server.url("/trickle"), Opt([&](WebRequestOptions& o) { o.saveTo = dir / "partial"; }));
    // Waits until the transfer is under way, so that Cancel meets a request that has already
    // received data. The handler sends a single byte and then holds, which makes the count exactly
    // 1.
    for (int i = 0; i < 2000 && r->bytesReceived() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(r->bytesReceived(), 1);
    r->Cancel();
    Done(r);
    EXPECT_EQ(r->error(), "request released");
    // Checked without polling, unlike after Release: once the wait ends, the file must already be
    // gone.
    EXPECT_FALSE(fs::exists(dir / "partial"));
    r->Cancel();  // once done, nothing more happens
    EXPECT_EQ(r->error(), "request released");
}

TEST_F(WebRequestTest, ManyAtOnce) {
    std::vector<std::shared_ptr<WebRequest>> rs;
    // All 40 are started before the first wait. Odd ones ask for /ok and even ones for /404, so an
    // answer handed to the wrong request would show up.
    for (int i = 0; i < 40; ++i) rs.push_back(WebRequest::Get(server.url(i % 2 ? "/ok" : "/404")));
    for (int i = 0; i < 40; ++i) {
        Done(rs[i]);
        EXPECT_EQ(rs[i]->error().empty(), i % 2 == 1);
    }
}

} // namespace

// In a fixed-step run a request reads as done from the frame after the one that
// started it: a local read started after the frame's last hook (as an end-of-frame
// routine does) is done when the next frame polls, however long it takes (here a
// pipe whose writer comes late), and one that ended at once waits for that frame too.
TEST_F(WebRequestTest, FixedStepFramesSeeLocalReadsStartedLateInTheFrameBefore) {
    // Opening a pipe for reading blocks until a writer opens it, which makes the length of this
    // local read controllable.
    const fs::path pipe = dir / "late.pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    tb::EngineOptions options;
    // A step far shorter than the writer's 200 ms: frame 2 would poll much too early if it did not
    // wait for the read.
    options.fixedFrameTime = 0.0001;
    tb::Engine engine(options);
    ASSERT_NE(tb::InstallWebPacing(engine), 0);
    std::shared_ptr<WebRequest> r;
    int seenInFrame = 0, frame = 0;
    // Counts frames and records the first one in which the pipe read shows as done; 0 means not
    // seen yet.
    engine.AddFrameHook(tb::FramePhase::Update, [&] {
        ++frame;
        if (r && seenInFrame == 0 && r->isDone()) seenInFrame = frame;
    });
    // Started once, at the end of frame 1, so that frame's own poll has already passed.
    engine.AddFrameHook(tb::FramePhase::EndOfFrame, [&] {
        if (frame == 1) r = WebRequest::Get("file://" + pipe.string());
    }, 2000);
    // The data has to come from another thread, because the main one is blocked inside Tick while
    // the frame waits for the read.
    std::thread writer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        std::ofstream(pipe, std::ios::binary) << "late";
    });
    // A read that has ended within its own frame still reads as not done there.
    std::ofstream(dir / "quick.txt") << "quick";
    std::shared_ptr<WebRequest> quick;
    // Starts as true so that the check at the end fails if the hook never ran.
    bool doneInItsFrame = true;
    engine.AddFrameHook(tb::FramePhase::Update, [&] {
        if (frame != 1) return;
        quick = WebRequest::Get("file://" + (dir / "quick.txt").string());
        // The wait reports that the read has ended, while isDone() must still say no within this
        // frame.
        ASSERT_TRUE(quick->WaitBlocking(10));
        doneInItsFrame = quick->isDone();
    }, 10);
    // Frame 1 starts the reads and frame 2 should see them. The third makes a late sighting show
    // up as 3 rather than as never.
    for (int i = 0; i < 3; ++i) engine.Tick();
    // Joined before the next ASSERT, which may return early: destroying a thread that is still
    // joinable ends the program.
    writer.join();
    ASSERT_TRUE(r);
    EXPECT_EQ(seenInFrame, 2);
    EXPECT_EQ(r->text(), "late");
    EXPECT_FALSE(doneInItsFrame);
    EXPECT_TRUE(quick->isDone());
    EXPECT_EQ(quick->text(), "quick");
}

// In a fixed-step run a local read started between frames is done when the next frame
// polls, however short the step: the same frame sees it in every run.
TEST_F(WebRequestTest, FixedStepFramesWaitForLocalReadsBeforeTheyPoll) {
    // Reading and digesting 8 MiB takes far longer than the 0.0001 s step, so the read is done
    // after one Tick only if the frame waits for it.
    const std::string body(8 << 20, 'x');
    std::ofstream(dir / "big.bin", std::ios::binary) << body;
    tb::EngineOptions options;
    options.fixedFrameTime = 0.0001;
    tb::Engine engine(options);
    ASSERT_NE(tb::InstallWebPacing(engine), 0);
    // Repeated because a single read might win the race by luck.
    for (int i = 0; i < 5; ++i) {
        auto r = WebRequest::Get("file://" + (dir / "big.bin").string(), Opt([](auto& o) { o.computeMd5 = true; }));
        engine.Tick();
        ASSERT_TRUE(r->isDone()) << "read " << i;
        EXPECT_EQ(r->text().size(), body.size());
    }
}
