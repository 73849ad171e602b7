#pragma once
// The audio manager: one background music track and any number of pooled sound effects.
// Clips come from bundles by name: music N is asset N of the bundle "music_" + N, sound N
// asset N of "sound_" + N. Sounds play on emitters taken from the scene-object pool
// "soundObject"; each is described by a pooled CAudioInfo, and finished ones are handed
// back every frame. Switches and volumes live in memory only.
#include "engine/audio/AudioSource.h"
#include "src/audio/CAudioInfo.h"
#include "src/core/CMgrBase.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tb {

class CAudioMgr : public Declared<CAudioMgr, CMgrBase> {
public:
    static constexpr const char* TypeName = "CAudioMgr";
    static constexpr const char* PoolName = "soundObject";
    static void Declare(TypeBuilder<CAudioMgr>& t);
    [[nodiscard]] static CAudioMgr* Instance() { return InstanceOf(s_Instance, "CAudioMgr"); }

    // Lists, the music player, the sound root with its emitter template and pool; sends
    // the start-up milestone 22.
    void Init();

    [[nodiscard]] bool musicSwitch() const noexcept { return m_MusicSwitch; }
    void SetMusicSwitch(bool value);
    [[nodiscard]] float musicVolume() const noexcept { return m_MusicVolume; }
    // Stored only while the music switch is on; the player takes the stored volume either way.
    void SetMusicVolumeProperty(float value);
    // The player's volume, directly: the stored volume and the switch stay as they are.
    void SetMusicVolume(float value);
    [[nodiscard]] bool soundSwitch() const noexcept { return m_SoundSwitch; }
    void SetSoundSwitch(bool value);

    // Replaying the current name does nothing; another name releases the old track's bundle.
    void PlayMusic(const std::string& name, bool isLoop);
    void StopMusic();
    void PauseMusic();
    void ResumeMusic();

    // Null when a limit is exceeded or the clip is missing.
    std::shared_ptr<CAudioInfo> PlaySound(const std::string& name, bool isForce, bool isLoop);
    std::shared_ptr<CAudioInfo> PlaySound3D(const std::string& name, Node* trackTarget, float minDistance,
                                            float maxDistance, bool isForce, bool isLoop);
    void PlaySound3D(const std::string& name, Vector3 targetPos, float minDistance, float maxDistance, bool isForce,
                     bool isLoop);

    // Tag 0: every playing sound; 2: flat ones; 1: placed ones; others: nothing.
    void SetAllSoundVolumeByTag(int tag, float valume);
    void StopAudioByAudioInfo(CAudioInfo* audioInfo);
    void DestroyAllSounds();

    void Update() override;

    // State, for scripts and tests.
    [[nodiscard]] const std::vector<std::shared_ptr<CAudioInfo>>& audioList() const noexcept { return m_AudioList; }
    [[nodiscard]] const std::vector<std::shared_ptr<CAudioInfo>>& audio3DList() const noexcept { return m_Audio3DList; }
    [[nodiscard]] const std::map<std::string, int>& soundsMap() const noexcept { return m_SoundsMap; }
    [[nodiscard]] AudioSource* bgMusicPlayer() const noexcept { return m_BGMusicPlayer.get(); }
    [[nodiscard]] Node* soundRoot() const noexcept { return m_SoundRoot.get(); }
    [[nodiscard]] const std::string& curBGMusicName() const noexcept { return m_CurBGMusicName; }

    float m_MusicInitVolume = 1.0f;
    float m_MusicVolume = 1.0f;
    float m_SoundInitVolume = 1.0f;
    float m_SoundVolume = 1.0f;
    bool m_MusicSwitch = true;
    bool m_SoundSwitch = true;
    int m_Counter = 0;
    int m_SameSoundMaxCount = 5;
    int m_TotalSoundMaxCount = 999;

private:
    enum class Placement { Flat, Tracked, Positioned };
    std::shared_ptr<CAudioInfo> Start(const std::string& name, Placement placement, Node* target, Vector3 position,
                                      float minDistance, float maxDistance, bool isForce, bool isLoop);
    [[nodiscard]] int NextSoundId();
    void Reclaim(std::vector<std::shared_ptr<CAudioInfo>>& list, std::size_t index);
    void Dispose(const std::shared_ptr<CAudioInfo>& info);

    static inline Handle<CAudioMgr> s_Instance;

    std::vector<std::shared_ptr<CAudioInfo>> m_AudioList;
    std::vector<std::shared_ptr<CAudioInfo>> m_Audio3DList;
    std::map<std::string, int> m_SoundsMap;
    Handle<AudioSource> m_BGMusicPlayer;
    std::string m_CurBGMusicName;
    Handle<Node> m_SoundRoot;
};

void RegisterAudioTypes();

} // namespace tb
