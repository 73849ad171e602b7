// The audio manager through its Lua names, with the kept-record mending: a reference to a
// reclaimed record reads IsNull and stopping through it never touches the sound that took
// the pooled record next.
#include "tests/src/audio/AudioMgrFixture.h"

#include "src/lua/State.h"

namespace tb {
// These declarations must stay in tb, outside the test namespace, to name the same functions as
// their definitions.
void RegisterAudioTypes();
void RegisterPoolTypes();
void RegisterResourceTypes();
void RegisterAudioEngineTypes();

namespace test {
namespace {

// Runs the audio fixture with a Lua state on top. Values that a later Run needs, such as mgr or
// kept, are globals, because locals end with their chunk.
class AudioScriptTest : public AudioMgrTest {
protected:
    AudioScriptTest() {
        // The types are registered before the state is created, and mgr is set once there is a
        // state to run in.
        RegisterAudioEngineTypes();
        RegisterPoolTypes();
        RegisterResourceTypes();
        RegisterAudioTypes();
        lua.emplace();
        Run("mgr = CAudioMgr.Instance");
    }
    // This runs before the base destructor, so the script's references go while the engine is
    // still alive.
    ~AudioScriptTest() override { lua.reset(); }
    void Run(const std::string& code) { lua->DoString(code, "test"); }
    std::optional<lua::State> lua;
};

TEST_F(AudioScriptTest, AKeptRecordGoesNullOnceReclaimedAndCannotStopTheNextSound) {
    Run(R"(
        assert(CAudioMgr.PoolName == "soundObject")
        kept = mgr:PlaySound("click", false, false)
        assert(kept.id == 1 and not kept.is3DAudio and not IsNull(kept))
        assert(kept.audioSourceCom.isPlaying and kept.audioSourceCom.clip.name == "click")
    )");
    // The clip lasts six frames, and the update in the seventh reclaims it.
    Ticks(7);  // the click ended and was reclaimed
    // The Lua value kept still exists but no longer stands for a sound. Stopping through it must
    // do nothing, and reading a field must raise an error that says "destroyed".
    Run(R"(
        assert(IsNull(kept), "a reclaimed record reads as destroyed")
        assert(#mgr.m_AudioList == 0 and mgr.m_SoundsMap.click == 0)
        nextOne = mgr:PlaySound("long", false, true)
        assert(nextOne.id == 2)
        mgr:StopAudioByAudioInfo(kept)   -- stale: does nothing
        mgr:StopAudioByAudioInfo(nil)
        assert(nextOne.audioSourceCom.isPlaying)
        local ok, err = pcall(function() return kept.id end)
        assert(not ok and err:find("destroyed"), err)
    )");
    // The pooled record really was reused: only the generation told the two apart.
    ASSERT_EQ(mgr->audioList().size(), 1u);
    // A wrong stop through the old reference would show only after an update, so a few frames pass
    // before the sound is checked again.
    Ticks(3);
    Run("assert(nextOne.audioSourceCom.isPlaying and #mgr.m_AudioList == 1)");
    Run("mgr:StopAudioByAudioInfo(nextOne)");
    // Stopping does not reclaim; the reference reads as null after this update.
    Ticks(1);
    Run("assert(IsNull(nextOne) and #mgr.m_AudioList == 0)");
}

TEST_F(AudioScriptTest, EveryOperationAnswersUnderItsName) {
    // Three placed sounds take numbers 1 to 3, including the positioned one that returns nil, so
    // the flat one is 4. A transform given as target is tracked as its node. With the limit per
    // name at 0 one click still plays and the second is refused. While the music switch is off,
    // setting musicVolume has no effect, but SetMusicVolume reaches the player.
    Run(R"(
        mgr:PlayMusic("a", true)
        assert(mgr.m_CurBGMusicName == "a" and mgr.m_BGMusicPlayer.isPlaying and mgr.m_BGMusicPlayer.loop)
        mgr.musicSwitch = false
        mgr.musicVolume = 0.5
        assert(mgr.musicVolume == 0 and mgr.m_BGMusicPlayer.volume == 0 and not mgr.musicSwitch)
        mgr:SetMusicVolume(0.25)
        assert(mgr.m_BGMusicPlayer.volume == 0.25)
        mgr.musicSwitch = true
        mgr:PauseMusic()
        assert(not mgr.m_BGMusicPlayer.isPlaying)
        mgr:ResumeMusic()
        assert(mgr.m_BGMusicPlayer.isPlaying)

        local target = Node("target")
        target.transform.position = Vector3(2, 0, 0)
        local tracked = mgr:PlaySound3D("long", target, 1, 10, false, true)
        assert(tracked.is3DAudio and tracked.trackTarget == target)
        assert(tracked.audioSourceCom.transform.position.x == 2)
        assert(tracked.audioSourceCom.rolloffMode == AudioSource.AudioRolloffMode.Linear)
        local viaTransform = mgr:PlaySound3D("tone", target.transform, 1, 10, false, false)
        assert(viaTransform.trackTarget == target)
        assert(mgr:PlaySound3D("tone", Vector3(0, 0, 5), 1, 10, false, false) == nil)
        assert(#mgr.m_Audio3DList == 3 and mgr.m_SoundsMap.tone == 2)
        local flat = mgr:PlaySound("long")
        assert(flat.id == 4 and mgr.m_Counter == 4)

        mgr:SetAllSoundVolumeByTag(1, 0.5)
        assert(tracked.audioSourceCom.volume == 0.5 and flat.audioSourceCom.volume == 1)
        mgr.soundSwitch = false
        assert(flat.audioSourceCom.volume == 0 and mgr.m_SoundVolume == 0)
        mgr.soundSwitch = true

        mgr.m_SameSoundMaxCount = 0
        assert(mgr:PlaySound("click") ~= nil and mgr:PlaySound("click") == nil)
        mgr:DestroyAllSounds()
        assert(#mgr.m_AudioList == 0 and #mgr.m_Audio3DList == 0 and next(mgr.m_SoundsMap) == nil)
        assert(IsNull(flat) and IsNull(tracked))
        mgr:StopMusic()
        assert(mgr.m_CurBGMusicName == "")
    )");
}

TEST_F(AudioScriptTest, SourcesAndListenersAreScriptable) {
    // The curve is given as pairs, gain 1 at distance 0 and gain 0 at the full distance. The
    // emitter stands 5 of 10 units to the right of the listener, so its gain is 0.5. It is stored
    // in a global at the end for the next script.
    Run(R"(
        local ear = Node("ear")
        ear:AddComponent("AudioListener")
        local n = Node("emitter")
        local s = n:AddComponent("AudioSource")
        s.playOnAwake = false
        s.clip = CResourceMgr.Instance:LoadResSync("sound_long", "long", "AudioClip")
        s.spatialBlend = 1
        s.rolloffMode = AudioSource.AudioRolloffMode.Custom
        s:SetCustomRolloffCurve({0, 1, 1, 0})
        s.maxDistance = 10
        n.transform.position = Vector3(5, 0, 0)
        s:Play()
        assert(s.isPlaying and s.time == 0)
        emitter = s
    )");
    // Six frames are the 0.1 s that the next script expects on the clock.
    Ticks(6);
    // Setting the time and stopping come after the frames have been mixed, so they do not disturb
    // the samples measured below. The value 7 is no rolloff mode, and the error must name the
    // valid ones.
    Run(R"(
        assert(math.abs(emitter.time - 0.1) < 1e-5)
        emitter:Pause()
        assert(not emitter.isPlaying)
        emitter:UnPause()
        emitter.time = 0.5
        assert(emitter.time == 0.5)
        emitter:Stop()
        assert(not emitter.isPlaying)
        local ok, err = pcall(function() emitter.rolloffMode = 7 end)
        assert(not ok and err:find("Linear"), err)
    )");
    // Custom curve at half the distance: half gain, all of it on the right.
    const std::size_t from = 2 * 800;
    double left = 0, right = 0;
    // Looks for the peak of each channel in frames 3 to 5, which are 2400 samples or 50 periods of
    // the 1 kHz tone, so the top of the wave is certain to be met.
    for (std::size_t i = from; i < 5 * 800; ++i) {
        left = std::max(left, double(std::fabs(mix[2 * i])));
        right = std::max(right, double(std::fabs(mix[2 * i + 1])));
    }
    EXPECT_NEAR(left, 0.0, 1e-6);
    // Clip peak 0.5 times curve gain 0.5 times the square root of 2 for a mono source panned fully
    // to one side, about 0.354.
    EXPECT_NEAR(right, 0.5 * 0.5 * std::sqrt(2.0), 2e-3);
}

} // namespace
} // namespace test
} // namespace tb
