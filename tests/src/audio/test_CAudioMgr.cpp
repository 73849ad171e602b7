// The audio manager stepped frame by frame: its scene layout, the limits, switches and
// volumes, music, the three ways to play a sound, and the per-frame reclaiming.
#include "tests/src/audio/AudioMgrFixture.h"

#include "engine/core/Transform.h"

namespace tb::test {
namespace {

constexpr const char* kMilestone = "init;{\"init_id\":\"22\",\"init_desc\":\"CAudioMgr 初始化完成\"}";

// Pins the node names and the tree that the manager builds, because the other tests find emitters
// by parent and pool.
TEST_F(AudioMgrTest, InitLaysOutThePlayersAndTheEmitterPool) {
    Node* root = mgr->node();
    EXPECT_EQ(root->name(), "CAudioMgr");
    ASSERT_NE(root->Find("MusicPlayer"), nullptr);
    EXPECT_EQ(root->Find("MusicPlayer")->GetComponent<AudioSource>(), mgr->bgMusicPlayer());
    Node* prefab = root->Find("SoundPlayer/soundObjectPrefab");
    ASSERT_NE(prefab, nullptr);
    // The template must stay inactive, as it is there to be copied and not to play.
    EXPECT_FALSE(prefab->activeSelf());
    EXPECT_NE(prefab->GetComponent<AudioSource>(), nullptr);
    EXPECT_EQ(mgr->soundRoot(), root->Find("SoundPlayer"));
    auto pool = Pool();
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->maxCount(), 10);
    // The count is of idle emitters: one is made ready at the start, and up to ten are kept.
    EXPECT_EQ(pool->count(), 1);
    EXPECT_EQ(pool->poolRoot()->parent()->name(), "Pools");
    EXPECT_EQ(mgr->m_Counter, 0);
    EXPECT_TRUE(bridge.Sent("CustomEvent", kMilestone));
}

// A copy counts against its name until an update reclaims it, not just until it stops. Refusal is
// a null result, with no exception.
TEST_F(AudioMgrTest, OneSoundPlaysSixCopiesAndTheSeventhWaitsForAReclaim) {
    std::vector<std::shared_ptr<CAudioInfo>> copies;
    for (int i = 0; i < 6; ++i) copies.push_back(mgr->PlaySound("long", false, false));
    for (int i = 0; i < 6; ++i) {
        ASSERT_NE(copies[std::size_t(i)], nullptr) << i;
        // The counter starts at 0 and goes up before the number is given out, so the first sound
        // is 1.
        EXPECT_EQ(copies[std::size_t(i)]->id(), i + 1);
        EXPECT_FALSE(copies[std::size_t(i)]->is3DAudio());
    }
    EXPECT_EQ(Count("long"), 6);
    EXPECT_EQ(mgr->PlaySound("long", false, false), nullptr);
    EXPECT_NE(mgr->PlaySound("click", false, false), nullptr);  // another name is not limited
    mgr->StopAudioByAudioInfo(copies[2].get());
    EXPECT_EQ(mgr->PlaySound("long", false, false), nullptr);  // still counted until the next update
    Ticks(1);
    // The test still holds the record through its shared pointer; reclaiming resets the number to
    // -1 to show that it is spent.
    EXPECT_EQ(copies[2]->id(), -1);
    EXPECT_EQ(Count("long"), 5);
    EXPECT_NE(mgr->PlaySound("long", false, false), nullptr);
}

TEST_F(AudioMgrTest, TheTotalLimitLetsTheThousandthFlatSoundStartAndRefusesTheNext) {
    // Raised far out of the way, as otherwise the limit per name would refuse the seventh copy and
    // the total limit would not be reached.
    mgr->m_SameSoundMaxCount = 100000;
    for (int i = 0; i < 1000; ++i) ASSERT_NE(mgr->PlaySound("long", false, false), nullptr) << i;
    EXPECT_EQ(mgr->PlaySound("long", false, false), nullptr);
    // Placed sounds are counted apart.
    EXPECT_NE(mgr->PlaySound3D("long", nullptr, 1, 10, false, false), nullptr);
    EXPECT_EQ(mgr->audioList().size(), 1000u);
    EXPECT_EQ(mgr->audio3DList().size(), 1u);
}

// The second argument of PlaySound is the force flag. It clears flat and placed sounds, looping
// ones too, within the call and without waiting for an update.
TEST_F(AudioMgrTest, AForcedSoundStopsAndReclaimsEveryOtherSoundFirst) {
    auto flat = mgr->PlaySound("long", false, true);
    mgr->PlaySound3D("tone", nullptr, 1, 10, false, true);
    mgr->PlaySound3D("tone", Vector3{1, 2, 3}, 1, 10, false, false);
    mgr->PlayMusic("a", true);
    auto forced = mgr->PlaySound("click", true, false);
    ASSERT_NE(forced, nullptr);
    EXPECT_EQ(flat->id(), -1);
    // Numbering runs on across the clearing: the three earlier sounds took 1 to 3.
    EXPECT_EQ(forced->id(), 4);
    EXPECT_EQ(mgr->audioList(), std::vector{forced});
    EXPECT_TRUE(mgr->audio3DList().empty());
    // The entry itself is gone, so this reads -1. Reclaiming by an update leaves an entry of 0
    // instead.
    EXPECT_EQ(Count("long"), -1);
    EXPECT_EQ(Count("click"), 1);
    EXPECT_EQ(Pool()->count(), 2);  // the three emitters came back, one went out again
    EXPECT_TRUE(mgr->bgMusicPlayer()->isPlaying());  // music goes on
}

// Switching off sets volumes to 0 but neither stops sounds nor refuses new ones, so they can be
// heard again once the switch is back on.
TEST_F(AudioMgrTest, TheSoundSwitchSilencesPlayingAndNewSoundsAndRestoresThem) {
    auto a = mgr->PlaySound("long", false, false);
    auto b = mgr->PlaySound3D("tone", nullptr, 1, 10, false, false);
    mgr->SetSoundSwitch(false);
    EXPECT_EQ(a->audioSourceCom()->volume(), 0.0f);
    EXPECT_EQ(b->audioSourceCom()->volume(), 0.0f);
    auto c = mgr->PlaySound("long", false, false);
    EXPECT_EQ(c->audioSourceCom()->volume(), 0.0f);
    Ticks(3);
    const std::size_t end = mix.size();
    // The last 1600 floats are one frame, 800 samples for each of two channels. They must be
    // exactly 0.
    for (std::size_t i = end - 1600; i < end; ++i) ASSERT_EQ(mix[i], 0.0f);
    mgr->SetSoundSwitch(true);
    for (const auto& info : {a, b, c}) EXPECT_EQ(info->audioSourceCom()->volume(), 1.0f);
    EXPECT_EQ(mgr->PlaySound("tone", false, false)->audioSourceCom()->volume(), 1.0f);
}

// Two setters behave differently. SetMusicVolumeProperty stores the value and obeys the switch,
// while SetMusicVolume changes the player alone, even when the switch is off.
TEST_F(AudioMgrTest, MusicVolumeFollowsTheSwitch) {
    mgr->PlayMusic("a", true);
    AudioSource* player = mgr->bgMusicPlayer();
    mgr->SetMusicSwitch(false);
    EXPECT_EQ(player->volume(), 0.0f);
    mgr->SetMusicVolumeProperty(0.5f);  // while off: not stored, the player stays silent
    EXPECT_EQ(player->volume(), 0.0f);
    EXPECT_EQ(mgr->musicVolume(), 0.0f);
    mgr->SetMusicVolume(0.3f);  // the player directly
    EXPECT_FLOAT_EQ(player->volume(), 0.3f);
    EXPECT_EQ(mgr->musicVolume(), 0.0f);
    EXPECT_FALSE(mgr->musicSwitch());
    mgr->SetMusicSwitch(true);
    // Switching on sets full volume. Neither the 0.5 refused while off nor the 0.3 given to the
    // player comes back.
    EXPECT_EQ(player->volume(), 1.0f);
    mgr->SetMusicVolumeProperty(0.5f);
    EXPECT_EQ(player->volume(), 0.5f);
    EXPECT_EQ(mgr->musicVolume(), 0.5f);
}

TEST_F(AudioMgrTest, PlayingTheCurrentTrackDoesNotRestartItAndAnotherReleasesTheOld) {
    mgr->PlayMusic("a", false);
    EXPECT_EQ(Refs("music_a.bundle"), 1);
    Ticks(30);
    AudioSource* player = mgr->bgMusicPlayer();
    // 30 frames at 60 a second are 0.5 s.
    EXPECT_NEAR(player->time(), 0.5f, 1e-5);
    mgr->PlayMusic("a", true);
    Ticks(1);
    // One more frame gives about 0.517 s. A restart would give about 0.017 s.
    EXPECT_NEAR(player->time(), 0.5f + 1.0f / 60, 1e-5);
    // Asking for the current track again must not take a second reference, or the single release
    // on a change of track would leave the bundle open.
    EXPECT_EQ(Refs("music_a.bundle"), 1);
    mgr->PlayMusic("b", true);
    EXPECT_EQ(mgr->curBGMusicName(), "b");
    EXPECT_EQ(Refs("music_a.bundle"), 0);
    EXPECT_EQ(Refs("music_b.bundle"), 1);
    EXPECT_EQ(player->clip()->Name(), "b");
    EXPECT_TRUE(player->loop());
    Ticks(2);  // the old bundle closes at the next unload pass; the new track plays on
    EXPECT_EQ(CResourceMgr::Instance()->FindGameAsset("music_a.bundle"), nullptr);
    EXPECT_TRUE(player->isPlaying());
}

TEST_F(AudioMgrTest, PauseResumeAndStopMusic) {
    mgr->PauseMusic();  // nothing loaded: nothing happens
    mgr->ResumeMusic();
    mgr->PlayMusic("a", true);
    Ticks(6);
    mgr->PauseMusic();
    EXPECT_FALSE(mgr->bgMusicPlayer()->isPlaying());
    Ticks(6);
    const float at = mgr->bgMusicPlayer()->time();
    mgr->ResumeMusic();
    Ticks(6);
    // The position is read after the paused frames, and playback must go on from there: six frames
    // add 6 / 60 = 0.1 s.
    EXPECT_NEAR(mgr->bgMusicPlayer()->time(), at + 0.1f, 1e-5);
    mgr->StopMusic();
    EXPECT_FALSE(mgr->bgMusicPlayer()->isPlaying());
    EXPECT_EQ(mgr->curBGMusicName(), "");
    EXPECT_EQ(Refs("music_a.bundle"), 0);
}

// The bundle opens but lacks the clip. The name is still recorded and the reference held, so
// StopMusic has something to give back.
TEST_F(AudioMgrTest, AMissingTrackIsSilentButStillReleasedByStopMusic) {
    mgr->PlayMusic("silent", true);
    EXPECT_EQ(mgr->curBGMusicName(), "silent");
    EXPECT_EQ(mgr->bgMusicPlayer()->clip(), nullptr);
    EXPECT_FALSE(mgr->bgMusicPlayer()->isPlaying());
    EXPECT_EQ(Refs("music_silent.bundle"), 1);
    mgr->StopMusic();
    EXPECT_EQ(Refs("music_silent.bundle"), 0);
}

// Two kinds of absence differ: a bundle without the clip gives null and no entry in the sound map,
// while a bundle file that does not exist throws.
TEST_F(AudioMgrTest, AMissingSoundReturnsNullAfterTakingItsBundle) {
    EXPECT_EQ(mgr->PlaySound("nothing", false, false), nullptr);
    EXPECT_EQ(Refs("sound_nothing.bundle"), 1);
    EXPECT_EQ(Count("nothing"), -1);
    EXPECT_THROW(mgr->PlaySound("absent", false, false), ResourceError);  // no such bundle file
}

TEST_F(AudioMgrTest, FinishedSoundsAreReclaimedByTheNextUpdate) {
    auto info = mgr->PlaySound("click", false, false);  // 0.1 s
    // Taken now, because the record drops its source when it is reclaimed.
    Node* emitter = info->audioSourceCom()->node();
    EXPECT_EQ(emitter->name(), "click");
    EXPECT_EQ(emitter->parent(), mgr->soundRoot());
    EXPECT_TRUE(emitter->activeSelf());
    Ticks(6);
    // Six frames are exactly the 0.1 s of the clip, yet the sound is still listed; the update in
    // the seventh frame takes it out.
    EXPECT_EQ(mgr->audioList().size(), 1u);
    Ticks(1);
    EXPECT_TRUE(mgr->audioList().empty());
    EXPECT_EQ(Count("click"), 0);
    EXPECT_EQ(info->id(), -1);
    EXPECT_EQ(info->audioSourceCom(), nullptr);
    EXPECT_FALSE(emitter->activeSelf());
    // The emitter is not destroyed but moves from the sound root back under the pool, inactive,
    // ready for the next sound.
    EXPECT_EQ(emitter->parent(), Pool()->poolRoot());
}

TEST_F(AudioMgrTest, ALoopingPlacedSoundWaitsForAStopButAFlatOneGoesWhenItsSourceStops) {
    auto flat = mgr->PlaySound("click", false, true);
    auto placed = mgr->PlaySound3D("click", nullptr, 1, 10, false, true);
    // 20 frames are about 0.33 s, over three lengths of the 0.1 s clip, so both are still there
    // because they loop.
    Ticks(20);
    EXPECT_EQ(mgr->audioList().size(), 1u);
    EXPECT_EQ(mgr->audio3DList().size(), 1u);
    flat->audioSourceCom()->Stop();
    placed->audioSourceCom()->Stop();  // stopped but still set to loop: kept
    Ticks(1);
    EXPECT_TRUE(mgr->audioList().empty());
    EXPECT_EQ(mgr->audio3DList().size(), 1u);
    // The manager's stop also clears the loop flag, which is what lets the next update reclaim a
    // placed sound.
    mgr->StopAudioByAudioInfo(placed.get());
    EXPECT_FALSE(placed->audioSourceCom()->loop());
    Ticks(1);
    EXPECT_TRUE(mgr->audio3DList().empty());
    // Flat and placed sounds of one name share a count, here two taken and two given back.
    EXPECT_EQ(Count("click"), 0);
}

TEST_F(AudioMgrTest, ATrackedSoundFollowsItsTargetAndStaysWhereItWasWhenTheTargetGoes) {
    Node* target = Node::Create("car");
    target->transform().SetPosition({3, 0, 4});
    auto info = mgr->PlaySound3D("long", target, 2, 20, false, false);
    ASSERT_NE(info, nullptr);
    AudioSource* source = info->audioSourceCom();
    // Checked before any tick: the sound must not spend its first frame at another place.
    EXPECT_EQ(source->transform().position(), (Vector3{3, 0, 4}));  // moved at once
    EXPECT_EQ(source->spatialBlend(), 1.0f);
    EXPECT_EQ(source->rolloffMode(), AudioRolloffMode::Linear);
    EXPECT_EQ(source->minDistance, 2.0f);
    EXPECT_EQ(source->maxDistance, 20.0f);
    EXPECT_EQ(info->trackTarget(), target);
    target->transform().SetPosition({-5, 1, 0});
    Ticks(1);
    EXPECT_EQ(source->transform().position(), (Vector3{-5, 1, 0}));
    // The clip lasts 1 s and only a few frames have passed, so the sound must outlive its target
    // without reading the destroyed node.
    Node::Destroy(target);
    Ticks(2);
    EXPECT_EQ(source->transform().position(), (Vector3{-5, 1, 0}));
    EXPECT_EQ(mgr->audio3DList().size(), 1u);
}

TEST_F(AudioMgrTest, APositionedSoundIsPlacedWithTheCustomCurveAndReturnsNothing) {
    mgr->PlaySound3D("long", Vector3{7, 0, 0}, 1, 30, false, false);
    ASSERT_EQ(mgr->audio3DList().size(), 1u);
    // This form of the call returns nothing, so the record is fetched from the list.
    const auto& info = mgr->audio3DList()[0];
    EXPECT_EQ(info->trackTarget(), nullptr);
    EXPECT_TRUE(info->is3DAudio());
    AudioSource* source = info->audioSourceCom();
    EXPECT_EQ(source->transform().position(), (Vector3{7, 0, 0}));
    EXPECT_EQ(source->rolloffMode(), AudioRolloffMode::Custom);
    EXPECT_EQ(source->maxDistance, 30.0f);
}

struct TagCase {
    int tag;
    float flat, placed;  // volumes after the call
};

class VolumeByTag : public AudioMgrTest, public ::testing::WithParamInterface<TagCase> {};

TEST_P(VolumeByTag, ChangesOnlyThePlayingSoundsOfItsKind) {
    auto flat = mgr->PlaySound("long", false, false);
    auto placed = mgr->PlaySound3D("long", nullptr, 1, 10, false, false);
    // Tag 0 reaches both kinds, 1 just the placed sounds and 2 just the flat ones; 3 and -1 change
    // nothing.
    mgr->SetAllSoundVolumeByTag(GetParam().tag, 0.25f);
    EXPECT_EQ(flat->audioSourceCom()->volume(), GetParam().flat);
    EXPECT_EQ(placed->audioSourceCom()->volume(), GetParam().placed);
    // The stored volume stays as it was, so a sound started afterwards plays at 1 whatever the
    // tag.
    EXPECT_EQ(mgr->m_SoundVolume, 1.0f);
    EXPECT_EQ(mgr->PlaySound("tone", false, false)->audioSourceCom()->volume(), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Tags, VolumeByTag,
                         ::testing::Values(TagCase{0, 0.25f, 0.25f}, TagCase{1, 1.0f, 0.25f}, TagCase{2, 0.25f, 1.0f},
                                           TagCase{3, 1.0f, 1.0f}, TagCase{-1, 1.0f, 1.0f}));

// The counter runs from 0 to 99999 and starts over: 99998 gives 99999, then 0, then 1. Thus 0 is a
// valid number, and -1 stays free to mark a reclaimed record.
TEST_F(AudioMgrTest, SoundNumbersWrapAfter99999) {
    mgr->m_Counter = 99998;
    EXPECT_EQ(mgr->PlaySound("long", false, false)->id(), 99999);
    EXPECT_EQ(mgr->PlaySound("long", false, false)->id(), 0);
    EXPECT_EQ(mgr->PlaySound("long", false, false)->id(), 1);
}

TEST_F(AudioMgrTest, DestroyAllSoundsEmptiesEverythingButTheMusic) {
    mgr->PlayMusic("a", true);
    // Alternating two names gives six copies of each, the most that one name may have at the
    // default limit.
    for (int i = 0; i < 12; ++i) mgr->PlaySound(i % 2 ? "long" : "tone", false, false);
    mgr->PlaySound3D("tone", nullptr, 1, 10, false, true);
    mgr->DestroyAllSounds();
    EXPECT_TRUE(mgr->audioList().empty());
    EXPECT_TRUE(mgr->audio3DList().empty());
    // The map is emptied altogether, with no entries of 0 left behind.
    EXPECT_TRUE(mgr->soundsMap().empty());
    EXPECT_EQ(Pool()->count(), 10);  // ten kept idle; the rest are destroyed
    Ticks(2);
    EXPECT_TRUE(mgr->bgMusicPlayer()->isPlaying());
    // The one busy voice is the music; every sound has given up its own.
    EXPECT_EQ(AudioSystem::Current().busyVoices(), 1);
}

TEST_F(AudioMgrTest, TheMixHoldsTheMusicAndEachSoundFromTheFrameItStarted) {
    mgr->PlayMusic("b", true);  // 660 Hz at 48 kHz
    Ticks(5);
    mgr->PlaySound("click", false, false);  // a level of 0.25 for 0.1 s
    Ticks(10);
    // The clip is at the rate of the mix, so sample i of the file can be compared directly with
    // the left channel at mix[2 * i].
    const auto b = DecodeWav(ReadBytes(dir / "src" / "b.wav"));
    // Past the fade-in the music is the clip itself...
    for (std::size_t i = 300; i < 5 * 800; ++i) ASSERT_NEAR(mix[2 * i], b.samples[i], 1e-6) << i;
    // ...and from frame 6 on the level rides on it, for exactly 4800 frames.
    for (std::size_t i = 5 * 800 + 300; i < 5 * 800 + 4800; ++i) ASSERT_NEAR(mix[2 * i] - b.samples[i], 0.25, 1e-5) << i;
    // The level ends at sample 4000 + 4800 = 8800. From there to the end of frame 15, sample
    // 12000, the music must be alone again.
    for (std::size_t i = 5 * 800 + 4800; i < 15 * 800; ++i) ASSERT_NEAR(mix[2 * i], b.samples[i], 1e-6) << i;
}

} // namespace
} // namespace tb::test
