// The animator's frame counter and clip switching.

#include "src/instancing/GPUAnimator.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace tb {
namespace {

// "idle" has 1.5 * 30 = 45 frames in rows 0..44, so "run" begins at row 45.
std::vector<AnimationClipInfo> Clips() {
    return {AnimationClipInfo("idle", 0, 1.5f, 30), AnimationClipInfo("run", 45, 1.0f, 24)};
}

// 0.99 s at 10 fps is 9.9 frames and counts as 9, while two thirds of a second at 30 fps must give
// 20 and not slip to 19.
TEST(AnimationClipInfo, FrameCountIsLengthTimesRateRoundedDown) {
    struct Case {
        float length, rate;
        int frames;
    } cases[] = {{1.5f, 30, 45}, {1.0f, 24, 24}, {0.99f, 10, 9}, {0.1f, 30, 3}, {0, 30, 0}, {2.0f / 3.0f, 30, 20}};
    for (const auto& c : cases) EXPECT_EQ(AnimationClipInfo("c", 0, c.length, c.rate).frameCount, c.frames) << c.length;
}

TEST(GPUAnimator, PublishesWholeFramesAndTheClipsFirstRow) {
    for (float dt : {1.0f / 60, 0.1f, 1.0f / 30, 0.02f}) {
        GPUAnimator a(nullptr, Clips(), 0);
        // Each step size is run for half a second in total, for example 25 steps of 0.02 s. One
        // such step is 0.6 of a frame, so the animator must carry fractions between updates to
        // reach 15.
        const int steps = static_cast<int>(0.5f / dt + 0.5f);
        for (int i = 0; i < steps; ++i) a.OnUpdate(dt);
        EXPECT_EQ(a.AnimationTime(), Vector4(15, 0, 1, 1)) << dt;
    }
}

// The published x is a running counter: 15 frames of idle plus 12 of run give 27, which is neither
// reset by the switch nor wrapped at the run's 24 frames. Only y, the first row, follows the clip.
TEST(GPUAnimator, SwitchingKeepsTheCounter) {
    GPUAnimator a(nullptr, Clips(), 0);
    for (int i = 0; i < 5; ++i) a.OnUpdate(0.1f);   // 15 frames at 30 fps
    a.PlayAnimation("run", true);
    EXPECT_TRUE(a.CurrentAnimation()->isLoop);
    a.OnUpdate(0.5f);   // + 12 frames at 24 fps
    EXPECT_EQ(a.AnimationTime(), Vector4(27, 45, 1, 1));
    a.PlayAnimation("jump", false);   // unknown: the current clip and its loop flag stay
    EXPECT_EQ(a.CurrentAnimation()->name, "run");
    EXPECT_TRUE(a.CurrentAnimation()->isLoop);
    // Playing "run" again with false replaces the loop flag that the earlier call had set to true.
    a.PlayAnimation("idle", false);
    a.PlayAnimation("run", false);
    EXPECT_FALSE(a.CurrentAnimation()->isLoop);
}

TEST(GPUAnimator, RefusesDuplicateNamesAndABadDefault) {
    auto clips = Clips();
    // PlayAnimation finds clips by name, so a second "idle" would be ambiguous.
    clips.push_back(AnimationClipInfo("idle", 70, 1, 30));
    EXPECT_THROW(GPUAnimator(nullptr, clips, 0), std::invalid_argument);
    // With two clips only indexes 0 and 1 are valid.
    EXPECT_THROW(GPUAnimator(nullptr, Clips(), 2), std::invalid_argument);
    EXPECT_THROW(GPUAnimator(nullptr, Clips(), -1), std::invalid_argument);
    // An empty clip list is accepted with index 0, unlike an index outside a list that has clips.
    GPUAnimator none(nullptr, {}, 0);
    none.OnUpdate(1);   // no clip: nothing published
    EXPECT_EQ(none.AnimationTime(), Vector4());
}

}  // namespace
}  // namespace tb
