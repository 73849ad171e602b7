#include "src/audio/CAudioMgr.h"

#include "src/native/CAnalyticsSDK.h"

namespace tb {

void CAudioMgr::Declare(TypeBuilder<CAudioMgr>& t) {
    t.Field("m_MusicInitVolume", &CAudioMgr::m_MusicInitVolume);
    t.Field("m_SoundInitVolume", &CAudioMgr::m_SoundInitVolume);
}

void CAudioMgr::Init() {
    m_MusicVolume = m_MusicInitVolume;
    m_SoundVolume = m_SoundInitVolume;
    CVandrelAnalyticsSDK::CustomEvent(MilestoneEvent(22, "CAudioMgr 初始化完成"));
}

void RegisterAudioTypes() { TypeRegistry::Register<CAudioMgr>(); }

} // namespace tb
