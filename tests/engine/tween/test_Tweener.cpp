/*
 * Steps a Tweener by hand, a quarter second per frame, and checks the tweened value, the callbacks
 * and the state of the handles as it goes. The fixture gives a test its own Tweener and Box;
 * Float() starts a tween on the box and Step() advances the clock, so a test reads as start, step,
 * check. A quarter second is exact in binary, which lets frames land precisely on the ends of
 * loops and sequences and lets values be compared closely. Callbacks capture locals by reference,
 * so a tween must have ended, or never be stepped again, once those locals go out of scope.
 */
#include "engine/tween/Tweener.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tb {
namespace {

struct Vec3 {
    float x = 0, y = 0, z = 0;
};
struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

// A float the tests tween, with a flag that stands for "the object was destroyed".
struct Box {
    float value = 0;
    bool alive = true;
};

class TweenerTest : public ::testing::Test {
protected:
    Tweener tw;
    Box box;

    // Starts from whatever box.value holds when the tween begins, not when Float is called. The
    // target is set to &box so that CountTarget and KillTarget can find these tweens.
    Tween Float(float end, float duration) {
        return tw.To([this] { return box.value; },
                     [this](float v) {
                         // A setter may return bool: false reports the target gone and ends the
                         // tween without OnUpdate or OnComplete.
                         if (!box.alive) return false;
                         box.value = v;
                         return true;
                     },
                     end, duration)
            .SetTarget(&box);
    }
    void Step(int frames, float dt = 0.25f) {
        for (int i = 0; i < frames; ++i) tw.Update(dt);
    }
};

TEST_F(TweenerTest, LinearTweenReachesItsEndOnTheLastFrameAndCompletesOnce) {
    int completed = 0;
    Tween t = Float(10.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
    const float expected[] = {2.5f, 5.0f, 7.5f, 10.0f};
    for (float e : expected) {
        EXPECT_TRUE(t.IsActive());
        Step(1);
        EXPECT_FLOAT_EQ(box.value, e);
    }
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(t.IsActive());  // auto-kill
    // Two frames past the end show that an ended tween is not stepped and does not complete again.
    Step(2);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(tw.ActiveCount(), 0);
}

TEST_F(TweenerTest, EveryEaseFollowsItsCurveFromTheCapturedStart) {
    for (int i = 1; i < kEaseCount; ++i) {
        const auto ease = static_cast<Ease>(i);
        box.value = 2.0f;
        // Eight frames of 0.25 s fill the 2 s, so frame k stands at k / 8 of the curve; frame 4
        // checks the ease at 0.5. The tween must end before the next round, or two tweens would
        // write box.value.
        Float(6.0f, 2.0f).SetEase(ease);
        for (int k = 1; k <= 8; ++k) {
            Step(1);
            const float expected = 2.0f + 4.0f * EvaluateEase(ease, k * 0.25f / 2.0f);
            ASSERT_NEAR(box.value, expected, 1e-4) << EaseName(ease) << " frame " << k;
        }
        EXPECT_EQ(tw.ActiveCount(), 0) << EaseName(ease);
    }
}

TEST_F(TweenerTest, DefaultEaseIsOutQuadAndUnsetMeansDefault) {
    Float(1.0f, 1.0f);
    Step(2);
    // Out-quad at half time is 1 - 0.5 * 0.5 = 0.75, where linear would give 0.5.
    EXPECT_FLOAT_EQ(box.value, 0.75f);
    // Ends the half-played tween first, since it would otherwise keep writing the box alongside
    // the next one.
    tw.KillAll();
    box.value = 0;
    tw.defaultEase = Ease::Linear;
    Float(1.0f, 1.0f).SetEase(Ease::Unset);
    Step(2);
    EXPECT_FLOAT_EQ(box.value, 0.5f);
}

TEST_F(TweenerTest, DelayWaitsAndTheStartValueIsReadWhenItEnds) {
    Float(10.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f);
    Step(1);
    box.value = 2.0f;  // moved during the delay: the tween starts from here
    Step(1);
    EXPECT_FLOAT_EQ(box.value, 2.0f);
    // The two frames above used up the 0.5 s delay. This one is 0.25 into the tween, from the
    // captured 2: 2 + 8 * 0.25 = 4.
    Step(1);
    EXPECT_FLOAT_EQ(box.value, 4.0f);
    Step(3);
    EXPECT_FLOAT_EQ(box.value, 10.0f);
    EXPECT_EQ(tw.ActiveCount(), 0);
}

TEST_F(TweenerTest, FromJumpsToTheGivenValueAndPlaysBack) {
    box.value = 3.0f;
    Float(7.0f, 1.0f).SetEase(Ease::Linear).From();
    // From() writes the given value at once, before any frame, and keeps the old 3 as the value to
    // end on. Halfway back from 7 to 3 is 5.
    EXPECT_FLOAT_EQ(box.value, 7.0f);
    Step(2);
    EXPECT_FLOAT_EQ(box.value, 5.0f);
    Step(2);
    EXPECT_FLOAT_EQ(box.value, 3.0f);
}

TEST_F(TweenerTest, LoopTypes) {
    struct Case {
        LoopType type;
        // On a loop boundary the finished loop's end shows, so frame 4 reads 4 even for Restart,
        // not 0. Incremental starts its second loop at 4 and adds the same range again, reaching
        // 8.
        float at[8];  // value after each 0.25 s frame, two loops of 1 s from 0 to 4
    } cases[] = {
        {LoopType::Restart, {1, 2, 3, 4, 1, 2, 3, 4}},
        {LoopType::Yoyo, {1, 2, 3, 4, 3, 2, 1, 0}},
        {LoopType::Incremental, {1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const auto& c : cases) {
        box.value = 0;
        int steps = 0, completed = 0;
        Float(4.0f, 1.0f).SetEase(Ease::Linear).SetLoops(2, c.type).OnStepComplete([&] { ++steps; }).OnComplete([&] {
            ++completed;
        });
        for (int k = 0; k < 8; ++k) {
            Step(1);
            EXPECT_FLOAT_EQ(box.value, c.at[k]) << static_cast<int>(c.type) << " frame " << k + 1;
            // OnStepComplete runs at the end of each loop, the last included: once from frame 4 (k
            // = 3) and twice at frame 8, where OnComplete runs too.
            EXPECT_EQ(steps, k >= 7 ? 2 : (k >= 3 ? 1 : 0)) << k;
        }
        EXPECT_EQ(completed, 1);
        EXPECT_EQ(tw.ActiveCount(), 0);
    }
}

TEST_F(TweenerTest, YoyoMirrorsTimeSoTheEaseRunsBackwards) {
    Float(1.0f, 1.0f).SetEase(Ease::InQuad).SetLoops(2, LoopType::Yoyo);
    Step(5);  // 0.25 s into the backward loop = forward time 0.75
    // Mirrored time gives 0.75 squared = 0.5625. Easing afresh from 1 down to 0 would give 1 -
    // 0.0625 = 0.9375, so the check tells the two apart.
    EXPECT_FLOAT_EQ(box.value, 0.75f * 0.75f);
}

TEST_F(TweenerTest, EndlessLoopsNeverCompleteUntilKilled) {
    int completed = 0;
    Tween t = Float(1.0f, 0.5f).SetEase(Ease::Linear).SetLoops(-1).OnComplete([&] { ++completed; });
    // 400 frames are 100 s, or 200 loops of 0.5 s.
    Step(400);
    EXPECT_TRUE(t.IsActive());
    EXPECT_EQ(t.CompletedLoops(), 200);
    t.Kill();
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(completed, 0);
}

TEST_F(TweenerTest, KillCompleteAndTheirCallbacks) {
    struct Case {
        const char* name;
        void (*act)(Tween&);
        // Expected values after one frame and the action: a plain kill leaves the 2.5 already
        // written, while the other two jump to 10 and run OnComplete once.
        float value;
        int completions;
    } cases[] = {
        {"kill", [](Tween& t) { t.Kill(); }, 2.5f, 0},
        {"kill completing", [](Tween& t) { t.Kill(true); }, 10.0f, 1},
        {"complete", [](Tween& t) { t.Complete(); }, 10.0f, 1},
    };
    for (const auto& c : cases) {
        box.value = 0;
        int completed = 0;
        Tween t = Float(10.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
        Step(1);
        c.act(t);
        EXPECT_FALSE(t.IsActive()) << c.name;
        // Four more frames would carry a tween that was still alive on to 10 and complete it, so
        // the plain kill has to hold at 2.5.
        Step(4);
        EXPECT_FLOAT_EQ(box.value, c.value) << c.name;
        EXPECT_EQ(completed, c.completions) << c.name;
        t.Kill(true);  // on an ended tween: nothing
        t.Complete();
        EXPECT_EQ(completed, c.completions) << c.name;
    }
}

// A holder that forgets its tween when it completes, as a door does: killing through the
// held handle must not read the handle the callback just overwrote.
TEST_F(TweenerTest, KillCompletingThroughAHandleTheCallbackClears) {
    auto held = std::make_unique<Tween>();
    int completed = 0;
    *held = Float(10.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] {
        ++completed;
        *held = Tween{};
    });
    Step(1);
    // The callback assigns to *held while this call is still running on that object. The
    // unique_ptr keeps the object itself in place; only the handle inside it changes, so Kill must
    // not rely on it after the callback.
    held->Kill(true);
    EXPECT_EQ(completed, 1);
    EXPECT_FLOAT_EQ(box.value, 10.0f);
    EXPECT_FALSE(held->IsActive());
    Step(4);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenerTest, CompletingEndlessTweensAndSequencesJumpsToTheirEnd) {
    int completed = 0;
    Tween endless = Float(2.0f, 1.0f).SetEase(Ease::Linear).SetLoops(-1).OnComplete([&] { ++completed; });
    Step(5);  // into the second loop
    // There is no last loop to jump to, so completing goes to the end value of a loop and ends the
    // tween, with OnComplete run once.
    endless.Complete();
    EXPECT_FLOAT_EQ(box.value, 2.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(endless.IsActive());

    Box other;
    std::vector<std::string> log;
    Sequence s = tw.NewSequence();
    s.Append(Float(5.0f, 1.0f).SetEase(Ease::Linear));
    s.AppendCallback([&] { log.push_back("cb"); });
    s.Append(tw.To([&] { return other.value; }, [&](float v) { other.value = v; }, 3.0f, 1.0f));
    s.OnComplete([&] { log.push_back("done"); });
    // Only 0.25 s of the 2 s sequence has played, so the second tween has not begun. Completing
    // must still carry it to 3 and run the callback on the way, before the sequence's own
    // OnComplete.
    Step(1);
    s.Kill(true);
    EXPECT_FLOAT_EQ(box.value, 5.0f);
    EXPECT_FLOAT_EQ(other.value, 3.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"cb", "done"}));
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(tw.ActiveCount(), 0);
}

TEST_F(TweenerTest, AutoKillOffKeepsACompletedTweenUntilKilledAndItCanRestart) {
    int completed = 0;
    Tween t = Float(1.0f, 0.5f).SetEase(Ease::Linear).SetAutoKill(false).OnComplete([&] { ++completed; });
    // The tween completes on the second frame; the third finds it complete but alive and must not
    // complete it again, or the count of 2 below would be off.
    Step(3);
    EXPECT_TRUE(t.IsActive());
    EXPECT_TRUE(t.IsComplete());
    EXPECT_FALSE(t.IsPlaying());
    // Restart writes the start value straight away, so the box reads 0 before the next frame.
    t.Restart();
    EXPECT_FLOAT_EQ(box.value, 0.0f);
    Step(1);
    EXPECT_FLOAT_EQ(box.value, 0.5f);
    Step(1);
    EXPECT_EQ(completed, 2);
    t.Kill();
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenerTest, PauseHoldsTheTweenWherePlayResumes) {
    Tween t = Float(1.0f, 1.0f).SetEase(Ease::Linear);
    Step(1);
    t.Pause();
    // Paused frames add no time: after Play the tween goes on from 0.25 and reads 0.5 one frame
    // later.
    Step(3);
    EXPECT_FLOAT_EQ(box.value, 0.25f);
    t.Play();
    Step(1);
    EXPECT_FLOAT_EQ(box.value, 0.5f);
}

TEST_F(TweenerTest, KillAllAndKillTarget) {
    Box other;
    auto onOther = [&] {
        return tw.To([&] { return other.value; }, [&](float v) { other.value = v; }, 1.0f, 1.0f).SetTarget(&other);
    };
    int completed = 0;
    Float(1.0f, 1.0f).OnComplete([&] { ++completed; });
    Float(2.0f, 1.0f);
    onOther();
    EXPECT_EQ(tw.CountTarget(&box), 2);
    // Both tweens on the box are ended and counted, but only the first has an OnComplete, so
    // completed is 1. The tween on the other target stays.
    EXPECT_EQ(tw.KillTarget(&box, true), 2);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(tw.CountTarget(&box), 0);
    EXPECT_EQ(tw.ActiveCount(), 1);
    // A null target matches nothing, so the tween still running is left alone.
    EXPECT_EQ(tw.KillTarget(nullptr), 0);
    onOther();
    EXPECT_EQ(tw.KillAll(), 2);
    EXPECT_EQ(tw.ActiveCount(), 0);
    // Neither tween on the other box was stepped before KillAll, so its value stays 0 if no setter
    // runs afterwards.
    Step(4);
    EXPECT_FLOAT_EQ(other.value, 0.0f);
}

TEST_F(TweenerTest, ATweenWhoseTargetIsGoneEndsQuietly) {
    int completed = 0, updates = 0;
    Tween t = Float(1.0f, 1.0f).OnComplete([&] { ++completed; }).OnUpdate([&] { ++updates; });
    Step(1);
    box.alive = false;
    Step(1);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(completed, 0);
    // Only the first frame counts as an update; the frame whose setter returned false does not run
    // OnUpdate.
    EXPECT_EQ(updates, 1);
    // A getter that reports the target gone ends the tween before it starts.
    Tween u = tw.To([]() -> std::optional<float> { return std::nullopt; }, [](float) {}, 1.0f, 1.0f);
    Step(1);
    EXPECT_FALSE(u.IsActive());
}

TEST_F(TweenerTest, ValueKinds) {
    int i = 0;
    tw.To([&] { return i; }, [&](int v) { i = v; }, 10, 1.0f).SetEase(Ease::Linear);
    Vec3 v{1, 2, 3};
    tw.To([&] { return v; }, [&](Vec3 n) { v = n; }, Vec3{3, 2, 1}, 1.0f).SetEase(Ease::Linear);
    Rgba c{1, 1, 1, 1};
    tw.To([&] { return c; }, [&](Rgba n) { c = n; }, Rgba{0, 0.5f, 1, 0}, 1.0f).SetEase(Ease::Linear);
    std::array<float, 2> a{0, 0};
    tw.To([&] { return a; }, [&](std::array<float, 2> n) { a = n; }, std::array<float, 2>{4, -4}, 1.0f)
        .SetEase(Ease::Linear);
    Step(1);
    EXPECT_EQ(i, 3);  // 2.5 rounds away from zero
    // Components move on their own: x goes 1 to 3 and reads 1.5, z goes 3 to 1 and reads 2.5, and
    // g goes 1 to 0.5 and reads 0.875. Blue starts and ends at 1, so it must not drift.
    EXPECT_FLOAT_EQ(v.x, 1.5f);
    EXPECT_FLOAT_EQ(v.z, 2.5f);
    EXPECT_FLOAT_EQ(c.g, 0.875f);
    EXPECT_FLOAT_EQ(c.a, 0.75f);
    EXPECT_FLOAT_EQ(a[1], -1.0f);
    Step(3);
    EXPECT_EQ(i, 10);
    EXPECT_FLOAT_EQ(v.x, 3.0f);
    EXPECT_FLOAT_EQ(c.b, 1.0f);
}

TEST_F(TweenerTest, RotationTakesTheShortestWay) {
    // From identity to 270 degrees about z: the short way is -90 degrees.
    float q[4] = {0, 0, 0, 1};
    // Reads and writes the four floats of the quaternion through a raw pointer, so q must outlive
    // the tween. Returning true means the target is still there.
    struct Acc {
        float* q;
        bool Get(float* out) {
            std::copy(q, q + 4, out);
            return true;
        }
        bool Set(const float* in) {
            std::copy(in, in + 4, q);
            return true;
        }
    };
    // A quaternion holds half the angle: 270 * pi / 360 is 135 degrees in radians. That makes w
    // negative, and the negated quaternion is the same rotation, -90 degrees, which is the nearer
    // one to identity.
    const float half = 270.0f * std::numbers::pi_v<float> / 360.0f;
    const float end[4] = {0, 0, std::sin(half), std::cos(half)};
    tw.ToAccessor(Acc{q}, TweenValueKind::Rotation, end, 1.0f).SetEase(Ease::Linear);
    Step(2);
    const float angle = 2.0f * std::atan2(q[2], q[3]) * 180.0f / std::numbers::pi_v<float>;
    EXPECT_NEAR(angle, -45.0f, 1e-3);
    Step(2);
    // The sign is dropped because q and -q are the same rotation, so the tween may end on either.
    EXPECT_NEAR(std::abs(q[2]), std::sin(45.0f * std::numbers::pi_v<float> / 180.0f), 1e-5);
}

TEST_F(TweenerTest, SequencePlacesTweensIntervalsAndCallbacks) {
    Box b2;
    std::vector<std::string> log;
    Sequence s = tw.NewSequence();
    Tween first = Float(4.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { log.push_back("first"); });
    Tween second = Float(0.0f, 1.0f).SetEase(Ease::Linear);  // same target: starts where the first ended
    Tween joined =
        tw.To([&] { return b2.value; }, [&](float v) { b2.value = v; }, 1.0f, 0.5f).SetEase(Ease::Linear);
    s.Append(first).AppendCallback([&] { log.push_back("cb@1"); }).Append(second).Join(joined);
    s.AppendInterval(0.5f).AppendCallback([&] { log.push_back("cb@2.5"); });
    s.OnComplete([&] { log.push_back("done"); });
    EXPECT_EQ(tw.ActiveCount(), 1);  // the children belong to the sequence
    EXPECT_FLOAT_EQ(s.Duration(), 2.5f);
    first.Kill();  // a child cannot be killed on its own
    Step(2);
    EXPECT_FLOAT_EQ(box.value, 2.0f);
    Step(2);
    EXPECT_FLOAT_EQ(box.value, 4.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "cb@1"}));
    // At 1.25 s the second tween is a quarter of the way from 4 to 0, at 3, and the joined one is
    // halfway through its 0.5 s.
    Step(1);
    EXPECT_FLOAT_EQ(box.value, 3.0f);
    EXPECT_FLOAT_EQ(b2.value, 0.5f);
    Step(1);
    EXPECT_FLOAT_EQ(b2.value, 1.0f);
    Step(2);
    EXPECT_FLOAT_EQ(box.value, 0.0f);
    // At 2 s the tweens are done, but the trailing interval keeps the sequence alive until 2.5.
    EXPECT_TRUE(s.IsActive());
    Step(2);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "cb@1", "cb@2.5", "done"}));
    EXPECT_FALSE(s.IsActive());
    EXPECT_FALSE(first.IsActive());
    EXPECT_EQ(tw.ActiveCount(), 0);
}

TEST_F(TweenerTest, SequenceLoopsRestartAndYoyo) {
    for (LoopType type : {LoopType::Restart, LoopType::Yoyo}) {
        box.value = 0;
        int calls = 0;
        Sequence s = tw.NewSequence();
        s.Append(Float(1.0f, 0.5f).SetEase(Ease::Linear)).Append(Float(2.0f, 0.5f).SetEase(Ease::Linear));
        // The callback at time 0 runs at the start of each Restart loop, so twice. The Yoyo pass
        // ends at time 0 going backwards and does not run it again.
        s.InsertCallback(0.0f, [&] { ++calls; }).SetLoops(2, type);
        std::vector<float> seen;
        for (int k = 0; k < 8; ++k) {
            Step(1);
            seen.push_back(box.value);
        }
        // The second Restart loop begins from the first child's captured start of 0, not from the
        // 2 the box holds by then.
        const std::vector<float> restart{0.5f, 1, 1.5f, 2, 0.5f, 1, 1.5f, 2};
        const std::vector<float> yoyo{0.5f, 1, 1.5f, 2, 1.5f, 1, 0.5f, 0};
        EXPECT_EQ(seen, type == LoopType::Restart ? restart : yoyo);
        EXPECT_EQ(calls, type == LoopType::Restart ? 2 : 1);
        EXPECT_FALSE(s.IsActive());
    }
}

TEST_F(TweenerTest, CallbacksCrossedInOneFrameRunInTimelineOrder) {
    std::vector<std::string> log;
    Sequence s = tw.NewSequence();
    s.InsertCallback(0.2f, [&] { log.push_back("b"); });
    s.InsertCallback(0.1f, [&] { log.push_back("a"); });
    s.InsertCallback(0.2f, [&] { log.push_back("c"); });
    // The inserted callbacks already stretch the sequence to 0.2, so the interval is added after
    // that. The first frame passes all three callbacks but stops short of 0.3; the two at 0.2 keep
    // the order they were inserted in.
    s.AppendInterval(0.1f);  // ends at 0.3
    Step(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(s.IsActive());
    Step(1);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenerTest, NestedSequencesAndDelayedChildren) {
    Sequence inner = tw.NewSequence();
    inner.Append(Float(1.0f, 0.5f).SetEase(Ease::Linear).SetDelay(0.5f));
    Sequence outer = tw.NewSequence();
    outer.AppendInterval(0.25f).Append(inner);
    // A child's delay counts in its length: 0.25 interval + 0.5 delay + 0.5 tween = 1.25.
    EXPECT_FLOAT_EQ(outer.Duration(), 1.25f);
    Step(3);
    EXPECT_FLOAT_EQ(box.value, 0.0f);
    Step(1);
    EXPECT_FLOAT_EQ(box.value, 0.5f);
    Step(1);
    EXPECT_FLOAT_EQ(box.value, 1.0f);
    EXPECT_FALSE(outer.IsActive());
    // A sequence refuses itself and its own ancestors.
    Sequence a = tw.NewSequence();
    Sequence b = tw.NewSequence();
    a.Append(b);
    // Here a already holds b, so accepting a would close a cycle. The refusals leave a with only
    // the empty b, hence duration 0, and killing a ends b as its child.
    b.Append(a);
    a.Append(a);
    EXPECT_FLOAT_EQ(a.Duration(), 0.0f);
    a.Kill();
    EXPECT_FALSE(b.IsActive());
}

TEST_F(TweenerTest, CallbacksMayStartAndEndTweensWhileTheLibrarySteps) {
    Box other;
    Tween started;
    Tween victim = tw.To([&] { return other.value; }, [&](float v) { other.value = v; }, 1.0f, 1.0f);
    Tween self = Float(1.0f, 1.0f).SetEase(Ease::Linear);
    // Attached after self is assigned, as the callback ends the tween through that handle. The
    // test of started keeps it from making more than one new tween.
    self.OnUpdate([&] {
        if (!started) started = Float(-1.0f, 1.0f).SetEase(Ease::Linear);
        victim.Kill();
        self.Kill();
    });
    Step(1);
    EXPECT_FALSE(self.IsActive());
    EXPECT_FALSE(victim.IsActive());
    EXPECT_TRUE(started.IsActive());
    EXPECT_FLOAT_EQ(box.value, 0.25f);  // the new tween plays from the next frame
    Step(1);
    // The new tween captured 0.25 as its start and heads for -1, a range of -1.25, a quarter of
    // which is added here.
    EXPECT_FLOAT_EQ(box.value, 0.25f - 1.25f * 0.25f);
    // KillAll from inside a completion callback.
    Float(1.0f, 0.25f).OnComplete([&] { tw.KillAll(); });
    Step(1);
    EXPECT_EQ(tw.ActiveCount(), 0);
}

TEST_F(TweenerTest, ACallbackThatThrowsIsReportedAndTheFrameGoesOn) {
    std::vector<std::string> errors;
    tw.SetErrorHandler([&](const char* what) { errors.emplace_back(what); });
    Box other;
    Float(1.0f, 0.25f).OnComplete([] { throw std::runtime_error("script failed"); });
    tw.To([&] { return other.value; }, [&](float v) { other.value = v; }, 1.0f, 0.5f).SetEase(Ease::Linear);
    // A setter that throws (here on its second frame) ends its own tween, reported once.
    int sets = 0;
    Tween broken = tw.To([] { return 0.0f; },
                         [&sets](float) -> bool {
                             if (++sets == 2) throw std::runtime_error("setter failed");
                             return true;
                         },
                         1.0f, 1.0f);
    Step(1);
    EXPECT_EQ(errors, std::vector<std::string>{"script failed"});
    EXPECT_TRUE(broken.IsActive());
    // The other tween still moves in the frame in which the callback threw.
    EXPECT_FLOAT_EQ(other.value, 0.5f);
    Step(1);
    EXPECT_EQ(errors, (std::vector<std::string>{"script failed", "setter failed"}));
    EXPECT_FALSE(broken.IsActive());
    EXPECT_FLOAT_EQ(other.value, 1.0f);
    // One more frame shows that the broken tween's setter is not called again: sets stays at 2.
    Step(1);
    EXPECT_EQ(sets, 2);
    EXPECT_EQ(tw.ActiveCount(), 0);
}

TEST_F(TweenerTest, RecordsArePooledInTheSteadyState) {
    // Warm-up: three rounds let the pool grow to what 3000 tweens and a sequence need at once.
    // Three frames are 0.75 s, longer than these tweens, so a round's records are free before the
    // next.
    for (int round = 0; round < 3; ++round) {
        for (int k = 0; k < 3000; ++k) Float(1.0f, 0.5f);
        Sequence s = tw.NewSequence();
        s.Append(Float(1.0f, 0.25f)).AppendCallback([] {});
        Step(3);
        EXPECT_EQ(tw.ActiveCount(), 0);
    }
    const std::size_t capacity = tw.Capacity();
    for (int round = 0; round < 5; ++round) {
        for (int k = 0; k < 3000; ++k) Float(1.0f, 0.5f);
        Step(3);
    }
    // Another 15000 tweens in batches of 3000 must fit the records already there; growth would
    // mean ended tweens are not reused.
    EXPECT_EQ(tw.Capacity(), capacity);
}

TEST_F(TweenerTest, ZeroDurationCompletesOnTheFirstFrameAndStaleHandlesStayDead) {
    int completed = 0;
    Tween t = Float(5.0f, 0.0f).OnComplete([&] { ++completed; });
    // With a duration of 0 the first frame writes the end value and completes.
    Step(1);
    EXPECT_FLOAT_EQ(box.value, 5.0f);
    EXPECT_EQ(completed, 1);
    // The freed record is reused; the old handle must not reach the new tween.
    Tween fresh = Float(1.0f, 1.0f);
    EXPECT_FALSE(t.IsActive());
    t.Kill();
    EXPECT_TRUE(fresh.IsActive());
    EXPECT_FALSE(Tween{}.IsActive());
}

} // namespace
} // namespace tb
