/*
 * Exercises the save-file manager and the download queue on the fixture's temporary folders and
 * HTTP server. Results are judged from outside: files on disk, the text of emitted events and the
 * requests the server saw. Downloads advance while frames are stepped, so a test queues addresses,
 * steps until a condition holds and then compares. The last test needs no fixture and checks layer
 * changes on a small node chain.
 */
#include "src/io/CDownloadManager.h"
#include "src/io/CIOManager.h"
#include "tests/src/boot/BootFixture.h"

namespace {

using namespace tb;
using namespace tb::test;

class IoManagerTest : public BootFixture {
protected:
    void RegisterHandlers(httplib::Server& s) override {
        // An explicit 404 makes the download fail while the server itself stays reachable.
        s.Get("/dl/missing.bin", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    }
    // Other parts of the program may add to the same event list, so the download events are picked
    // out by prefix, in their original order.
    std::vector<std::string> DownloadEvents() const {
        std::vector<std::string> out;
        for (const auto& e : events)
            if (e.rfind("download;", 0) == 0) out.push_back(e);
        return out;
    }
};

TEST_F(IoManagerTest, SavedFilesReadBackAndSurviveAFailedSave) {
    auto* io = CIOManager::Instance();
    EXPECT_EQ(io->node()->name(), "CIOMgr");
    EXPECT_EQ(io->node()->parent()->name(), "MgrRoot");
    const std::string folder = (base / "persistent" / "data").string();
    io->SaveFile("progress \xe4\xb8\xad", folder, "save.dat");
    EXPECT_EQ(ReadFile(folder + "/save.dat"), CUtility::String2Bytes("progress \xe4\xb8\xad"));
    io->SaveFile("v2", folder, "save.dat");
    EXPECT_EQ(io->ReadFile(folder + "/save.dat"), "v2");
    // Two saves to one path share a single open entry.
    EXPECT_EQ(io->openCount(), 1u);
    // A path not kept open reads through CUtility.
    CUtility::SaveFile("other", folder, "other.dat");
    EXPECT_EQ(io->ReadFile(folder + "/other.dat"), "other");
    EXPECT_EQ(io->ReadFile(folder + "/none.dat"), "");

    // A save that cannot be written keeps the previous save, on disk and in memory.
    io->ClearAllStreaming();
    EXPECT_EQ(io->openCount(), 0u);
    // A non-empty folder takes the place of the target file, so neither writing nor renaming onto
    // that path can succeed.
    fs::create_directories(folder + "/blocked.dat/inside");
    EXPECT_ANY_THROW(io->SaveFile("lost?", folder, "blocked.dat"));
    EXPECT_EQ(io->ReadFile(folder + "/save.dat"), "v2");
    for (const auto& e : fs::directory_iterator(folder))
        EXPECT_FALSE(IsAtomicTemporaryName(e.path().filename().string())) << e.path();
}

TEST_F(IoManagerTest, QueuedDownloadsWithEventsAndRetries) {
    Serve("dl/a.bin", "AAAA");
    Serve("dl/b.bin", "BBBB");
    auto* dm = CDownloadManager::Instance();
    EXPECT_EQ(dm->node()->name(), "~CDownloadManager");
    dm->AddDownloadInfo(server.url("/dl/a.bin"));
    dm->AddDownloadInfo(server.url("/dl/b.bin"));
    // The first address left the queue as soon as it was added, so just the second one waits.
    EXPECT_EQ(dm->queue().size(), 1u) << "one download at a time";
    ASSERT_TRUE(StepUntil([&] { return fs::exists(root() + "b.bin"); }));
    EXPECT_EQ(ReadFile(root() + "a.bin"), "AAAA");
    const auto ev = DownloadEvents();
    ASSERT_GE(ev.size(), 3u);
    // Compared as exact text, including the trailing comma before the brace. The start event has
    // the fixed time "0"; the success event carries a varying time, so below only the text around
    // it is compared.
    EXPECT_EQ(ev[0], "download;{\"operation_type\":\"1\",\"desc\":\"开始下载\",\"time\":\"0\",\"name\":\"" +
                         server.url("/dl/a.bin") + "\",}");
    const std::string okPrefix = "download;{\"operation_type\":\"2\",\"desc\":\"下载成功\",\"time\":\"";
    EXPECT_EQ(ev[1].rfind(okPrefix, 0), 0u) << ev[1];
    EXPECT_TRUE(ev[1].ends_with("\",\"name\":\"" + server.url("/dl/a.bin") + "\",}")) << ev[1];

    // Already there: skipped without any event or request.
    StepUntil([&] { return !dm->isDownloading() && dm->queue().empty(); });
    // Extra frames let anything still pending from the first two downloads arrive before the lists
    // are cleared, or it would be counted below.
    StepFrames(70);
    events.clear();
    server.clearRequests();
    dm->AddDownloadInfo(server.url("/dl/a.bin"));
    StepFrames(5);
    EXPECT_TRUE(DownloadEvents().empty());
    EXPECT_TRUE(server.requests().empty());

    // A failing address is tried three times, then dropped.
    dm->AddDownloadInfo(server.url("/dl/missing.bin"));
    // Three attempts with a start and a failure event each make six. Waiting for the idle state
    // too makes sure the address has been dropped.
    ASSERT_TRUE(StepUntil([&] { return DownloadEvents().size() >= 6 && !dm->isDownloading() && dm->queue().empty(); }));
    // Enough further frames for an unwanted fourth attempt to show up in the count.
    StepFrames(130);
    const auto failures = DownloadEvents();
    ASSERT_EQ(failures.size(), 6u);
    for (std::size_t i = 0; i < 6; i += 2) {
        EXPECT_NE(failures[i].find("开始下载"), std::string::npos);
        // A failure has operation_type 1 just like a start, so the desc text is what tells them
        // apart.
        EXPECT_EQ(failures[i + 1].rfind("download;{\"operation_type\":\"1\",\"desc\":\"失败下载\",\"time\":\"", 0), 0u);
    }
    EXPECT_FALSE(fs::exists(root() + "missing.bin"));
    for (const auto& e : fs::directory_iterator(root()))
        EXPECT_FALSE(IsAtomicTemporaryName(e.path().filename().string())) << e.path();
}

TEST_F(IoManagerTest, AddressesWithoutAFileNameAreRefused) {
    auto* dm = CDownloadManager::Instance();
    // The last path segment is empty, a dot name or contains backslashes, so no usable file name
    // can be taken from it. The refusal comes at once, before any event or request.
    for (const std::string tail : {"/", "/.", "/..", "/dl/..", "/a\\..\\b"}) {
        dm->AddDownloadInfo(server.url(tail));
        EXPECT_FALSE(dm->isDownloading()) << tail;
    }
    StepFrames(3);
    EXPECT_TRUE(DownloadEvents().empty());
    EXPECT_TRUE(server.requests().empty());
}

TEST(CUtilityScene, SetObjectLayerDepthFirst) {
    Engine engine;
    Node* a = Node::Create("a");
    Node* b = Node::Create("b", a);
    Node* c = Node::Create("c", b);
    // Without the recursive flag the children keep their layer; with it, below, the change also
    // reaches the grandchild c.
    CUtility::SetObjectLayer(*a, 5, false);
    EXPECT_EQ(a->layer(), 5);
    EXPECT_EQ(b->layer(), 0);
    CUtility::SetObjectLayer(*a, 7, true);
    EXPECT_EQ(c->layer(), 7);
    EXPECT_EQ(b->layer(), 7);
}

} // namespace
