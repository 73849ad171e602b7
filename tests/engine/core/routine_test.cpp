/*
 * Checks on which frame a waiting routine resumes and what makes it stop. The small routines at
 * the top write the frame number, or a count, through references to the test's variables, which
 * must therefore live as long as the routine can run. A routine runs up to its first wait inside
 * StartRoutine and continues during Tick, so the counts below start at one, not zero.
 */
#include "tests/engine/core/Recorder.h"

#include "engine/log/Log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace tb;
using namespace tb::test;
using ::testing::ElementsAre;

namespace {

// Notes the frame on which each step of a routine runs.
Routine Steps(std::vector<std::string>& out) {
    out.push_back("start@" + std::to_string(Time::frameCount()));
    co_await NextFrame{};
    out.push_back("next@" + std::to_string(Time::frameCount()));
    co_await WaitSeconds{0.1f};
    out.push_back("seconds@" + std::to_string(Time::frameCount()));
    co_await EndOfFrame{};
    out.push_back("end@" + std::to_string(Time::frameCount()));
}

Routine Inner(std::vector<std::string>& out) {
    co_await NextFrame{};
    out.push_back("inner@" + std::to_string(Time::frameCount()));
}

Routine Outer(std::vector<std::string>& out) {
    // Outer stays suspended until Inner has finished, then goes on in the same frame without an
    // extra wait.
    co_await Inner(out);
    out.push_back("outer@" + std::to_string(Time::frameCount()));
}

Routine Forever(int& count) {
    for (;;) {
        // Counting comes before the wait, so the start itself adds one and each frame adds
        // another.
        ++count;
        co_await NextFrame{};
    }
}

Routine Failing(int& reached) {
    // The wait moves the throw out of StartRoutine and into a Tick, where the engine has to handle
    // it.
    co_await NextFrame{};
    throw std::runtime_error("routine fault");
    ++reached;
}

struct FakeRequest {
    bool done = false;
    [[nodiscard]] bool isDone() const { return done; }
};

// The request is held by reference, so setting done in the test is seen at the next check.
Routine Waiting(const FakeRequest& request, std::vector<std::string>& out) {
    co_await WaitFor(request);
    out.push_back("done@" + std::to_string(Time::frameCount()));
}

} // namespace

// Members are built in the order of declaration, so the engine exists before owner's node is
// created.
class Routines : public ::testing::Test {
protected:
    Engine engine{Fixed(0.02)};
    Recorder* owner = Node::Create("owner")->AddComponent<Recorder>();
    std::vector<std::string> out;
};

TEST_F(Routines, WaitsResumeOnTheRightFrames) {
    engine.Tick(); // frame 1
    ASSERT_TRUE(owner->StartRoutine(Steps(out)));
    // The end-of-frame wait begins on frame 7 and ends on that same frame, hence "end@7".
    for (int i = 0; i < 10; ++i) engine.Tick();
    // 0.1 s at 0.02 s per frame: five frames after the wait began on frame 2.
    EXPECT_THAT(out, ElementsAre("start@1", "next@2", "seconds@7", "end@7"));
}

TEST_F(Routines, NestedRoutineRunsToItsEndFirst) {
    owner->StartRoutine(Outer(out));
    for (int i = 0; i < 3; ++i) engine.Tick();
    EXPECT_THAT(out, ElementsAre("inner@1", "outer@1"));
}

TEST_F(Routines, StopWhenTheNodeIsDeactivatedOrDestroyed) {
    int count = 0;
    owner->StartRoutine(Forever(count));
    engine.Tick();
    engine.Tick();
    // One from the start and one from each of the two frames.
    EXPECT_EQ(count, 3);
    owner->node()->SetActive(false);
    owner->node()->SetActive(true); // reactivation does not bring it back
    engine.Tick();
    EXPECT_EQ(count, 3);
    EXPECT_EQ(engine.scene().routines().count(), 0u);

    owner->StartRoutine(Forever(count));
    // The routine is at 4 after its start. The destroy takes effect at the end of the next frame,
    // which still adds one, and the frame after that adds nothing.
    Node::Destroy(owner->node());
    engine.Tick();
    engine.Tick();
    EXPECT_EQ(count, 5) << "runs in the frame of the destroy, then stops";
    EXPECT_EQ(engine.scene().routines().count(), 0u);
}

TEST_F(Routines, DisablingTheComponentKeepsItsRoutines) {
    int count = 0;
    owner->StartRoutine(Forever(count));
    // Contrast with deactivating the node: a disabled component gets no Update, but its routine
    // still goes from 1 to 2.
    owner->SetEnabled(false);
    engine.Tick();
    EXPECT_EQ(count, 2);
}

TEST_F(Routines, AnExceptionEndsTheRoutineAndIsLogged) {
    std::vector<std::pair<std::string, LogLevel>> logged;
    int id = Log::AddListener([&](const std::string& text, const std::string&, LogLevel level) {
        logged.emplace_back(text, level);
    });
    int reached = 0;
    owner->StartRoutine(Failing(reached));
    engine.Tick();
    engine.Tick();
    // The listener refers to a local vector, so it is removed before ASSERT_EQ, which could leave
    // the test early.
    Log::RemoveListener(id);
    EXPECT_EQ(reached, 0);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_THAT(logged[0].first, ::testing::HasSubstr("routine fault"));
    EXPECT_EQ(logged[0].second, LogLevel::Exception);
    EXPECT_EQ(engine.scene().routines().count(), 0u);
}

TEST_F(Routines, WaitForAnAsynchronousOperation) {
    FakeRequest request;
    owner->StartRoutine(Waiting(request, out));
    engine.Tick();
    engine.Tick();
    EXPECT_TRUE(out.empty());
    request.done = true;
    engine.Tick();
    // Frames 1 and 2 find the request unfinished; it is set before frame 3, which resumes the
    // routine.
    EXPECT_THAT(out, ElementsAre("done@3"));
}

TEST_F(Routines, RefusedOnAnInactiveNode) {
    owner->node()->SetActive(false);
    int count = 0;
    // Refusal means that the body doesn't run even up to its first wait, so count stays 0.
    EXPECT_FALSE(owner->StartRoutine(Forever(count)));
    EXPECT_EQ(count, 0);
}
