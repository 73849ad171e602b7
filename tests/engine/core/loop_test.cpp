/*
 * Checks how the engine turns frame times into fixed steps, scaled time and phases, and how it
 * copes with posted work, faults and quit requests. The engines run with a fixed frame time from
 * Fixed, so results follow from the number of Ticks and not from the real clock. These tests have
 * no fixture, so those that read the journal clear it themselves.
 */
#include "tests/engine/core/Recorder.h"

#include <gtest/gtest.h>
#include <thread>

using namespace tb;
using namespace tb::test;

TEST(Loop, FixedStepsPerFrameForAGivenDt) {
    struct Case {
        double dt;
        int frames;
        int fixedSteps;
    };
    // The fixed step is 0.02 s, and time left over carries into later frames: 4 frames of 0.03 s
    // make 0.12 s, or 6 steps. One frame of 1.0 s would need 50 steps but gets 16, because
    // catching up is capped.
    const Case cases[] = {
        {0.02, 10, 10}, {0.01, 10, 5}, {0.05, 10, 25}, {0.016, 100, 80}, {0.03, 4, 6}, {1.0, 1, 16},
    };
    for (const auto& c : cases) {
        Journal().clear();
        Engine engine(Fixed(c.dt));
        Node::Create("n")->AddComponent<Recorder>();
        for (int i = 0; i < c.frames; ++i) engine.Tick();
        EXPECT_EQ(int(JournalWith("FixedUpdate").size()), c.fixedSteps) << "dt " << c.dt;
        EXPECT_EQ(int(JournalWith(".Update").size()), c.frames);
    }
}

TEST(Loop, TimeScaledAndUnscaled) {
    Engine engine(Fixed(0.1));
    engine.SetTimeScale(0.5);
    for (int i = 0; i < 4; ++i) engine.Tick();
    EXPECT_EQ(Time::frameCount(), 4);
    // Four frames of 0.1 s at half speed give 0.2 s of scaled time, while unscaled time reaches
    // 0.4 s.
    EXPECT_NEAR(Time::time(), 0.2, 1e-6);
    EXPECT_NEAR(Time::unscaledTime(), 0.4, 1e-6);
    EXPECT_NEAR(Time::deltaTime(), 0.05, 1e-6);
    EXPECT_NEAR(Time::unscaledDeltaTime(), 0.1, 1e-6);
}

TEST(Loop, HooksRunInTheirPhasesAndPostedWorkOnTheMainThread) {
    Journal().clear();
    Engine engine(Fixed(0.02));
    Node::Create("n")->AddComponent<Recorder>();
    engine.AddFrameHook(FramePhase::Input, [] { Journal().push_back("hook.Input"); });
    engine.AddFrameHook(FramePhase::Update, [] { Journal().push_back("hook.Update"); });
    int id = engine.AddFrameHook(FramePhase::EndOfFrame, [] { Journal().push_back("hook.End"); });
    // Added last but with order -1, so it must run before the other Update hook.
    engine.AddFrameHook(FramePhase::Update, [] { Journal().push_back("hook.UpdateFirst"); }, -1);
    const auto mainThread = std::this_thread::get_id();
    // The thread is joined before the Tick, so the work is already queued when the frame starts.
    std::thread([&engine, mainThread] {
        engine.Post([mainThread] { Journal().push_back(std::this_thread::get_id() == mainThread ? "posted.main" : "posted.other"); });
    }).join();
    engine.Tick();
    auto& j = Journal();
    // A missing entry gets the position past the end. Work run on the wrong thread would log
    // "posted.other", and the first comparison would fail.
    auto pos = [&](const std::string& s) { return std::find(j.begin(), j.end(), s) - j.begin(); };
    EXPECT_LT(pos("posted.main"), pos("hook.Input"));
    EXPECT_LT(pos("hook.Input"), pos("n.FixedUpdate"));
    EXPECT_LT(pos("n.Update"), pos("hook.UpdateFirst"));
    EXPECT_LT(pos("hook.UpdateFirst"), pos("hook.Update"));
    EXPECT_LT(pos("n.LateUpdate"), pos("hook.End"));
    engine.RemoveFrameHook(id);
    j.clear();
    engine.Tick();
    EXPECT_TRUE(JournalWith("hook.End").empty());
}

TEST(Loop, AThrowingUpdateDoesNotStopTheOthers) {
    Journal().clear();
    Engine engine(Fixed(0.02));
    auto* a = Node::Create("a")->AddComponent<Recorder>();
    Node::Create("b")->AddComponent<Recorder>();
    a->onUpdate = [](Recorder&) { throw std::runtime_error("script fault"); };
    engine.Tick();
    // A second frame shows that b keeps updating while a goes on throwing.
    engine.Tick();
    EXPECT_EQ(JournalWith("b.Update").size(), 2u);
}

TEST(Loop, QuitRequestKeepsTheFirstCode) {
    Engine engine(Fixed(0.02));
    engine.RequestQuit(3);
    engine.RequestQuit(5);
    EXPECT_TRUE(engine.quitRequested());
    EXPECT_EQ(engine.exitCode(), 3);
}
