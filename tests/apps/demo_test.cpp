// The demo game's tour as scripts/run-demo plays it (scripts/demo-tour): packed from demo/,
// updated from a local folder, driven by demo/tour.txt. Checked from the log, the native
// journal, the audio mix and, where off-screen EGL exists, the screenshots' key pixels.
#include "engine/bundle/Decode.h"
#include "engine/platform/AtomicFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <sys/wait.h>

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace {

// One run of the demo-tour script supplies everything checked here: its exit status, run log,
// native journal, audio mix and screenshots, gathered in a temporary folder. DemoTour is not a
// gtest fixture, so the single TEST at the end calls set-up, the six check functions and tear-down
// by hand. The checks share that one result through tour_, which is valid only between set-up and
// tear-down; they only read it, so none depends on another having run.
struct Tour {
    fs::path dir;
    int status = -1;
    std::string log, journal;
};

class DemoTour {
public:
    static void SetUpTestSuite() {
        char pattern[] = "/tmp/tamblern-demo-XXXXXX";
        tour_ = new Tour;
        tour_->dir = ::mkdtemp(pattern);
        const std::string command = std::string(TAMBLERN_SOURCE_DIR) + "/scripts/demo-tour " + TAMBLERN_EXE + " " +
                                    tour_->dir.string() + " > " + (tour_->dir / "tour.out").string() + " 2>&1";
        const int raw = std::system(command.c_str());
        // system returns a wait status: on Linux an exit code of 3 arrives as 768 and is unpacked
        // to 3. A shell ended by a signal gives -1, which cannot pass for success.
        tour_->status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        // A file the run did not write leaves its string empty, so the checks fail with their own
        // messages.
        if (fs::exists(tour_->dir / "run.log")) tour_->log = tb::ReadFile(tour_->dir / "run.log");
        if (fs::exists(tour_->dir / "native.jsonl")) tour_->journal = tb::ReadFile(tour_->dir / "native.jsonl");
    }
    static void TearDownTestSuite() {
        std::error_code ec;
        fs::remove_all(tour_->dir, ec);
        delete tour_;
    }
    static int Count(const std::string& text, const std::string& what) {
        int n = 0;
        for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }
    // The frame a milestone was logged at, -1 if never.
    static int Milestone(const std::string& name) {
        std::smatch m;
        // The name must be followed by " at frame", so looking for garden does not find
        // garden-again. It goes into the pattern unescaped and has to be free of regex characters.
        const std::regex re("Coin Garden: milestone " + name + " at frame ([0-9]+)");
        return std::regex_search(tour_->log, m, re) ? std::stoi(m[1]) : -1;
    }
    static Tour* tour_;
};
Tour* DemoTour::tour_ = nullptr;
// A reference to the pointer, not a copy: set-up assigns the pointer later, and a copy made at
// program start would stay null.
Tour*& tour_ = DemoTour::tour_;
int Count(const std::string& text, const std::string& what) { return DemoTour::Count(text, what); }
int Milestone(const std::string& name) { return DemoTour::Milestone(name); }

void PlaysEveryStepOfTheTourWithoutAScriptError() {
    const Tour& t = *tour_;
    ASSERT_EQ(t.status, 0) << t.log << tb::ReadFile(t.dir / "tour.out");
    EXPECT_THAT(t.log, HasSubstr("Coin Garden: init, content 1.1.0")) << "the hot update was taken";
    // The steps, in the tour's order.
    const char* steps[] = {"garden", "shop-loaded", "shop", "language-ar", "garden-again", "console"};
    // Each step must come at a later frame than the one before, and the first after frame 0. A
    // missing step yields -1 and fails the same comparison.
    int last = 0;
    for (const char* step : steps) {
        const int frame = Milestone(step);
        EXPECT_GT(frame, last) << step << "\n" << t.log;
        last = frame;
    }
    EXPECT_EQ(Count(t.log, "stack traceback"), 0) << t.log;
    // The only error lines are the start-up flow's own report of the update it takes (its
    // address and the file list); anything else (a missing bundle, a failed load) is a fault.
    std::istringstream lines(t.log);
    for (std::string line; std::getline(lines, line);) {
        // rfind with position 0 can only match at the start of the line, so it serves as a prefix
        // test.
        if (line.rfind("[error]", 0) != 0) continue;
        EXPECT_TRUE(line.rfind("[error] 热更新地址:", 0) == 0 || line.rfind("[error] StreamingAssets|", 0) == 0) << line;
    }
    EXPECT_EQ(Count(t.log, "script error"), 0) << t.log;
    // Six is the number of steps above, so a milestone logged twice or an unlisted one fails here.
    EXPECT_EQ(Count(t.log, "Coin Garden: milestone"), 6);
}

void TheCrowdWalksItsPathsAndTheGateOpensForTheCourier() {
    std::string agents, arrivals, openings;
    // The iterator keeps a pointer to the pattern, so it has to be a named object that outlives
    // the loop. Each match overwrites the previous one, which leaves the figures of the last
    // report.
    const std::regex re("crowd ([0-9]+) agents, ([0-9]+) arrivals, door opened ([0-9]+) times");
    for (std::sregex_iterator it(tour_->log.begin(), tour_->log.end(), re), end; it != end; ++it) {
        agents = (*it)[1];
        arrivals = (*it)[2];
        openings = (*it)[3];
    }
    ASSERT_FALSE(agents.empty()) << tour_->log;
    EXPECT_EQ(agents, "40");
    // With 40 agents, a 41st arrival means that at least one of them has arrived twice.
    EXPECT_GT(std::stoi(arrivals), 40) << "gardeners reach their beds and set off again";
    EXPECT_GE(std::stoi(openings), 2) << "the gate opens for the courier, shuts, and opens again";
}

void ALongPressBuysRepeatedlyAndEveryPurchaseIsAnAnalyticsEvent() {
    const Tour& t = *tour_;
    std::string last;
    const std::regex re("([0-9]+) purchases");
    for (std::sregex_iterator it(t.log.begin(), t.log.end(), re), end; it != end; ++it)
        last = (*it)[1];
    ASSERT_FALSE(last.empty()) << t.log;
    const int purchases = std::stoi(last);
    EXPECT_GE(purchases, 5) << "a held Buy button keeps buying while the coins last";
    // The game's own last total must equal the number of journal events, so a lost or doubled
    // event fails. The semicolon keeps other uses of the word out of the count.
    EXPECT_EQ(Count(t.journal, "purchase;"), purchases) << t.journal;
    // The journal holds the payload inside a JSON string, so its quotes are escaped; the raw
    // literal keeps those backslashes.
    EXPECT_THAT(t.journal, HasSubstr(R"(purchase;{\"upgrade\":1,\"price\":\"100\"})"));
}

void TheMusicFollowsTheScreenAndTheMixIsWritten() {
    const Tour& t = *tour_;
    // find gives the first mention of each, so garden music logged before the shop's would fail
    // the order check.
    const auto toShop = t.log.find("Coin Garden: music shop");
    const auto toGarden = t.log.find("Coin Garden: music garden");
    ASSERT_NE(toShop, std::string::npos) << t.log;
    ASSERT_NE(toGarden, std::string::npos) << t.log;
    EXPECT_LT(toShop, toGarden);
    const auto bytes = tb::ReadFile(tour_->dir / "mix.wav");
    const auto wav = tb::DecodeWav({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    ASSERT_EQ(wav.error, "");
    // An exact 576,000 samples: a mix that is too short fails, and so does one that is too long.
    EXPECT_EQ(wav.samples.size(), std::size_t(360 * 800 * 2)) << "every frame's share of the mix";
    float loudest = 0;
    for (float s : wav.samples) loudest = std::max(loudest, std::abs(s));
    EXPECT_GT(loudest, 0.05f) << "music and sounds are heard";
}

void TheArabicSwitchShapesTheTexts() {
    std::smatch m;
    // The match holds iterators into the log, which must outlive it. The title runs to the end of
    // its line.
    ASSERT_TRUE(std::regex_search(tour_->log, m, std::regex("language ar, ([0-9]+) texts set, title ([^\n]*)"))) << tour_->log;
    EXPECT_GE(std::stoi(m[1]), 6);
    // Shaped Arabic is in joined presentation forms (U+FE70..U+FEFF, UTF-8 EF B9..BB ..) and
    // in display order: the title "حديقة العملات" has 12 letters, most of them joined.
    const std::string title = m[2];
    EXPECT_NE(title, "حديقة العملات");
    // Each presentation form is three bytes and is counted once by its first two. Plain Arabic
    // letters take two bytes starting with D8 to DB, so an unshaped title would score 0.
    EXPECT_GE(Count(title, "\xEF\xBB") + Count(title, "\xEF\xBA") + Count(title, "\xEF\xB9"), 8) << title;
}

// Key pixels of the screenshots (y counted from the top, as the PNG stores rows).
void ScreenshotsShowTheCounterTheListRowsAndTheArabicShop() {
    // The shop picture decides for all three: without it the pixel checks are skipped and the test
    // can still pass; with it, the garden and Arabic pictures are expected too.
    const fs::path shop = tour_->dir / "shot-shop.png";
    if (!fs::exists(shop)) {
        std::printf("no off-screen EGL here: the screenshots are not checked\n");
        return;
    }
    const auto load = [](const fs::path& p) {
        const std::string bytes = tb::ReadFile(p);
        auto img = tb::DecodePng({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
        // EXPECT and not ASSERT, because gtest's fatal assertions only work in functions that
        // return void.
        EXPECT_EQ(img.error, "") << p;
        return img;
    };
    // Four bytes per pixel, row after row: in a picture 1080 wide, x 20 and y 1000 start at byte
    // 4,320,080. Each channel may differ by up to 39 and alpha is ignored. The point must lie
    // inside the picture.
    const auto near = [](const tb::DecodedImage& img, int x, int y, int r, int g, int b) {
        const std::size_t i = (std::size_t(y) * img.width + x) * 4;
        return std::abs(img.rgba[i] - r) < 40 && std::abs(img.rgba[i + 1] - g) < 40 && std::abs(img.rgba[i + 2] - b) < 40;
    };
    // Pixels of a colour inside a box.
    const auto count = [&](const tb::DecodedImage& img, int x0, int y0, int x1, int y1, int r, int g, int b) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += near(img, x, y, r, g, b);
        return n;
    };
    const auto garden = load(tour_->dir / "shot-garden.png");
    // The fixed coordinates below only fit a picture of this width, so another width ends the
    // pixel checks here.
    ASSERT_EQ(garden.width, 1080);
    EXPECT_GT(count(garden, 380, 200, 800, 340, 255, 230, 51), 500) << "the coin counter's glyphs";
    EXPECT_TRUE(near(garden, 20, 1000, 92, 158, 77)) << "the garden's lawn";
    // Between the beds the lawn is full of gardeners: many pixels that are not lawn.
    const int lawn = count(garden, 0, 720, 1080, 1100, 92, 158, 77);
    EXPECT_LT(lawn, 1080 * 380 * 9 / 10) << "the crowd is drawn";
    EXPECT_GT(lawn, 1080 * 380 / 3) << "and the lawn still shows between them";

    const auto list = load(shop);
    for (int row = 0; row < 8; ++row) {
        // 395 is the middle of the first row, which spans 330 to 460. Adding 71 gives 466, the
        // middle of the gap that ends at 472; the last row is sampled at 1389.
        const int y = 395 + row * 142;  // rows of 130 pixels, 12 apart, from the list's top
        EXPECT_TRUE(near(list, 100, y, 242, 230, 204)) << "row " << row;
        EXPECT_TRUE(near(list, 100, y + 71, 56, 41, 66)) << "the gap under row " << row;
        EXPECT_TRUE(near(list, 910, y, 77, 166, 77)) << "row " << row << "'s Buy button";
    }
    // The box from 340 to 450 stays within the first row, so text of the second cannot add to the
    // count.
    EXPECT_GT(count(list, 60, 340, 600, 450, 51, 38, 26), 100) << "the first row's name";

    const auto arabic = load(tour_->dir / "shot-shop-arabic.png");
    EXPECT_GT(count(arabic, 300, 60, 780, 170, 255, 255, 255), 500) << "the shaped title";
    EXPECT_TRUE(near(arabic, 100, 395, 242, 230, 204)) << "the list still there";
}

} // namespace

// One tour for every check: it is the expensive part.
TEST(DemoTourRun, PlaysTheWholeTourHeadless) {
    // A failed ASSERT in a check returns from that function only, so the later checks still run
    // and tear-down still removes the folder.
    DemoTour::SetUpTestSuite();
    {
        // The trace adds the check's name to its failures, and the braces end it before the next
        // check starts.
        SCOPED_TRACE("PlaysEveryStepOfTheTourWithoutAScriptError");
        PlaysEveryStepOfTheTourWithoutAScriptError();
    }
    {
        SCOPED_TRACE("TheCrowdWalksItsPathsAndTheGateOpensForTheCourier");
        TheCrowdWalksItsPathsAndTheGateOpensForTheCourier();
    }
    {
        SCOPED_TRACE("ALongPressBuysRepeatedlyAndEveryPurchaseIsAnAnalyticsEvent");
        ALongPressBuysRepeatedlyAndEveryPurchaseIsAnAnalyticsEvent();
    }
    {
        SCOPED_TRACE("TheMusicFollowsTheScreenAndTheMixIsWritten");
        TheMusicFollowsTheScreenAndTheMixIsWritten();
    }
    {
        SCOPED_TRACE("TheArabicSwitchShapesTheTexts");
        TheArabicSwitchShapesTheTexts();
    }
    {
        SCOPED_TRACE("ScreenshotsShowTheCounterTheListRowsAndTheArabicShop");
        ScreenshotsShowTheCounterTheListRowsAndTheArabicShop();
    }
    DemoTour::TearDownTestSuite();
}
