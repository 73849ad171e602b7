/*
 * Plays one music track and pooled sound effects, loading their clips by name from bundles. The
 * sound calls all go through Start, which checks the limits, loads the clip, takes an emitter from
 * the pool and files a record in the flat or the placed list, counting it in m_SoundsMap. Update
 * finds the finished records, and Reclaim lowers the count, drops the list entry and hands emitter
 * and record back to their pools. Init has to come first, as it makes the emitter pool and the
 * music player. Music stays outside this cycle, with m_CurBGMusicName telling which bundle is
 * held.
 */
#include "src/audio/CAudioMgr.h"

#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "src/native/CAnalyticsSDK.h"
#include "src/pools/CUnityObjectPool.h"
#include "src/resources/CResourceMgr.h"

#include <algorithm>

namespace tb {

// ---- CAudioInfo ----------------------------------------------------------------------------

std::shared_ptr<CAudioInfo> CAudioInfo::Allocate(int id, AudioSource* audio, bool bIs3DAudio, Node* target) {
    std::shared_ptr<CAudioInfo> info = CDefaultPool<CAudioInfo>::Instance()->Allocate();
    info->m_Id = id;
    info->m_AudioSourceCom = Handle<AudioSource>(audio);
    info->m_Is3DAudio = bIs3DAudio;
    info->m_TrackTarget = Handle<Node>(target);
    return info;
}

// Flat and Positioned sounds are recorded with a null target, so for them this returns at once.
void CAudioInfo::UpdatePos() {
    Node* target = m_TrackTarget.get();
    AudioSource* source = m_AudioSourceCom.get();
    if (target == nullptr || source == nullptr) return;
    source->transform().SetPosition(target->transform().position());
}

// Returns the record to its unused values, except the generation, which must keep rising: a script
// reference taken at generation 1 stops matching once this makes it 2, even when the same record
// later describes another sound.
void CAudioInfo::OnRecycle() {
    m_AudioSourceCom = nullptr;
    m_Id = -1;
    m_Is3DAudio = false;
    m_TrackTarget = nullptr;
    m_SoundName.clear();
    ++m_Generation;
}

// ---- CAudioMgr -----------------------------------------------------------------------------

void CAudioMgr::Declare(TypeBuilder<CAudioMgr>& t) {
    t.Field("m_MusicInitVolume", &CAudioMgr::m_MusicInitVolume);
    t.Field("m_SoundInitVolume", &CAudioMgr::m_SoundInitVolume);
    t.Field("m_SameSoundMaxCount", &CAudioMgr::m_SameSoundMaxCount);
    t.Field("m_TotalSoundMaxCount", &CAudioMgr::m_TotalSoundMaxCount);
}

void CAudioMgr::Init() {
    m_AudioList.clear();
    m_Audio3DList.clear();
    m_SoundsMap.clear();

    Node* music = Node::Create("MusicPlayer", node());
    auto* player = music->AddComponent<AudioSource>();
    player->playOnAwake = false;
    m_BGMusicPlayer = Handle<AudioSource>(player);

    Node* soundRoot = Node::Create("SoundPlayer", node());
    m_SoundRoot = Handle<Node>(soundRoot);
    Node* prefab = Node::Create("soundObjectPrefab", soundRoot);
    // The template stays inactive; Start activates each emitter it takes from the pool.
    prefab->SetActive(false);
    prefab->AddComponent<AudioSource>()->playOnAwake = false;
    auto* pools = CUnityObjectPoolMgr::Instance();
    // A pool left by an earlier scene (its root went with it) would copy a template that is gone.
    if (auto old = pools->GetPool(PoolName); old && old->poolRoot() == nullptr) pools->ClearUnityObjectPool(PoolName);
    pools->CreateUnityObjectPool(Handle<Node>(prefab), PoolName, 10, 1);

    m_Counter = 0;
    // The stored volumes start from the declared initial ones, so changes to those fields before
    // Init take effect here.
    m_MusicVolume = m_MusicInitVolume;
    m_SoundVolume = m_SoundInitVolume;
    CVandrelAnalyticsSDK::CustomEvent(MilestoneEvent(22, "CAudioMgr 初始化完成"));
}

// Switching on goes back to the initial volume, not to the last one set: with an initial volume of
// 1, a stored 0.4 becomes 0 on switching off and 1 on switching on again.
void CAudioMgr::SetMusicSwitch(bool value) {
    m_MusicSwitch = value;
    m_MusicVolume = value ? m_MusicInitVolume : 0.0f;
    if (AudioSource* player = m_BGMusicPlayer.get()) player->SetVolume(m_MusicVolume);
}

void CAudioMgr::SetMusicVolumeProperty(float value) {
    if (m_MusicSwitch) m_MusicVolume = value;
    if (AudioSource* player = m_BGMusicPlayer.get()) player->SetVolume(m_MusicVolume);
}

void CAudioMgr::SetMusicVolume(float value) {
    if (AudioSource* player = m_BGMusicPlayer.get()) player->SetVolume(value);
}

// Off mutes the playing sounds but does not stop them, so they run on and are heard again, at the
// initial volume, if the switch returns in time.
void CAudioMgr::SetSoundSwitch(bool value) {
    m_SoundSwitch = value;
    m_SoundVolume = value ? m_SoundInitVolume : 0.0f;
    for (auto* list : {&m_AudioList, &m_Audio3DList})
        for (const auto& info : *list)
            if (AudioSource* source = info->audioSourceCom()) source->SetVolume(m_SoundVolume);
}

void CAudioMgr::PlayMusic(const std::string& name, bool isLoop) {
    if (name == m_CurBGMusicName) return;
    AudioSource* player = m_BGMusicPlayer.get();
    if (!m_CurBGMusicName.empty()) {
        // The player lets go of the clip before the bundle it came from is unloaded.
        if (player != nullptr) player->SetClip(nullptr);
        CResourceMgr::Instance()->UnloadAssetBundle("music_" + m_CurBGMusicName);
        m_CurBGMusicName.clear();
    }
    auto clip = CResourceMgr::Instance()->LoadResSync<AudioClip>("music_" + name, name);
    if (player != nullptr) {
        player->SetClip(clip);
        player->SetVolume(m_MusicVolume);
        player->SetLoop(isLoop);
        player->Play();
    }
    // Stored even when the clip came back null, so the same name is not loaded again until
    // StopMusic or another track clears it.
    m_CurBGMusicName = name;
}

// Clearing the name lets PlayMusic start the same track again, and keeps a second StopMusic from
// releasing the bundle twice.
void CAudioMgr::StopMusic() {
    if (AudioSource* player = m_BGMusicPlayer.get()) player->Stop();
    if (m_CurBGMusicName.empty()) return;
    CResourceMgr::Instance()->UnloadAssetBundle("music_" + m_CurBGMusicName);
    m_CurBGMusicName.clear();
}

void CAudioMgr::PauseMusic() {
    if (m_CurBGMusicName.empty()) return;
    if (AudioSource* player = m_BGMusicPlayer.get()) player->Pause();
}

void CAudioMgr::ResumeMusic() {
    if (m_CurBGMusicName.empty()) return;
    if (AudioSource* player = m_BGMusicPlayer.get()) player->UnPause();
}

// Ids run from 0 to 99999 and then repeat: after 99999 comes 0. The first one after Init is 1,
// because the counter is raised before it is returned.
int CAudioMgr::NextSoundId() {
    m_Counter = m_Counter + 1 >= 100000 ? 0 : m_Counter + 1;
    return m_Counter;
}

std::shared_ptr<CAudioInfo> CAudioMgr::PlaySound(const std::string& name, bool isForce, bool isLoop) {
    return Start(name, Placement::Flat, nullptr, {}, 0, 0, isForce, isLoop);
}

std::shared_ptr<CAudioInfo> CAudioMgr::PlaySound3D(const std::string& name, Node* trackTarget, float minDistance,
                                                   float maxDistance, bool isForce, bool isLoop) {
    return Start(name, Placement::Tracked, trackTarget, {}, minDistance, maxDistance, isForce, isLoop);
}

void CAudioMgr::PlaySound3D(const std::string& name, Vector3 targetPos, float minDistance, float maxDistance,
                            bool isForce, bool isLoop) {
    (void)Start(name, Placement::Positioned, nullptr, targetPos, minDistance, maxDistance, isForce, isLoop);
}

std::shared_ptr<CAudioInfo> CAudioMgr::Start(const std::string& name, Placement placement, Node* target,
                                             Vector3 position, float minDistance, float maxDistance, bool isForce,
                                             bool isLoop) {
    const bool placed = placement != Placement::Flat;
    // The total limit is tested against this one list, so flat and placed sounds do not use up
    // each other's room.
    auto& list = placed ? m_Audio3DList : m_AudioList;
    // "Greater than": the limits let one more through than their numbers say.
    if (int(list.size()) > m_TotalSoundMaxCount) return nullptr;
    // With the default limit of 5, the sixth copy finds a count of 5 and still plays; the seventh
    // finds 6 and is refused.
    if (auto it = m_SoundsMap.find(name); it != m_SoundsMap.end() && it->second > m_SameSoundMaxCount) return nullptr;
    // Runs after both limits, so a forced play that is over a limit returns null and stops
    // nothing. It runs before the load, so a missing clip still costs the sounds that were
    // playing.
    if (isForce) DestroyAllSounds();

    // Each play takes one reference on the sound's bundle; sound bundles stay open.
    auto clip = CResourceMgr::Instance()->LoadResSync<AudioClip>("sound_" + name, name);
    if (clip == nullptr) return nullptr;

    Node* emitter = CUnityObjectPoolMgr::Instance()->Allocate(PoolName).get();
    if (emitter == nullptr) {
        Log::Error("CAudioMgr: no emitter from the pool \"soundObject\" (is the manager initialised?)");
        return nullptr;
    }
    // Reclaim reads this name back from the node to find the entry in m_SoundsMap, so it has to
    // equal the key counted below.
    emitter->SetName(name);
    emitter->SetParent(m_SoundRoot.get());
    emitter->SetActive(true);
    AudioSource* source = emitter->GetComponent<AudioSource>();
    if (source == nullptr) source = emitter->AddComponent<AudioSource>();
    source->SetClip(clip);
    source->SetVolume(m_SoundVolume);
    source->SetLoop(isLoop);
    if (placed) {
        source->SetSpatialBlend(1.0f);
        // A tracked sound falls off linearly, while one placed at a fixed point uses the source's
        // custom curve.
        source->SetRolloffMode(placement == Placement::Tracked ? AudioRolloffMode::Linear : AudioRolloffMode::Custom);
        source->minDistance = minDistance;
        source->maxDistance = maxDistance;
        if (placement == Placement::Positioned) emitter->transform().SetPosition(position);
    } else {
        source->SetSpatialBlend(0.0f);
    }
    source->Play();

    auto info = CAudioInfo::Allocate(NextSoundId(), source, placed, placement == Placement::Tracked ? target : nullptr);
    info->m_SoundName = name;
    // Moves the emitter to its target now instead of leaving it at its old place until the next
    // Update.
    if (placement == Placement::Tracked) info->UpdatePos();
    list.push_back(info);
    // Counted after the last early return, so a play that failed leaves no count behind.
    m_SoundsMap[name] += 1;
    return info;
}

// m_SoundVolume is left alone, so sounds started later still begin at the stored volume.
void CAudioMgr::SetAllSoundVolumeByTag(int tag, float valume) {
    auto apply = [valume](const std::vector<std::shared_ptr<CAudioInfo>>& list) {
        for (const auto& info : list)
            if (AudioSource* source = info->audioSourceCom()) source->SetVolume(valume);
    };
    if (tag == 0 || tag == 2) apply(m_AudioList);
    if (tag == 0 || tag == 1) apply(m_Audio3DList);
}

// Only halts the source; the record and emitter go back in a later Update. Loop has to be cleared
// for that, because Update keeps a placed sound for as long as its loop flag is set.
void CAudioMgr::StopAudioByAudioInfo(CAudioInfo* audioInfo) {
    if (audioInfo == nullptr) return;
    AudioSource* source = audioInfo->audioSourceCom();
    if (source == nullptr) return;
    source->Stop();
    source->SetLoop(false);
}

// The emitter is reached through the record's source handle, which OnRecycle clears, so it goes
// back first. If the emitter is already gone, only the record is returned.
void CAudioMgr::Dispose(const std::shared_ptr<CAudioInfo>& info) {
    if (AudioSource* source = info->audioSourceCom()) {
        if (Node* emitter = source->node()) CUnityObjectPoolMgr::Instance()->Recycle(PoolName, Handle<Node>(emitter));
    }
    CDefaultPool<CAudioInfo>::Instance()->Recycle(info);
}

// Records are disposed while still listed, and the lists and counts are emptied in one go
// afterwards, so no count is lowered one by one as in Reclaim.
void CAudioMgr::DestroyAllSounds() {
    for (auto* list : {&m_AudioList, &m_Audio3DList}) {
        for (std::size_t i = list->size(); i > 0; --i) {
            const auto info = (*list)[i - 1];
            if (AudioSource* source = info->audioSourceCom()) source->Stop();
            Dispose(info);
        }
    }
    m_SoundsMap.clear();
    m_AudioList.clear();
    m_Audio3DList.clear();
}

void CAudioMgr::Reclaim(std::vector<std::shared_ptr<CAudioInfo>>& list, std::size_t index) {
    // This copy keeps the record alive after the list entry is erased.
    const auto info = list[index];
    AudioSource* source = info->audioSourceCom();
    // A reference into the node or the record, so it must be used before Dispose hands both back.
    // The record's own copy serves when the emitter no longer exists.
    const std::string& name = source != nullptr ? source->node()->name() : info->m_SoundName;
    int& count = m_SoundsMap[name];
    count = std::max(count - 1, 0);
    list.erase(list.begin() + std::ptrdiff_t(index));
    Dispose(info);
}

void CAudioMgr::Update() {
    // Backwards, so reclaiming does not disturb the walk.
    for (std::size_t i = m_AudioList.size(); i > 0; --i) {
        AudioSource* source = m_AudioList[i - 1]->audioSourceCom();
        // A flat sound is reclaimed as soon as it is not playing, looping or not; a source that no
        // longer exists counts as finished.
        if (source != nullptr && source->isPlaying()) continue;
        Reclaim(m_AudioList, i - 1);
    }
    for (std::size_t i = m_Audio3DList.size(); i > 0; --i) {
        m_Audio3DList[i - 1]->UpdatePos();
        AudioSource* source = m_Audio3DList[i - 1]->audioSourceCom();
        // Unlike a flat sound, a placed one is kept while its loop flag is set, even when it is
        // not playing.
        if (source != nullptr && (source->isPlaying() || source->loop())) continue;
        Reclaim(m_Audio3DList, i - 1);
    }
}

} // namespace tb
