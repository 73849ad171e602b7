// The mixer judged by what it renders: levels, placement, pitch after resampling, ramps
// and the limiter, through sources played in a stepped engine.
#include "tests/engine/audio/AudioFixture.h"

#include "engine/audio/Mixer.h"

#include <algorithm>

namespace tb::test {
namespace {

constexpr std::size_t kSettled = 2 * kFrameSamples;  // well past the start ramp

TEST_F(AudioTest, VolumeScalesTheLevel) {
    // Three sources one after another, each alone for 10 frames.
    std::vector<double> rms;
    for (float volume : {1.0f, 0.5f, 0.25f}) {
        const std::size_t from = mix.size() / 2;
        AudioSource* s = Source(Sine(1000, 1.0));
        s->SetVolume(volume);
        s->Play();
        Ticks(10);
        s->Stop();
        Ticks(1);
        rms.push_back(Rms(0, from + kSettled, from + 9 * kFrameSamples));
    }
    EXPECT_NEAR(rms[0], 0.5 / std::sqrt(2.0), 1e-3);  // a 0.5 sine, untouched by the bus
    EXPECT_NEAR(rms[1] / rms[0], 0.5, 1e-3);
    EXPECT_NEAR(rms[2] / rms[0], 0.25, 1e-3);
}

struct PlacementCase {
    const char* name;
    Vector3 position;
    double leftLevel;   // RMS relative to the same clip played flat
    double rightLevel;
};

class Placement : public AudioTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(Placement, LinearRollOffAndEqualPowerPan) {
    const PlacementCase& c = GetParam();
    Node* ear = Node::Create("ear");
    ear->AddComponent<AudioListener>();
    AudioSource* flat = Source(Sine(1000, 1.0));
    flat->Play();
    Ticks(6);
    flat->Stop();
    const double flatRms = Rms(0, kSettled, 5 * kFrameSamples);

    const std::size_t from = mix.size() / 2 + kFrameSamples;
    AudioSource* placed = Source(Sine(1000, 1.0), c.position);
    placed->SetSpatialBlend(1);
    placed->SetRolloffMode(AudioRolloffMode::Linear);
    placed->minDistance = 1;
    placed->maxDistance = 10;
    placed->Play();
    Ticks(8);
    EXPECT_NEAR(Rms(0, from + kSettled, from + 6 * kFrameSamples) / flatRms, c.leftLevel, 0.01) << c.name;
    EXPECT_NEAR(Rms(1, from + kSettled, from + 6 * kFrameSamples) / flatRms, c.rightLevel, 0.01) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Placement,
    ::testing::Values(PlacementCase{"at the minimum distance, in front", {0, 0, 1}, 1.0, 1.0},
                      PlacementCase{"inside the minimum distance", {0, 0, 0.5f}, 1.0, 1.0},
                      PlacementCase{"half way", {0, 0, 5.5f}, 0.5, 0.5},
                      PlacementCase{"at the maximum distance", {0, 0, 10}, 0.0, 0.0},
                      PlacementCase{"beyond it", {0, 0, 40}, 0.0, 0.0},
                      PlacementCase{"to the right", {1, 0, 0}, 0.0, std::sqrt(2.0)},
                      PlacementCase{"to the left", {-1, 0, 0}, std::sqrt(2.0), 0.0},
                      PlacementCase{"right and ahead", {1, 0, 1}, 0.30824, 1.31344}));

TEST_F(AudioTest, PlacementFollowsTheListenersTurn) {
    Node* ear = Node::Create("ear");
    ear->AddComponent<AudioListener>();
    ear->transform().SetEulerAngles({0, 180, 0});  // turned round: its right is the world's left
    AudioSource* s = Source(Sine(1000, 1.0), {1, 0, 0});
    s->SetSpatialBlend(1);
    s->Play();
    Ticks(4);
    EXPECT_GT(Rms(0, kSettled, 4 * kFrameSamples), 100 * Rms(1, kSettled, 4 * kFrameSamples));
}

// Frequency from the rising zero crossings of the left channel.
double MeasuredHz(const std::vector<float>& s) {
    int first = -1, last = -1, count = 0;
    for (std::size_t i = 1; i < s.size(); ++i)
        if (s[i - 1] < 0 && s[i] >= 0) {
            if (first < 0) first = int(i);
            last = int(i);
            ++count;
        }
    return count < 2 ? 0 : double(count - 1) * kMixRate / double(last - first);
}

TEST_F(AudioTest, ClipsOfOtherRatesKeepTheirPitch) {
    for (int rate : {22050, 44100, 11025}) {
        const std::size_t from = mix.size() / 2;
        AudioSource* s = Source(Sine(1000, 1.5, rate));
        s->Play();
        Ticks(62);
        const double hz = MeasuredHz(Channel(0, from + kSettled, from + 60 * kFrameSamples));
        EXPECT_NEAR(hz, 1000.0, 5.0) << rate;  // within 0.5%
        EXPECT_NEAR(Rms(0, from + kSettled, from + 60 * kFrameSamples), 0.5 / std::sqrt(2.0), 0.01) << rate;
        s->Stop();
        Ticks(1);
    }
}

TEST_F(AudioTest, StartsStopsAndVolumeJumpsRampInsteadOfClicking) {
    // A constant level shows the gain alone: each step is at most the level over the ramp.
    const float allowed = 0.5f / float(kRampFrames) * 1.001f;
    AudioSource* s = Source(Dc(0.5f, 2.0));
    s->Play();
    Ticks(3);
    EXPECT_FLOAT_EQ(Channel(0, 0, kRampFrames + 1).back(), 0.5f);
    EXPECT_LE(MaxStep(0, 3 * kFrameSamples), allowed);
    s->SetVolume(0.1f);
    Ticks(3);
    EXPECT_LE(MaxStep(3 * kFrameSamples - 1, 6 * kFrameSamples), allowed);
    EXPECT_FLOAT_EQ(Channel(1, 6 * kFrameSamples - 1, 6 * kFrameSamples)[0], 0.05f);
    s->SetVolume(1);
    Ticks(2);
    s->Stop();
    Ticks(2);
    EXPECT_LE(MaxStep(6 * kFrameSamples - 1, 10 * kFrameSamples), allowed);
    EXPECT_EQ(Channel(0, 9 * kFrameSamples, 10 * kFrameSamples), std::vector<float>(kFrameSamples, 0.0f));
}

TEST_F(AudioTest, TheLimiterHoldsALoudMixUnderTheCeilingWithoutSteps) {
    std::vector<AudioSource*> loud;
    for (int i = 0; i < 8; ++i) loud.push_back(Source(Dc(0.5f, 2.0)));  // 4.0 together
    for (auto* s : loud) s->Play();
    Ticks(30);
    float peak = 0;
    for (float v : mix) peak = std::max(peak, std::fabs(v));
    EXPECT_LE(peak, 1.0f);
    EXPECT_NEAR(Channel(0, 29 * kFrameSamples, 30 * kFrameSamples).back(), kLimiterCeiling, 1e-3);
    // The gain glides: no step larger than the start ramp of all eight voices would make.
    EXPECT_LE(MaxStep(0, 30 * kFrameSamples), 4.0f / float(kRampFrames));
    for (auto* s : loud) s->Stop();
    Ticks(30);  // and lets go once the mix is quiet again
    const std::size_t from = mix.size() / 2;
    AudioSource* quiet = Source(Dc(0.25f, 1.0));
    quiet->Play();
    Ticks(30);
    EXPECT_FLOAT_EQ(Channel(0, from + 28 * kFrameSamples, from + 29 * kFrameSamples).back(), 0.25f);
}

} // namespace
} // namespace tb::test
