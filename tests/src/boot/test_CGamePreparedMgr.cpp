/*
 * Drives the start-up flow of the prepared panel, from extracting the package to the launch,
 * against a package folder and a local server that each test fills. Boot replaces the panel with a
 * new one on the same storage, so a second Boot in a test acts as a restart of the game, and what
 * the first left in the root and the prefs decides what the second does. The launch is only
 * counted. Tests judge a run by that count, by the ids in events and by CheckAssetRoot on the
 * resulting files.
 */
#include "src/boot/CGamePreparedMgr.h"
#include "src/boot/CHotUpdateMgr.h"
#include "src/boot/PreparedPanel.h"
#include "src/boot/RootCheck.h"
#include "tests/src/boot/BootFixture.h"

#include <nlohmann/json.hpp>

namespace tb {
void RegisterUiTypes();
void RegisterBootTypes();
} // namespace tb

namespace {

using namespace tb;
using namespace tb::test;
using State = CGamePreparedMgr::PreparedState;

// PackageFiles(2) gives lua/m0.lua with "return 0" and lua/m1.lua with "return 1"; the bytes
// differ per file, so a mixed-up copy fails its MD5 check.
Files PackageFiles(int n) {
    Files f;
    for (int i = 0; i < n; ++i) f["lua/m" + std::to_string(i) + ".lua"] = "return " + std::to_string(i);
    return f;
}

class FlowTest : public BootFixture {
protected:
    void SetUp() override {
        BootFixture::SetUp();
        RegisterUiTypes();
        RegisterBootTypes();
        // The launcher is set on the class, not on one manager, so it serves each panel a test
        // boots; it captures this fixture and TearDown has to clear it.
        CGamePreparedMgr::SetLauncher([this] { ++launches; });
        // Fixed here so that texts such as "OK" do not depend on an earlier choice of language.
        platform->SetSystemLanguage(SystemLanguage::English);
    }
    void TearDown() override {
        // Set before the server stops: a handler held in /stall sees it within about 10 ms, where
        // it could otherwise go on for up to 10 s (1000 waits of 10 ms).
        released = true;
        CGamePreparedMgr::SetLauncher(nullptr);
        BootFixture::TearDown();
    }
    void RegisterHandlers(httplib::Server& s) override {
        s.Get("/ServerLink/server/getUrl4codeAndType", [this](const httplib::Request& req, httplib::Response& res) {
            // One entry per request, "x&all" for the address the base fixture sets, so a test can
            // count how often the service was asked.
            paramQueries.push_back(req.get_param_value("code") + "&" + req.get_param_value("type"));
            if (paramStatus != 200) res.status = paramStatus;
            res.set_content(paramBody, "application/json");
        });
        s.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            for (int i = 0; i < 1000 && !released; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            res.status = 503;
        });
    }
    std::string Package() const { return (base / "install" / "StreamingAssets").string(); }
    void MakePackage(const Files& files, const std::string& version = "1.2.3") {
        WriteContent(Package(), files, version);
    }
    // Boots the panel and runs frames until the flow launches (or `until` holds).
    CGamePreparedMgr* Boot(const std::function<bool()>& until = nullptr) {
        // The earlier panel goes first, so two flows never work on the same root at once.
        if (panelRoot) Node::DestroyImmediate(panelRoot);
        CGamePreparedMgr* mgr = BuildPreparedPanel(Package());
        // Set before any frame runs, because PopupShown reads it and is often the condition that
        // ends the stepping below.
        current = mgr;
        panelRoot = mgr->node()->parent();
        // launches adds up over all boots of a test, so the wait is for one more than before, not
        // for a fixed number.
        const int before = launches;
        EXPECT_TRUE(StepUntil([&] { return until ? until() : launches > before; }));
        return mgr;
    }
    void ServeControl(const std::string& version, const std::string& forced = "0") {
        Serve("update_control.txt", ControlFile(version, forced, hotUrl()));
    }

    // The pop-up of the running flow is up (after the panel bound its controls).
    bool PopupShown() const {
        auto* panel = current ? current->panel() : nullptr;
        return panel && panel->m_ObjVersionUpdatePopup && panel->m_ObjVersionUpdatePopup->activeSelf();
    }

    std::atomic<bool> released{false};
    int launches = 0;
    Node* panelRoot = nullptr;
    CGamePreparedMgr* current = nullptr;
    std::string paramBody = "not json";
    int paramStatus = 200;
    std::vector<std::string> paramQueries;
};

std::vector<std::string> Ids(const std::vector<std::string>& events) {
    std::vector<std::string> ids;
    for (const auto& e : events) {
        // The key with its quotes and colon is 11 characters long. For an id 15 with p = 0 the
        // value starts at 11 and its closing quote is at 13, so the length is 13 - 0 - 11 = 2.
        // Events without an id are left out.
        const auto p = e.find("\"init_id\":\"");
        if (p != std::string::npos) ids.push_back(e.substr(p + 11, e.find('"', p + 11) - p - 11));
    }
    return ids;
}

TEST_F(FlowTest, FirstRunExtractsInBatchesThenChecksAndLaunches) {
    MakePackage(PackageFiles(31));
    ServeControl("1.2.3");
    // The service's answer points at the real control file; the built-in one is wrong.
    CAppConst::UPDATE_URL = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/update_control.txt";
    nlohmann::json data = {{"reviewVersion", "9"}, {"updateUrl", server.url("/update_control.txt")},
                           {"gameServerUrl", "http://game.example"}};
    // The service sends data as a string that itself holds JSON, hence the dump inside the dump.
    paramBody = nlohmann::json({{"code", 0}, {"data", data.dump()}, {"message", ""}}).dump();
    auto* mgr = Boot();
    // 31 files in batches of 15 start at 0, 15 and 30, the last batch holding a single file.
    EXPECT_EQ(mgr->batchStarts(), (std::vector<int>{0, 15, 30}));
    EXPECT_EQ(mgr->m_PreparedState, State::Prepared);
    EXPECT_FALSE(mgr->node()->activeSelf());
    // Ids 2 and 3 frame the extraction, 15 and 17 the version check; the later boots are told
    // apart by whether 2 and 3 appear.
    EXPECT_EQ(Ids(events), (std::vector<std::string>{"1", "2", "3", "15", "17"}));
    EXPECT_EQ(CAppConst::GAME_SERVER_URL, "http://game.example");
    EXPECT_TRUE(Logged(LogLevel::Info, "Vandrel 热更新地址：" + server.url("/update_control.txt")));
    EXPECT_EQ(paramQueries.size(), 1u);
    const auto check = CheckAssetRoot(root(), "1.2.3");
    EXPECT_TRUE(check.ok()) << check.Describe();
    EXPECT_EQ(check.listedFiles, 31u);
    // This is the application's version, kept apart from the content version 1.2.3; the next start
    // compares it to decide whether to extract again.
    EXPECT_EQ(platform->prefs().GetString("shouldCopyPersistent"), "1.0.0");

    // Second start of the same version: no extraction.
    events.clear();
    Boot();
    EXPECT_EQ(Ids(events), (std::vector<std::string>{"1", "15", "17"}));

    // Root present but lua/ gone: extracted again, from an emptied root.
    fs::remove_all(root() + "lua");
    WriteFileAtomic(root() + "stray.bin", "old");
    events.clear();
    Boot();
    // at() throws when there are too few ids, so a flow that stopped early fails the test instead
    // of reading past the end.
    EXPECT_EQ(Ids(events).at(1), "2");
    EXPECT_FALSE(fs::exists(root() + "stray.bin"));
    EXPECT_TRUE(CheckAssetRoot(root(), "1.2.3").ok());
}

// What a killed run leaves in the data folder is swept at the next start before
// the root is read: temporaries of the stored settings and of saved files, a
// stage, temporaries inside the roots. A root moved aside by a swap cut short
// is put back and not extracted again.
TEST_F(FlowTest, TheStartSweepsTheDataFolderAndPutsBackASwappedOutRoot) {
    MakePackage(PackageFiles(3));
    ServeControl("1.2.3");
    Boot();
    ASSERT_TRUE(CheckAssetRoot(root(), "1.2.3").ok());
    const fs::path data = base / "persistent";
    // One leftover of each kind, all marked by .tbtmp- in a file or folder name, some beside the
    // roots and one inside the root among good files.
    const std::vector<fs::path> left = {data / "settings.json.tbtmp-77-3", data / "data" / "save.txt.tbtmp-77-c4",
                                        data / "tamblern.tbtmp-stage" / "lua" / "m0.lua",
                                        data / "hotupdatestreamingassets.tbtmp-stage" / "x",
                                        data / "tamblern" / "lua" / "m1.lua.tbtmp-77-c9"};
    for (const auto& p : left) {
        fs::create_directories(p.parent_path());
        WriteFileAtomic(p, "left by a killed run");
    }
    events.clear();
    Boot();
    EXPECT_EQ(Ids(events), (std::vector<std::string>{"1", "15", "17"})) << "no extraction";
    for (const auto& p : left) EXPECT_FALSE(fs::exists(p)) << p;
    EXPECT_FALSE(fs::exists(data / "tamblern.tbtmp-stage"));
    // Only the temporary inside this folder may go; the folder itself belongs to the saved files.
    EXPECT_TRUE(fs::exists(data / "data"));
    auto check = CheckAssetRoot(root(), "1.2.3");
    EXPECT_TRUE(check.ok()) << check.Describe();

    // Killed between the two renames of a swap where names cannot be exchanged.
    fs::rename(data / "tamblern", data / "tamblern.tbtmp-old");
    events.clear();
    Boot();
    // Without ids 2 and 3 the root can only have come back by a rename; had the sweep deleted
    // tamblern.tbtmp-old as one more temporary, the package would have been extracted anew.
    EXPECT_EQ(Ids(events), (std::vector<std::string>{"1", "15", "17"})) << "no extraction";
    check = CheckAssetRoot(root(), "1.2.3");
    EXPECT_TRUE(check.ok()) << check.Describe();
}

TEST_F(FlowTest, PackageReadThroughFileAddresses) {
    MakePackage(PackageFiles(17));
    ServeControl("1.2.3");
    BootEnv env = CurrentBootEnv();
    // The same folder as before, now named by an address, so only the way the package is read
    // changes and the batches must come out as they do for a plain path.
    env.appContentPath = "file://" + Package() + "/";
    SetBootEnv(env);
    auto* mgr = Boot();
    // 17 files make a full batch of 15 and a second one of 2.
    EXPECT_EQ(mgr->batchStarts(), (std::vector<int>{0, 15}));
    const auto check = CheckAssetRoot(root(), "1.2.3");
    EXPECT_TRUE(check.ok()) << check.Describe();
    EXPECT_EQ(check.listedFiles, 17u);
}

TEST_F(FlowTest, EmptyPackagedListStillGoesOn) {
    MakePackage({});
    // WriteContent makes folders only for the files it is given, so with none the lua folder has
    // to be made by hand.
    fs::create_directories(Package() + "/lua");
    ServeControl("1.2.3");
    auto* mgr = Boot();
    EXPECT_EQ(mgr->m_MaxCopyFileCount, 0);
    EXPECT_EQ(launches, 1);
}

TEST_F(FlowTest, BrokenPackageKeepsThePreviousRoot) {
    MakePackage(PackageFiles(3));
    ServeControl("1.2.3");
    Boot();
    ASSERT_TRUE(CheckAssetRoot(root(), "1.2.3").ok());
    // A new application version whose package misses a listed file.
    platform->prefs().SetString("shouldCopyPersistent", "0.9.0");
    // files.txt still names m1.lua, so the extraction fails on it, while the root keeps the good
    // copy made by the first boot.
    fs::remove(Package() + "/lua/m1.lua");
    events.clear();
    // Boot also expects a launch, so a failed extraction must not stop the game from starting with
    // its old files.
    auto* mgr = Boot();
    EXPECT_EQ(mgr->extractionFailures(), 1);
    EXPECT_TRUE(Logged(LogLevel::Error, "extraction failed, the previous files stay"));
    const auto ids = Ids(events);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "3"), 0) << "no 'extraction complete'";
    // The stored version does not move on, so the mismatch that set off this extraction is still
    // there at the next start.
    EXPECT_EQ(platform->prefs().GetString("shouldCopyPersistent"), "0.9.0");
    const auto check = CheckAssetRoot(root(), "1.2.3");
    EXPECT_TRUE(check.ok()) << check.Describe();
    EXPECT_FALSE(fs::exists(base / "persistent" / "tamblern.tbtmp-extract"));
}

TEST_F(FlowTest, DynamicParametersThatFailKeepTheBuiltInAddresses) {
    MakePackage(PackageFiles(2));
    ServeControl("1.2.3");
    const std::string builtIn = server.url("/update_control.txt");
    struct Case { std::string body; int status; };
    // Each answer breaks at a different depth: no JSON, no fields, a data string that is no JSON,
    // data without an updateUrl, addresses sent with status 500, and a body that is too long.
    const Case cases[] = {
        {"not json", 200},
        {"{}", 200},
        {R"({"code":0,"data":"not json either","message":""})", 200},
        {R"({"code":0,"data":"{\"reviewVersion\":\"1\"}","message":""})", 200},
        {R"({"code":0,"data":"{\"updateUrl\":\"http://x\",\"gameServerUrl\":\"g\"}"})", 500},
        {std::string(100000, ' '), 200},  // over the answer cap
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body.substr(0, 30));
        paramBody = c.body;
        paramStatus = c.status;
        // Put back for each case, so an address wrongly taken in one cannot hide or cause a
        // failure in the next.
        CAppConst::UPDATE_URL = builtIn;
        Boot();
        EXPECT_EQ(CAppConst::UPDATE_URL, builtIn);
    }
    // No service at all.
    BootEnv env = CurrentBootEnv();
    env.dynamicParamUrl = [] { return "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/p"; };
    SetBootEnv(env);
    Boot();
    EXPECT_EQ(CAppConst::UPDATE_URL, builtIn);
}

TEST_F(FlowTest, PopupsLayOutTheirButtonsAndAct) {
    MakePackage(PackageFiles(2));
    // No control file is served yet, so the check has nothing to offer and the flow goes on to
    // launch. That is launch 1; the counts 2, 3 and 4 below build on it.
    Boot();  // extracted, at 1.2.3
    struct Expect { int type; float okX; bool cancelShown; std::string text; };

    // Type 4: changed files; OK downloads them and the game launches.
    Files next = PackageFiles(2);
    next["lua/m1.lua"] = "return 'new'";
    WriteContent(base / "www" / "hot", next, "");
    // The step in the number picks the pop-up: 1.3.0 over 1.2.3 raises the minor number and leads
    // to a download, while 2.0.0 below raises the major number and leads to the store.
    ServeControl("1.3.0");
    auto* mgr = Boot([&] { return PopupShown(); });
    auto* panel = mgr->panel();
    // A lone OK button sits in the middle at x = 0; with Cancel shown, the two move to 120 and
    // -120 on the same height.
    EXPECT_FLOAT_EQ(panel->m_BtnOk->transform().localPosition().x, 0);
    EXPECT_FALSE(panel->m_BtnCancel->node()->activeSelf());
    EXPECT_EQ(panel->m_TxtVersionUpdateTips->text(), mgr->GetLanguageStr("1008"));
    EXPECT_EQ(panel->m_BtnOkText->text(), "OK");
    panel->m_BtnOk->onClick.Invoke();
    // An ASSERT, because the parts below need the root at 1.3.0 and the count at 2.
    ASSERT_TRUE(StepUntil([&] { return launches == 2; }));
    EXPECT_TRUE(CheckAssetRoot(root(), "1.3.0").ok());

    // Type 2: optional store update; Cancel remembers the version and launches.
    ServeControl("2.0.0");
    mgr = Boot([&] { return PopupShown(); });
    panel = mgr->panel();
    EXPECT_FLOAT_EQ(panel->m_BtnOk->transform().localPosition().x, 120);
    EXPECT_FLOAT_EQ(panel->m_BtnCancel->transform().localPosition().x, -120);
    EXPECT_FLOAT_EQ(panel->m_BtnCancel->transform().localPosition().y, panel->m_BtnOk->transform().localPosition().y);
    EXPECT_TRUE(panel->m_BtnCancel->node()->activeSelf());
    // OK only opens the store page; it neither closes the pop-up nor launches, so Cancel can still
    // be pressed afterwards.
    panel->m_BtnOk->onClick.Invoke();
    EXPECT_EQ(platform->openedUrls().back(), "https://store.example/app");
    EXPECT_TRUE(panel->m_ObjVersionUpdatePopup->activeSelf()) << "the pop-up stays";
    panel->m_BtnCancel->onClick.Invoke();
    ASSERT_TRUE(StepUntil([&] { return launches == 3; }));
    EXPECT_EQ(platform->prefs().GetString("UpdateTipVersion"), "2.0.0");
    Boot();  // same server version again: no pop-up
    EXPECT_EQ(launches, 4);

    // Type 3: forced; there is no way past it.
    ServeControl("2.0.0", "1");
    // Version 2.0.0 was declined above and is remembered, yet the forced flag brings the pop-up
    // back.
    mgr = Boot([&] { return PopupShown(); });
    EXPECT_FALSE(mgr->panel()->m_BtnCancel->node()->activeSelf());
    mgr->panel()->m_BtnOk->onClick.Invoke();
    mgr->panel()->m_BtnOk->onClick.Invoke();
    // Half a second of game time, enough frames for a wrongly started launch to show up in the
    // count.
    StepFrames(30);
    EXPECT_EQ(launches, 4);
    EXPECT_EQ(mgr->m_PreparedState, State::CheckVersion);
}

TEST_F(FlowTest, FailedDownloadOffersRetryFromTheFailedFile) {
    MakePackage(PackageFiles(2));
    Boot();
    Files next = {{"a.txt", "A"}, {"b.txt", "B"}, {"c.txt", "C"}};
    WriteContent(base / "www" / "hot", next, "");
    // Removed after the list was written, so files.txt still names b.txt and its request fails,
    // after a.txt and before c.txt.
    fs::remove(base / "www" / "hot" / "b.txt");
    ServeControl("1.3.0");
    auto popupShown = [&] { return PopupShown(); };
    auto* mgr = Boot(popupShown);
    mgr->panel()->m_BtnOk->onClick.Invoke();  // type 4: download
    // The download offer and the failure notice use the same pop-up object, so visibility alone
    // does not tell them apart; the text 1006 does, where the offer has 1008.
    ASSERT_TRUE(StepUntil([&] { return popupShown() && mgr->panel()->m_TxtVersionUpdateTips->text() == mgr->GetLanguageStr("1006"); }));
    EXPECT_EQ(mgr->m_PreparedState, State::HotUpdate);
    // Retry while the file is still missing: the same pop-up again.
    mgr->panel()->m_BtnOk->onClick.Invoke();
    ASSERT_TRUE(StepUntil(popupShown));
    // The same byte as when the list was made, so the size and MD5 of the entry still hold.
    Serve("hot/b.txt", "B");
    mgr->panel()->m_BtnOk->onClick.Invoke();
    ASSERT_TRUE(StepUntil([&] { return launches == 2; }));
    EXPECT_TRUE(CheckAssetRoot(root(), "1.3.0").ok());
}

TEST_F(FlowTest, StagedUpdatesApplyOnlyAtAHigherPatch) {
    MakePackage({{"lua/main.lua", "v"}, {"ui/a.bundle", "a"}});
    // The server stays at 1.2.3 throughout, so it offers no update and any change to the root
    // comes from the staging folder.
    ServeControl("1.2.3");
    Boot();
    struct Case { std::string staged; bool applied; };
    // Measured against the root's 1.2.3: the same version and a higher minor number are passed
    // over, a higher patch is applied. The applied case comes last because it moves the root to
    // 1.2.5.
    const Case cases[] = {{"1.2.3", false}, {"1.3.0", false}, {"1.2.5", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.staged);
        fs::remove_all(staging());
        Files staged;
        for (int i = 0; i < 10; ++i) staged["ui/s" + std::to_string(i) + ".bundle"] = "staged " + std::to_string(i);
        staged["lua/main.lua"] = "v2";
        // Same bytes as in the package, so this entry is listed but unchanged, and the root's own
        // copy has to serve once the staged one is removed below.
        staged["ui/a.bundle"] = "a";
        WriteContent(staging(), staged, c.staged);
        // The staged list is the whole list; only changed files are in the folder,
        // besides what a cut-short later download left.
        fs::remove(staging() + "ui/a.bundle");
        WriteFileAtomic(staging() + "ui/s1.bundle.tbtmp-1-c9", "torn");
        auto* mgr = Boot();
        if (c.applied) {
            EXPECT_EQ(mgr->m_CopyUpdateTotalFiles, 13);   // 11 changed files, files.txt, version.txt
            EXPECT_EQ(mgr->m_CopyUpdateCopiedFiles, 12);
            EXPECT_FALSE(fs::exists(staging()));
            const auto check = CheckAssetRoot(root(), c.staged);
            EXPECT_TRUE(check.ok()) << check.Describe();
            EXPECT_TRUE(Logged(LogLevel::Info, "文件夹复制完成！"));
        } else {
            EXPECT_TRUE(fs::exists(staging() + "version.txt")) << "kept";
            EXPECT_EQ(ReadFile(root() + "version.txt"), "1.2.3");
        }
    }
    // An incomplete staging folder (no version.txt) is deleted.
    fs::create_directories(staging() + "x");
    // Only a file without any version.txt beside it, which is how a download that never finished
    // looks.
    WriteFileAtomic(staging() + "x/partial.bin", "p");
    Boot();
    EXPECT_FALSE(fs::exists(staging()));
}

TEST_F(FlowTest, LanguageChoiceAndFallback) {
    // Entry 1009 has zh but 1001 does not, and 1001 decides which languages count as present.
    const std::string table = R"({"1001":{"en":"E","ru":"R"},"1009":{"en":"OK","ru":"ДА","zh":"好"}})";
    struct Case { bool russian; std::string stored; SystemLanguage system; std::string tag; };
    // isRussian comes before the stored choice, and the stored choice before the system language.
    // Chinese ends at en although 1009 has a zh text, because 1001 has none.
    const Case cases[] = {
        {true, "zh", SystemLanguage::French, "ru"},
        {false, "ru", SystemLanguage::English, "ru"},
        {false, "", SystemLanguage::Chinese, "en"},
        {false, "", SystemLanguage::French, "en"},  // fr not under 1001: the first listed
        {false, "", SystemLanguage::Russian, "ru"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        platform->SetSystemLanguage(c.system);
        platform->prefs().SetString("Quendaryx_hw_language", c.stored);
        Node* n = Node::Create("lang");
        auto* mgr = n->AddComponent<CGamePreparedMgr>();
        mgr->isRussian = c.russian;
        mgr->languageJson = table;
        // Called by hand with no frame run, so the chosen tag can be read at once and no flow goes
        // on from here.
        mgr->Start();
        EXPECT_EQ(mgr->m_languageTag, c.tag);
        EXPECT_EQ(CAppConst::isRussian, c.russian);
        EXPECT_EQ(mgr->GetLanguageStr("missing"), "");
        Node::DestroyImmediate(n);
    }
    // Start writes this global and the fixture's SetUp does not reset it, so later tests would
    // otherwise depend on the last case.
    CAppConst::isRussian = false;
}

TEST_F(FlowTest, HotUpdateBarMovesTowardsTheDownloadedShare) {
    // The flow waits on the parameters while the bar is driven by hand.
    BootEnv env = CurrentBootEnv();
    env.dynamicParamUrl = [this] { return server.url("/stall"); };
    // Both limits are raised above the 10 s that /stall can hold a request; with the fixture's 2 s
    // the flow could move on and change the state set below.
    env.dynamicParamTimeoutSeconds = 30;
    env.lowSpeedSeconds = 60;
    SetBootEnv(env);
    // Built directly, since Boot would step until a launch that does not come while the request is
    // held.
    auto* mgr = BuildPreparedPanel("");
    panelRoot = mgr->node()->parent();
    StepFrames(1);
    auto* hot = CHotUpdateMgr::Instance();
    // Two of four files of a 10 MB update: the bar heads for 2 and the text shows 10 * 2 / 4 =
    // 5.00M.
    hot->maxHotUpdateCount = 4;
    hot->curHotUpdateCount = 2;
    hot->hotUpdateResourceSize = 10;
    mgr->m_PreparedState = State::HotUpdate;
    StepFrames(1);
    const float first = mgr->panel()->GetProgressBarValue();
    // After one frame the value lies strictly between 0 and 2, which shows that the bar glides
    // instead of jumping; 120 frames, 2 s of game time, bring it to its goal.
    EXPECT_GT(first, 0);
    EXPECT_LT(first, 2);
    StepFrames(120);
    EXPECT_FLOAT_EQ(mgr->panel()->GetProgressBarValue(), 2);
    EXPECT_EQ(mgr->panel()->m_TxtProgressBarDesc->text(), "5.00M/10.00M");
    Node::DestroyImmediate(panelRoot);
    // Boot destroys whatever panelRoot points at, so it must not keep the address of a node that
    // is gone.
    panelRoot = nullptr;
}

TEST(FormatN, EnglishGroupingAndTwoDecimals) {
    struct Case { double v; const char* text; };
    // Rounding comes before grouping: 999.999 becomes 1000.00 and so gains a comma. The minus sign
    // is not counted as a digit, so -1234.5 groups as 1234.5 does.
    const Case cases[] = {{0, "0.00"}, {12.5, "12.50"}, {1234.567, "1,234.57"}, {1e6, "1,000,000.00"},
                          {999.999, "1,000.00"}, {-1234.5, "-1,234.50"}};
    for (const auto& c : cases) EXPECT_EQ(FormatN(c.v), c.text);
}

} // namespace
