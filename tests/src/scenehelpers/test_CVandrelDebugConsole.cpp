// The debug console and frame-rate panel on the real frame loop: log messages from the
// engine's log, the immediate-mode pass fed by an input script, draws recorded by the
// renderer's recording backend.
#include "src/scenehelpers/CVandrelDebugConsole.h"

#include "engine/core/Node.h"
#include "engine/gui/Clipboard.h"
#include "engine/loop/Engine.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Input.h"
#include "engine/ui/InputScript.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

namespace tb {
namespace {

class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override {
        Input::Reset();
        Log::SetConsoleEnabled(false);
        render.Attach(engine);
    }
    void TearDown() override {
        Log::SetConsoleEnabled(true);
        Input::Reset();
    }
    CVandrelDebugConsole* MakeConsole() {
        auto* c = Node::Create("console")->AddComponent<CVandrelDebugConsole>();
        Frames(1); // started: listening
        return c;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Tick();
    }
    // Runs an input script for `frames` frames; its frame numbers count from now.
    void Play(const char* script, int frames) {
        std::string error;
        auto s = InputScript::Parse(script, &error);
        ASSERT_TRUE(s) << error;
        for (int i = 1; i <= frames; ++i) {
            s->Step(i);
            engine.Tick();
        }
    }

    Engine engine{EngineOptions{.fixedFrameTime = 1.0 / 60}};
    RenderSystem render{std::make_unique<RecordingBackend>(0)};
};

TEST_F(ConsoleTest, CollectsTheChosenSeveritiesOnce) {
    struct Case {
        const char* what;
        bool error, warning, log;
        std::vector<std::string> expected;
    } cases[] = {
        {"defaults: errors and exceptions", true, false, false, {"e\n", "x\nstack"}},
        {"errors and plain messages", true, false, true, {"i\n", "e\n", "x\nstack"}},
        {"warnings only", false, true, false, {"w\n"}},
        {"nothing", false, false, false, {}},
    };
    for (const Case& c : cases) {
        auto* console = MakeConsole();
        console->collectError = c.error;
        console->collectWarning = c.warning;
        console->collectLog = c.log;
        Log::Info("i");
        Log::Warning("w");
        Log::Error("e");
        Log::Exception("x", "stack");
        Log::Assert("a"); // never
        std::thread([] { Log::Error("from a job"); }).join(); // not the main thread's
        EXPECT_EQ(console->m_Logs, c.expected) << c.what;
        Node::DestroyImmediate(console->node());
    }
}

TEST_F(ConsoleTest, InputScriptOpensCopiesClearsAndCloses) {
    auto* console = MakeConsole();
    EXPECT_EQ(console->m_WindowRect, (GuiRect{0, 0, 1080, 960}));
    ImmediateGui* gui = ImmediateGui::Current(false);
    ASSERT_NE(gui, nullptr);
    ASSERT_EQ(gui->items().size(), 1u);
    EXPECT_EQ(gui->items()[0].path, "打开控制台");
    EXPECT_EQ(gui->items()[0].rect, (GuiRect{0, 0, 200, 200}));

    // A press and a release in one frame: the pass takes them one frame apart.
    Play("1 click 打开控制台", 3);
    ASSERT_TRUE(console->m_IsOpenConsole);
    Frames(1);
    // One row of three 200 x 200 buttons.
    ASSERT_EQ(gui->items().size(), 3u);
    const GuiRect clear = gui->items()[0].rect, close = gui->items()[1].rect, copy = gui->items()[2].rect;
    EXPECT_EQ(gui->items()[2].path, "Console/复制");
    EXPECT_TRUE(clear.y == close.y && close.y == copy.y && clear.x < close.x && close.x < copy.x);
    EXPECT_EQ(copy.width, 200);
    EXPECT_EQ(copy.height, 200);

    Clipboard::SetText("stale");
    Play("1 click Console/复制", 3);
    EXPECT_EQ(Clipboard::GetText(), "") << "no entries: an empty text";

    Log::Error("first");
    Log::Exception("second", "at line 2");
    Play("1 click Console/复制", 3);
    EXPECT_EQ(Clipboard::GetText(), "first\n\nsecond\nat line 2\n");

    // Entries are drawn in red, in a scroll view with the wide bar.
    Frames(1);
    EXPECT_EQ(gui->skin().verticalScrollbarWidth, 40);
    bool red = false;
    for (const auto& v : gui->drawData().vertices) red |= v.r == 255 && v.g == 0 && v.b == 0 && v.a == 255;
    EXPECT_TRUE(red);
    // ...and reach the renderer as interface draws of the font atlas.
    const RenderFrame& frame = render.lastFrame();
    int guiDraws = 0;
    for (const auto& d : frame.draws) guiDraws += d.texture == gui->fontTexture();
    EXPECT_GT(guiDraws, 0);

    // The labels' characters come from the system's CJK font, merged in after the first pass.
    if (std::filesystem::exists("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc")) {
        for (char32_t c : std::u32string(U"打开控制台清除关闭复制")) EXPECT_TRUE(gui->HasGlyph(c)) << unsigned(c);
        EXPECT_TRUE(gui->HasGlyph(U'A'));
    }

    Play("1 click Console/清除", 3);
    EXPECT_TRUE(console->m_Logs.empty());
    Play("1 click Console/关闭", 3);
    EXPECT_FALSE(console->m_IsOpenConsole);
}

TEST_F(ConsoleTest, DraggingTheTitleMovesTheWindow) {
    auto* console = MakeConsole();
    console->m_IsOpenConsole = true;
    Frames(2);
    // Screen pixels count from the bottom: the title bar is near the top of the screen.
    Play("1 down 500 1910\n2 move 600 1810\n3 move 700 1710\n4 up 700 1710", 6);
    EXPECT_NEAR(console->m_WindowRect.x, 200, 1);
    EXPECT_NEAR(console->m_WindowRect.y, 200, 1);
    console->m_WindowRect = {10, 20, 500, 400}; // set by code: the window follows
    Frames(2);
    EXPECT_EQ(console->m_WindowRect, (GuiRect{10, 20, 500, 400}));
}

TEST_F(ConsoleTest, FrameRateOverHalfSecondWindows) {
    Node* n = Node::Create("panel");
    Text* text = n->AddComponent<Text>();
    auto* panel = n->AddComponent<CVandrelPerformancePanel>();
    panel->FPSText = text;
    Frames(29);
    EXPECT_EQ(text->text(), "FPS : 30") << "before the first window ends";
    Frames(1);
    EXPECT_EQ(text->text(), "FPS : 60");
    Time::SetTimeScale(0); // a paused game still shows its real rate
    Frames(30);
    EXPECT_EQ(text->text(), "FPS : 60");
}

} // namespace
} // namespace tb
