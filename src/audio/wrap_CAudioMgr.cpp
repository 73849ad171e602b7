// The audio manager, its sound records and the audio components as scripts see them.
// Records are held weakly by generation: a record reclaimed by the manager reads as
// destroyed (IsNull true), and StopAudioByAudioInfo through such a reference does nothing.
#include "src/audio/CAudioMgr.h"
#include "src/lua/Bind.h"
#include "src/resources/LuaAssets.h"

#include <optional>

namespace tb::lua {

template <>
struct WeakRef<CAudioInfo> {
    struct Handle {
        std::shared_ptr<CAudioInfo> record;
        std::uint32_t generation = 0;
    };
    [[nodiscard]] static Handle Make(CAudioInfo* info) { return {info->shared_from_this(), info->generation()}; }
    [[nodiscard]] static CAudioInfo* Get(const Handle& h) noexcept {
        return h.record && h.record->generation() == h.generation && !h.record->isRecycle() ? h.record.get() : nullptr;
    }
};

template <>
struct Stack<std::shared_ptr<CAudioInfo>> {
    [[nodiscard]] static bool Is(lua_State* L, int i) noexcept { return Stack<CAudioInfo>::Is(L, i); }
    static int Push(lua_State* L, const std::shared_ptr<CAudioInfo>& v) {
        PushObject<CAudioInfo>(L, v.get());
        return 1;
    }
};

} // namespace tb::lua

namespace tb {
namespace {

// A record argument that may be stale: nil and reclaimed records both mean "none".
CAudioInfo* RecordOrNull(lua_State* L, int arg) {
    if (lua_isnoneornil(L, arg)) return nullptr;
    lua::Proxy* p = lua::ToProxy(L, arg);
    if (p == nullptr || !lua::IsA(p->type, &lua::TypeOf<CAudioInfo>())) lua::ThrowTypeError(L, arg, "CAudioInfo");
    return static_cast<CAudioInfo*>(lua::Resolve(*p));
}

int StopAudioByAudioInfo(lua_State* L) {
    CAudioMgr* mgr = lua::Stack<CAudioMgr>::Check(L, 1);
    mgr->StopAudioByAudioInfo(RecordOrNull(L, 2));
    return 0;
}

Node* NodeOf(Transform* t) { return t != nullptr ? t->node() : nullptr; }

template <class T>
std::shared_ptr<T> SharedAsset(T* asset) {
    return asset != nullptr ? std::static_pointer_cast<T>(asset->shared_from_this()) : nullptr;
}

void BindAudio(lua::Binder& b) {
    b.Class<AudioSource>("AudioSource")
        .Base<Component>()
        .Enum<AudioRolloffMode>("AudioRolloffMode", {{"Logarithmic", AudioRolloffMode::Logarithmic},
                                                     {"Linear", AudioRolloffMode::Linear},
                                                     {"Custom", AudioRolloffMode::Custom}})
        .Property<[](const AudioSource& s) { return s.clip(); },
                  [](AudioSource& s, AudioClip* clip) { s.SetClip(SharedAsset(clip)); }>("clip")
        .Property<&AudioSource::volume, &AudioSource::SetVolume>("volume")
        .Property<&AudioSource::loop, &AudioSource::SetLoop>("loop")
        .Property<&AudioSource::spatialBlend, &AudioSource::SetSpatialBlend>("spatialBlend")
        .Property<&AudioSource::rolloffMode, &AudioSource::SetRolloffMode>("rolloffMode")
        .Property<&AudioSource::isPlaying>("isPlaying")
        .Property<&AudioSource::time, &AudioSource::SetTime>("time")
        .Method<&AudioSource::Play>("Play")
        .Method<&AudioSource::Stop>("Stop")
        .Method<&AudioSource::Pause>("Pause")
        .Method<&AudioSource::UnPause>("UnPause")
        // Pairs of (distance / maxDistance, gain): SetCustomRolloffCurve({0, 1, 0.5, 0.3, 1, 0}).
        .Method<[](AudioSource& s, const std::vector<float>& pairs) {
            if (pairs.size() % 2 != 0) throw lua::ArgError(2, "pairs of distance and gain expected");
            std::vector<RolloffKey> curve;
            for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) curve.push_back({pairs[i], pairs[i + 1]});
            s.SetCustomRolloffCurve(std::move(curve));
        }>("SetCustomRolloffCurve");

    b.Class<CAudioInfo>("CAudioInfo")
        .Static<[](int id, AudioSource* audio, bool is3D, Node* target) {
            return CAudioInfo::Allocate(id, audio, is3D, target);
        }>("Allocate")
        .Property<&CAudioInfo::id>("id")
        .Property<[](const CAudioInfo& i) { return Handle<AudioSource>(i.audioSourceCom()); }>("audioSourceCom")
        .Property<&CAudioInfo::is3DAudio>("is3DAudio")
        .Property<[](const CAudioInfo& i) { return Handle<Node>(i.trackTarget()); }>("trackTarget")
        .Property<&CAudioInfo::isRecycle>("isRecycle")
        .Method<&CAudioInfo::UpdatePos>("UpdatePos");

    using Mgr = CAudioMgr;
    b.Class<CAudioMgr>("CAudioMgr")
        .Base<Component>()
        .StaticProperty<&CAudioMgr::Instance>("Instance")
        .StaticProperty<[] { return std::string(CAudioMgr::PoolName); }>("PoolName")
        .Method<&Mgr::Init>("Init")
        .Property<&Mgr::musicSwitch, &Mgr::SetMusicSwitch>("musicSwitch")
        .Property<&Mgr::musicVolume, &Mgr::SetMusicVolumeProperty>("musicVolume")
        .Property<&Mgr::soundSwitch, &Mgr::SetSoundSwitch>("soundSwitch")
        .Method<&Mgr::SetMusicVolume>("SetMusicVolume")
        .Method<[](Mgr& m, const std::string& name, std::optional<bool> isLoop) { m.PlayMusic(name, isLoop.value_or(false)); }>(
            "PlayMusic")
        .Method<&Mgr::StopMusic>("StopMusic")
        .Method<&Mgr::PauseMusic>("PauseMusic")
        .Method<&Mgr::ResumeMusic>("ResumeMusic")
        .Method<[](Mgr& m, const std::string& name, std::optional<bool> isForce, std::optional<bool> isLoop) {
            return m.PlaySound(name, isForce.value_or(false), isLoop.value_or(false));
        }>("PlaySound")
        .Method<[](Mgr& m, const std::string& name, Vector3 pos, float minDistance, float maxDistance,
                   std::optional<bool> isForce, std::optional<bool> isLoop) {
                    m.PlaySound3D(name, pos, minDistance, maxDistance, isForce.value_or(false), isLoop.value_or(false));
                },
                [](Mgr& m, const std::string& name, Transform* target, float minDistance, float maxDistance,
                   std::optional<bool> isForce, std::optional<bool> isLoop) {
                    return m.PlaySound3D(name, NodeOf(target), minDistance, maxDistance, isForce.value_or(false),
                                         isLoop.value_or(false));
                },
                [](Mgr& m, const std::string& name, Node* target, float minDistance, float maxDistance,
                   std::optional<bool> isForce, std::optional<bool> isLoop) {
                    return m.PlaySound3D(name, target, minDistance, maxDistance, isForce.value_or(false),
                                         isLoop.value_or(false));
                }>("PlaySound3D")
        .Method<&Mgr::SetAllSoundVolumeByTag>("SetAllSoundVolumeByTag")
        .Raw<&StopAudioByAudioInfo>("StopAudioByAudioInfo")
        .Method<&Mgr::DestroyAllSounds>("DestroyAllSounds")
        // State.
        .Property<[](const Mgr& m) { return m.audioList(); }>("m_AudioList")
        .Property<[](const Mgr& m) { return m.audio3DList(); }>("m_Audio3DList")
        .Property<[](const Mgr& m) { return m.soundsMap(); }>("m_SoundsMap")
        .Property<[](const Mgr& m) { return Handle<AudioSource>(m.bgMusicPlayer()); }>("m_BGMusicPlayer")
        .Property<[](const Mgr& m) { return Handle<Node>(m.soundRoot()); }>("m_SoundRoot")
        .Property<[](const Mgr& m) { return m.curBGMusicName(); }>("m_CurBGMusicName")
        .Field<&Mgr::m_MusicVolume>("m_MusicVolume")
        .Field<&Mgr::m_SoundVolume>("m_SoundVolume")
        .Field<&Mgr::m_MusicSwitch>("m_MusicSwitch")
        .Field<&Mgr::m_SoundSwitch>("m_SoundSwitch")
        .Field<&Mgr::m_Counter>("m_Counter")
        .Field<&Mgr::m_SameSoundMaxCount>("m_SameSoundMaxCount")
        .Field<&Mgr::m_TotalSoundMaxCount>("m_TotalSoundMaxCount")
        .Field<&Mgr::m_MusicInitVolume>("m_MusicInitVolume")
        .Field<&Mgr::m_SoundInitVolume>("m_SoundInitVolume");
}

} // namespace

void RegisterAudioTypes() {
    TypeRegistry::Register<CAudioMgr>();
    lua::AddBinding("CAudioMgr", &BindAudio);
}

} // namespace tb
