#pragma once
// The audio manager: background music and pooled sounds. Playback arrives with the audio
// backend; here the manager keeps its volumes and reports itself ready.
#include "src/core/CMgrBase.h"

namespace tb {

class CAudioMgr : public Declared<CAudioMgr, CMgrBase> {
public:
    static constexpr const char* TypeName = "CAudioMgr";
    static void Declare(TypeBuilder<CAudioMgr>& t);
    [[nodiscard]] static CAudioMgr* Instance() { return InstanceOf(s_Instance, "CAudioMgr"); }

    // Volumes at their initial values; sends the start-up milestone 22.
    void Init();

    float m_MusicInitVolume = 1.0f;
    float m_SoundInitVolume = 1.0f;
    float m_MusicVolume = 1.0f;
    float m_SoundVolume = 1.0f;

private:
    static inline Handle<CAudioMgr> s_Instance;
};

void RegisterAudioTypes();

} // namespace tb
