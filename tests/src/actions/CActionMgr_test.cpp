/*
 * Drives trees of actions through a real engine loop and checks the frames on which they call back
 * and end. The fixture counts a frame and then steps the manager, so a callback records the number
 * of the frame that is running. Tests build a tree, hand it to RunAction and tick, often until
 * nothing runs. Finished trees go back to process-wide pools, and some tests check that recycling
 * as well as the timing. Refusals and failures are checked through captured log messages.
 */
#include "src/actions/CActionMgr.h"

#include "engine/loop/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/src/pools/BridgeScope.h"
#include "tests/src/pools/LogCapture.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace tb {
namespace {

// The real loop at 0.25 s per frame; the trees are stepped in the update phase before
// the tweens, the way the application root steps them.
class ActionTest : public ::testing::Test {
protected:
    ActionTest() {
        mgr.Init();
        engine.AddFrameHook(FramePhase::Update, [this] {
            ++frame;
            mgr.Update();
        }, -10);
    }
    // Declared before the manager, and so in place when the constructor body calls Init, whose
    // message the first test looks for here.
    test::BridgeScope bridge;
    Engine engine{EngineOptions{.fixedFrameTime = 0.25}};
    CActionMgr mgr;
    int frame = 0;
    test::LogCapture log;

    // Ticks until no tree runs; returns the frame on which the last one finished.
    int RunToEnd(int limit = 100) {
        while (mgr.runningCount() > 0 && frame < limit) engine.Tick();
        // `limit` bounds the frame number, not the ticks made by this call, so a tree that hangs
        // shows up as a wrong frame instead of an endless loop.
        return frame;
    }
    // The action keeps a reference to `at`, so the vector must live as long as the tree can still
    // be stepped.
    std::shared_ptr<CEventAction> Mark(std::vector<int>& at) {
        return CEventAction::Allocate([this, &at] { at.push_back(frame); });
    }
};

TEST_F(ActionTest, StepCountsOfSequencesGroupsDelaysAndRepeats) {
    EXPECT_TRUE(bridge.Sent("CustomEvent", "init;{\"init_id\":\"19\",\"init_desc\":\"CActionMgr 初始化完成\"}"));
    struct Case {
        const char* name;
        // A function pointer, so that each tree is built when its case runs, after the one before
        // has finished. The casts in the lambdas give them the one return type this pointer needs.
        std::shared_ptr<IActionContainer> (*build)();
        int finishes;
    } cases[] = {
        {"two delays in a sequence",
         [] {
             // Each 0.5 s delay takes two steps of 0.25 s, 1-2 and 3-4; the sequence needs step 5
             // to report.
             auto s = CSequenceContainer::Allocate();
             s->Append(CDelayAction::Allocate(0.5f))->Append(CDelayAction::Allocate(0.5f));
             return std::shared_ptr<IActionContainer>(s);
         },
         5},
        {"empty sequence", [] { return std::shared_ptr<IActionContainer>(CSequenceContainer::Allocate()); }, 1},
        {"empty group", [] { return std::shared_ptr<IActionContainer>(CSpawnContainer::Allocate()); }, 1},
        {"group of 0.25 and 0.5",
         [] {
             // The children run side by side and are done on 1 and 2; the group reports on 3,
             // where a sequence of the same two would need 4.
             auto g = CSpawnContainer::Allocate();
             g->Append(CDelayAction::Allocate(0.25f))->Append(CDelayAction::Allocate(0.5f));
             return std::shared_ptr<IActionContainer>(g);
         },
         3},
        {"repeat 0", [] {
             return std::shared_ptr<IActionContainer>(CRepeatContainer::Allocate(CDelayAction::Allocate(1.0f), 0));
         }, 1},
        {"delay 0 in a sequence",
         [] {
             auto s = CSequenceContainer::Allocate();
             s->Append(CDelayAction::Allocate(0.0f));
             return std::shared_ptr<IActionContainer>(s);
         },
         2},
    };
    for (const auto& c : cases) {
        frame = 0;
        mgr.RunAction(c.build());
        EXPECT_EQ(RunToEnd(), c.finishes) << c.name;
    }
}

TEST_F(ActionTest, ARepeatOfAnEventActionCallsBackOnEachOfItsSteps) {
    std::vector<int> at;
    // A repeat ends in the step of its last round, here 3, without the extra reporting step that a
    // sequence has.
    auto r = CRepeatContainer::Allocate(Mark(at), 3);
    mgr.RunAction(r);
    EXPECT_EQ(RunToEnd(), 3);
    EXPECT_EQ(at, (std::vector<int>{1, 2, 3}));
}

TEST_F(ActionTest, ASequenceStartsEachChildTheStepAfterItsPredecessorFinished) {
    std::vector<int> at;
    auto s = CSequenceContainer::Allocate();
    // Mark on 1, delay on 2-3, mark on 4, report on 5: a child that finishes does not pass the
    // rest of its step on to the next.
    s->Append(Mark(at))->Append(CDelayAction::Allocate(0.5f))->Append(Mark(at));
    mgr.RunAction(s);
    EXPECT_EQ(RunToEnd(), 5);
    EXPECT_EQ(at, (std::vector<int>{1, 4}));
}

TEST_F(ActionTest, MoveScaleAndRotateFollowTheirTweensAndRepeatsRerunTowardsTheSameEnd) {
    Node* go = Node::Create("go");
    auto s = CSequenceContainer::Allocate();
    s->Append(CMoveAction::Allocate(go, {4, 0, 0}, 1.0f));
    // The end value is absolute: the second round goes from 2 to 2 and still takes three steps, so
    // the scale ends at 2 and not at 4.
    s->Append(CRepeatContainer::Allocate(CScaleAction::Allocate(go, {2, 2, 2}, 0.5f), 2));
    s->Append(CRotateAction::Allocate(go, {0, 0, 90}, 0.25f));
    mgr.RunAction(s);
    engine.Tick();
    EXPECT_GT(go->transform().localPosition().x, 0.0f);  // the tween runs in the frame it started
    for (int i = 0; i < 3; ++i) engine.Tick();
    EXPECT_FLOAT_EQ(go->transform().localPosition().x, 4.0f);
    // Move: starts on 1, its tween completes on 4 (after the step), reported on 5.
    // Scale rounds: 6-8 and 9-11; rotate: 12-13; the sequence reports on 14.
    EXPECT_EQ(RunToEnd(), 14);
    EXPECT_FLOAT_EQ(go->transform().localScale().x, 2.0f);
    EXPECT_NEAR(go->transform().eulerAngles().z, 90.0f, 1e-3);
}

TEST_F(ActionTest, AlphaFadesImageAndTextAndWatchesTheText) {
    Node* both = Node::Create("both");
    Image* image = both->AddComponent<Image>();
    Text* text = both->AddComponent<Text>();
    auto s = CSequenceContainer::Allocate();
    // The fade starts on 1, its tween ends on 2, the action reports on 3 and the sequence on 4.
    s->Append(CAlphaAction::Allocate(both, 0.0f, 0.5f));
    mgr.RunAction(s);
    EXPECT_EQ(RunToEnd(), 4);
    EXPECT_FLOAT_EQ(image->alpha(), 0.0f);
    EXPECT_FLOAT_EQ(text->alpha(), 0.0f);

    // Neither component: nothing starts and the action never finishes.
    Node* bare = Node::Create("bare");
    auto never = CSequenceContainer::Allocate();
    never->Append(CAlphaAction::Allocate(bare, 0.0f, 0.25f));
    mgr.RunAction(never);
    frame = 0;
    for (int i = 0; i < 10; ++i) engine.Tick();
    EXPECT_TRUE(mgr.IsRunning(never.get()));
    mgr.StopAction(never);
}

TEST_F(ActionTest, ADestroyedTargetFinishesItsActionInsteadOfHoldingTheTree) {
    Node* go = Node::Create("go");
    auto s = CSequenceContainer::Allocate();
    // Ten seconds would be 40 frames, so an end by frame 5 can only come from the lost target.
    s->Append(CMoveAction::Allocate(go, {1, 0, 0}, 10.0f));
    mgr.RunAction(s);
    engine.Tick();
    Node::Destroy(go);
    EXPECT_LE(RunToEnd(20), 5);
    EXPECT_EQ(mgr.runningCount(), 0);
}

TEST_F(ActionTest, StopOutsideTheStepKeepsProgressAndStopInsideDisposesAfterTheWalk) {
    auto outside = CSequenceContainer::Allocate();
    auto delay = CDelayAction::Allocate(1.0f);
    outside->Append(delay);
    mgr.RunAction(outside);
    engine.Tick();
    engine.Tick();
    // Between steps a stop takes the tree off the list at once but does not dispose it, so the
    // delay keeps its 2 * 0.25 = 0.5 s. Run again, it needs two more steps and one to report: 3
    // instead of 5.
    mgr.StopAction(outside);
    EXPECT_EQ(mgr.runningCount(), 0);
    EXPECT_FLOAT_EQ(delay->m_Timer, 0.5f);
    EXPECT_FALSE(outside->isRecycle());
    mgr.RunAction(outside);  // resumes
    frame = 0;
    EXPECT_EQ(RunToEnd(), 3);
    EXPECT_TRUE(outside->isRecycle());

    std::shared_ptr<CSequenceContainer> inside = CSequenceContainer::Allocate();
    std::vector<int> at;
    // The callback captures `inside` by reference; a copy of the pointer would make the tree own
    // itself through its own action. This stop arrives while the manager is stepping that very
    // tree, so disposal has to wait.
    inside->Append(CEventAction::Allocate([&] { mgr.StopAction(inside); }))->Append(Mark(at));
    mgr.RunAction(inside);
    engine.Tick();
    EXPECT_EQ(mgr.runningCount(), 0);
    EXPECT_TRUE(inside->isRecycle());
    EXPECT_TRUE(at.empty());
}

TEST_F(ActionTest, ATreeStoppedInTheStepItFinishesIsDisposedOnceAndItsRecordsNextUseRuns) {
    // Stepped last to first: `stopper` stops `finisher` in the step in which `finisher`
    // ends; `starter` then starts a new tree, which takes `finisher`'s record from the pool.
    auto finisher = CSequenceContainer::Allocate();
    std::shared_ptr<CSequenceContainer> started;
    auto starter = CSequenceContainer::Allocate();
    starter->Append(CEventAction::Allocate([&] {
        started = CSequenceContainer::Allocate();
        started->Append(CDelayAction::Allocate(10.0f));
        mgr.RunAction(started);
    }));
    auto stopper = CSequenceContainer::Allocate();
    stopper->Append(CEventAction::Allocate([&] {
        // A second stop of the same tree in one step must have no further effect, or its record
        // would be recycled twice.
        mgr.StopAction(finisher);
        mgr.StopAction(finisher);
    }));
    // The order of these calls matters: as the last one started is stepped first, the frame runs
    // `stopper`, `finisher`, `starter`.
    mgr.RunAction(starter);
    mgr.RunAction(finisher);
    mgr.RunAction(stopper);
    engine.Tick();
    ASSERT_EQ(started, finisher);  // the pool handed the finished record out again
    // The stops asked for during the record's former use must not carry over to the tree that now
    // has it.
    EXPECT_TRUE(mgr.IsRunning(started.get()));
    EXPECT_FALSE(started->isRecycle());
    EXPECT_EQ(log.Count(kRepeatRecycleMessage, LogLevel::Error), 0);
}

TEST_F(ActionTest, ATreeStartedFromACallbackIsFirstSteppedNextFrame) {
    std::vector<int> at;
    auto started = CSequenceContainer::Allocate();
    started->Append(Mark(at));
    auto first = CSequenceContainer::Allocate();
    first->Append(CEventAction::Allocate([&] { mgr.RunAction(started); }));
    mgr.RunAction(first);
    frame = 0;
    RunToEnd();
    EXPECT_EQ(at, std::vector<int>{2});
}

TEST_F(ActionTest, ForbiddenCompositionsAndMisuseAreRefusedWithTheirMessages) {
    auto forever = CRepeatForeverContainer::Allocate(CDelayAction::Allocate(1.0f));
    ASSERT_NE(forever, nullptr);
    auto s = CSequenceContainer::Allocate();
    // Even a refused Append returns the container, so a chain of calls goes on; the empty list is
    // what shows the refusal.
    EXPECT_EQ(s->Append(forever), s.get());
    EXPECT_TRUE(s->m_Actions.empty());
    auto g = CSpawnContainer::Allocate();
    g->Append(forever);
    EXPECT_TRUE(g->m_Actions.empty());
    EXPECT_EQ(CRepeatContainer::Allocate(forever, 2), nullptr);
    auto repeat = CRepeatContainer::Allocate(CDelayAction::Allocate(1.0f), 2);
    EXPECT_EQ(CRepeatContainer::Allocate(repeat, 2), nullptr);
    EXPECT_EQ(CRepeatForeverContainer::Allocate(forever), nullptr);
    EXPECT_EQ(CRepeatForeverContainer::Allocate(repeat), nullptr);
    forever->Reset();
    mgr.StopAction(s);
    // Each text belongs to one call above and must be logged once. The spacing around the colon
    // differs between them and is part of the text.
    for (const char* text : {"CSequenceContainer Error : dont allow append CRepeatForeverContainer",
                             "CSpawnNodeContainer Error :dont allow append CRepeatForeverContainer",
                             "CRepeatContainer Error :dont allow allocate CRepeatForeverContainer",
                             "CRepeatContainer Error :dont allow allocate CRepeatContainer",
                             "CRepeatForeverContainer Error :dont allow allocate CRepeatForeverContainer",
                             "CRepeatForeverContainer Error :dont allow allocate CRepeatContainer",
                             "CRepeatForeverContainer Error : dont allow call 'Reset'",
                             "CActionMgr Error : the action is not included in list"})
        EXPECT_EQ(log.Count(text, LogLevel::Error), 1) << text;

    CActionMgr fresh;
    fresh.Update(0.25f);
    fresh.RunAction(s);
    fresh.StopAction(s);
    EXPECT_EQ(log.Count("CActionMgr Error : not init", LogLevel::Error), 3);
    EXPECT_EQ(fresh.runningCount(), 0);
}

TEST_F(ActionTest, AnEndlessRepeatRunsUntilStopped) {
    std::vector<int> at;
    auto body = CSequenceContainer::Allocate();
    body->Append(Mark(at))->Append(CDelayAction::Allocate(0.25f));
    auto forever = CRepeatForeverContainer::Allocate(body);
    mgr.RunAction(forever);
    for (int i = 0; i < 9; ++i) engine.Tick();
    // Each round: mark (1 step), delay (1 step), the sequence's completion step.
    EXPECT_EQ(at, (std::vector<int>{1, 4, 7}));
    EXPECT_TRUE(mgr.IsRunning(forever.get()));
    mgr.StopAction(forever);
    // The stop came outside a step and left the tree undisposed, so it is disposed by hand, which
    // reaches down to the body.
    forever->Dispose();
    EXPECT_TRUE(body->isRecycle());
}

TEST_F(ActionTest, AFailingCallbackEndsItsTreeAndTheOthersStep) {
    std::vector<int> at;
    auto bad = CSequenceContainer::Allocate();
    bad->Append(CEventAction::Allocate([] { throw std::runtime_error("script error"); }));
    auto good = CRepeatContainer::Allocate(Mark(at), 2);
    // `bad` is started last and so stepped first: `good` marking frame 1 shows that the walk goes
    // on after the exception.
    mgr.RunAction(good);
    mgr.RunAction(bad);
    engine.Tick();
    engine.Tick();
    EXPECT_EQ(at, (std::vector<int>{1, 2}));
    EXPECT_EQ(mgr.runningCount(), 0);
    EXPECT_EQ(log.Count("CActionMgr: action callback: script error", LogLevel::Exception), 1);
}

TEST_F(ActionTest, FinishedTreesReturnToPoolsOfAtMostFive) {
    // Eight trees are alive together, so each has its own record; of the eight that come back, a
    // pool keeps five and turns three away.
    for (int k = 0; k < 8; ++k) {
        auto s = CSequenceContainer::Allocate();
        s->Append(CDelayAction::Allocate(0.25f));
        mgr.RunAction(s);
    }
    RunToEnd();
    EXPECT_EQ(CDefaultPool<CSequenceContainer>::Instance()->count(), 5);
    EXPECT_EQ(CDefaultPool<CDelayAction>::Instance()->count(), 5);
    EXPECT_EQ(CDefaultPool<CSequenceContainer>::Instance()->maxCount(), CActionMgr::MAX_SIZE);
}

} // namespace
} // namespace tb
