// Sources as game code sees them, stepped frame by frame: playing, ending, looping,
// pausing, positions, and what the mix makes of each.
#include "tests/engine/audio/AudioFixture.h"

namespace tb::test {
namespace {

TEST_F(AudioTest, AClipPlaysToItsEndAndStopsPlayingInTheFrameAfter) {
    AudioSource* s = Source(Dc(0.5f, 0.1));  // 4800 frames: six frames of 800
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    Ticks(5);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 5.0 / 60, 1e-6);
    Ticks(1);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.0f);
    Ticks(1);
    EXPECT_EQ(Channel(0, 6 * kFrameSamples, 7 * kFrameSamples), std::vector<float>(kFrameSamples, 0.0f));
    EXPECT_EQ(system->busyVoices(), 0);
}

TEST_F(AudioTest, ALoopingClipWrapsAndStopsWhenLoopingEnds) {
    auto clip = MakeClip(kMixRate, 0.01, [](double t) { return float(t * 10); });  // a 480-frame ramp 0..0.1
    AudioSource* s = Source(clip);
    s->SetLoop(true);
    s->Play();
    Ticks(10);
    EXPECT_TRUE(s->isPlaying());
    const auto left = Channel(0, 0, 10 * kFrameSamples);
    for (std::size_t i = 2 * 480; i < left.size(); ++i) ASSERT_FLOAT_EQ(left[i], left[i - 480]) << i;
    s->SetLoop(false);
    Ticks(2);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, PauseAndResumeKeepThePosition) {
    auto clip = Sine(1000, 1.0);
    AudioSource* s = Source(clip);
    s->Play();
    Ticks(10);
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    Ticks(10);
    // The pause fades out over one ramp, then holds.
    const float paused = s->time();
    EXPECT_NEAR(paused, float(10 * kFrameSamples + kRampFrames) / kMixRate, 1e-6);
    EXPECT_EQ(Channel(0, 11 * kFrameSamples, 20 * kFrameSamples), std::vector<float>(9 * kFrameSamples, 0.0f));
    s->UnPause();
    EXPECT_TRUE(s->isPlaying());
    Ticks(10);
    EXPECT_NEAR(s->time(), paused + 10.0f / 60, 1e-5);
    // After the fade-in the clip goes on exactly where it stopped.
    const auto out = Channel(0, 20 * kFrameSamples + kRampFrames, 30 * kFrameSamples);
    const std::size_t at = 10 * kFrameSamples + 2 * kRampFrames;
    for (std::size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], clip->Samples()[at + i]) << i;
}

TEST_F(AudioTest, TimeSeeksAndSetsWhereTheNextPlayStarts) {
    AudioSource* s = Source(Dc(0.5f, 2.0));
    s->SetTime(1.5f);
    EXPECT_FLOAT_EQ(s->time(), 1.5f);
    s->Play();
    EXPECT_FLOAT_EQ(s->time(), 1.5f);
    Ticks(6);
    EXPECT_NEAR(s->time(), 1.6f, 1e-6);
    s->SetTime(0.25f);
    EXPECT_FLOAT_EQ(s->time(), 0.25f);  // read back at once, before the mixer has it
    Ticks(1);
    EXPECT_NEAR(s->time(), 0.25f + 1.0f / 60, 1e-6);
    s->SetTime(10);  // past the end: the clip ends
    Ticks(1);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, DeactivatingOrDestroyingTheNodeStopsTheSource) {
    AudioSource* a = Source(Dc(0.5f, 2.0));
    AudioSource* b = Source(Dc(0.5f, 2.0));
    a->Play();
    b->Play();
    Ticks(1);
    a->node()->SetActive(false);
    Node::Destroy(b->node());
    Ticks(2);
    EXPECT_FALSE(a->isPlaying());
    EXPECT_EQ(system->busyVoices(), 0);
    a->Play();  // an inactive source does not start
    EXPECT_FALSE(a->isPlaying());
    a->playOnAwake = true;
    a->node()->SetActive(true);  // but plays on activation when asked to
    EXPECT_TRUE(a->isPlaying());
}

TEST_F(AudioTest, AStaleVoiceNeverReachesTheVoiceThatReusedItsSlot) {
    auto pcm = PrepareForMix(1, kMixRate, Dc(0.5f, 0.01)->Samples());
    const VoiceId first = system->Play(pcm, false, {1, 1});
    Ticks(1);  // ends and hands its slot back
    EXPECT_FALSE(system->IsAlive(first));
    const VoiceId second = system->Play(pcm, true, {1, 1});
    ASSERT_EQ(second.slot, first.slot);
    system->Stop(first);
    system->SetGain(first, {0, 0});
    Ticks(2);
    EXPECT_TRUE(system->IsAlive(second));
    EXPECT_FLOAT_EQ(Channel(0, 3 * kFrameSamples - 1, 3 * kFrameSamples)[0], 0.5f);
}

TEST_F(AudioTest, AClipDestroyedWhilePlayingPlaysOnSafely) {
    auto clip = Dc(0.5f, 1.0);
    AudioSource* s = Source(clip);
    s->Play();
    Ticks(2);
    clip->Destroy();  // its bundle closed
    Ticks(3);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_FLOAT_EQ(Channel(0, 5 * kFrameSamples - 1, 5 * kFrameSamples)[0], 0.5f);
    s->Stop();
    s->Play();  // a destroyed clip does not start again
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, SourcesShareOneMixReadyCopyOfAClip) {
    auto clip = Sine(440, 0.5, 22050);
    EXPECT_EQ(system->Prepare(clip), system->Prepare(clip));
    EXPECT_EQ(system->Prepare(clip)->frames, 24000);
    EXPECT_EQ(system->Prepare(nullptr), nullptr);
}

TEST_F(AudioTest, TheMixAdvancesExactlyWithTheFrameClock) {
    Ticks(7);
    EXPECT_EQ(mix.size(), std::size_t(7 * kFrameSamples * 2));
    EXPECT_EQ(system->clockFrames(), 7 * kFrameSamples);
}

} // namespace
} // namespace tb::test
