// The audio manager, its sound records and the audio components as scripts see them.
// Records are held weakly by generation: a record reclaimed by the manager reads as
// destroyed (IsNull true), and StopAudioByAudioInfo through such a reference does nothing.
#include "src/audio/CAudioMgr.h"
#include "src/lua/Bind.h"
#include "src/resources/LuaAssets.h"

#include <optional>

namespace tb::lua {

// Lets a script keep a record without keeping it valid. The shared pointer holds the memory so
// that the generation can still be compared after a reclaim, and the saved generation tells
// whether the record still describes the same sound.
template <>
struct WeakRef<CAudioInfo> {
    struct Handle {
        std::shared_ptr<CAudioInfo> record;
        std::uint32_t generation = 0;
    };
    // The info must not be null and must already be owned by a shared pointer, as the pool's
    // records are; shared_from_this joins that ownership.
    [[nodiscard]] static Handle Make(CAudioInfo* info) { return {info->shared_from_this(), info->generation()}; }
    [[nodiscard]] static CAudioInfo* Get(const Handle& h) noexcept {
        // Suppose a script took its reference at generation 3. The reclaim makes it 4, so the
        // lookup gives null from then on, also after the record has been reused. The isRecycle
        // test covers a reference whose generation matches but whose record lies in the pool.
        return h.record && h.record->generation() == h.generation && !h.record->isRecycle() ? h.record.get() : nullptr;
    }
};

// Lets functions that return a shared pointer, such as PlaySound, pass a record to scripts. Only
// the raw pointer goes on to PushObject, so a script value is the same kind however the record
// reached it.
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
    // The type is read from the proxy, not from the record, so it can be checked even for a
    // reclaimed one. A wrong kind of argument is therefore a script error, while a stale record
    // resolves to null. The check also makes the cast below valid.
    if (p == nullptr || !lua::IsA(p->type, &lua::TypeOf<CAudioInfo>())) lua::ThrowTypeError(L, arg, "CAudioInfo");
    return static_cast<CAudioInfo*>(lua::Resolve(*p));
}

// Argument 1 is the manager and 2 the record. A stale record arrives as null and the manager
// returns at once, so a late stop cannot silence the sound that now uses the same record.
int StopAudioByAudioInfo(lua_State* L) {
    CAudioMgr* mgr = lua::Stack<CAudioMgr>::Check(L, 1);
    mgr->StopAudioByAudioInfo(RecordOrNull(L, 2));
    return 0;
}

// A null transform gives a null target. Such a sound still plays as a tracked one, but UpdatePos
// returns early and never moves its emitter.
Node* NodeOf(Transform* t) { return t != nullptr ? t->node() : nullptr; }

// Scripts hand over a plain pointer while SetClip takes a shared one. Joining the asset's existing
// ownership avoids a second owner that would delete it again. The asset must already be held by a
// shared pointer, otherwise shared_from_this throws.
template <class T>
std::shared_ptr<T> SharedAsset(T* asset) {
    return asset != nullptr ? std::static_pointer_cast<T>(asset->shared_from_this()) : nullptr;
}

// Binds three classes in one go: the audio source, the sound record and the manager. Getters that
// return a node or source wrap it in a Handle, and lambdas adapt the calls whose C++ arguments do
// not suit scripts, such as optional flags or a shared clip.
void BindAudio(lua::Binder& b) {
    b.Class<AudioSource>("AudioSource")
        .Doc("Plays one audio clip from a node, flat or placed in 3D")
        .Base<Component>()
        .Enum<AudioRolloffMode>("AudioRolloffMode", {{"Logarithmic", AudioRolloffMode::Logarithmic},
                                                     {"Linear", AudioRolloffMode::Linear},
                                                     {"Custom", AudioRolloffMode::Custom}})
        .Doc("How a placed sound's volume falls with distance")
        .Property<[](const AudioSource& s) { return s.clip(); },
                  [](AudioSource& s, AudioClip* clip) { s.SetClip(SharedAsset(clip)); }>("clip")
        .Doc("The clip to play (nil for none)")
        .Property<&AudioSource::volume, &AudioSource::SetVolume>("volume")
        .Doc("Volume, 0 to 1")
        .Property<&AudioSource::loop, &AudioSource::SetLoop>("loop")
        .Doc("Whether playback starts again at the end")
        .Property<&AudioSource::spatialBlend, &AudioSource::SetSpatialBlend>("spatialBlend")
        .Doc("0 for a flat sound, 1 for a fully placed one")
        .Property<&AudioSource::rolloffMode, &AudioSource::SetRolloffMode>("rolloffMode")
        .Doc("The distance fall-off curve")
        .Property<&AudioSource::isPlaying>("isPlaying")
        .Doc("True while playing (not paused)")
        .Property<&AudioSource::time, &AudioSource::SetTime>("time")
        .Doc("Playback position in seconds")
        .Method<&AudioSource::Play>("Play")
        .Doc("Plays the clip from the start")
        .Method<&AudioSource::Stop>("Stop")
        .Doc("Stops and rewinds")
        .Method<&AudioSource::Pause>("Pause")
        .Doc("Pauses at the current position")
        .Method<&AudioSource::UnPause>("UnPause")
        .Doc("Goes on after Pause")
        // Pairs of (distance / maxDistance, gain): SetCustomRolloffCurve({0, 1, 0.5, 0.3, 1, 0}).
        .Method<[](AudioSource& s, const std::vector<float>& pairs) {
            // An odd count is refused before the source is touched, so its earlier curve stays.
            // The number 2 names the list, as the source itself is argument 1.
            if (pairs.size() % 2 != 0) throw lua::ArgError(2, "pairs of distance and gain expected");
            std::vector<RolloffKey> curve;
            // The example list above becomes three keys: gain 1 at distance 0, gain 0.3 at half of
            // maxDistance and gain 0 at maxDistance. An empty list passes the check and sets a
            // curve without keys.
            for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) curve.push_back({pairs[i], pairs[i + 1]});
            s.SetCustomRolloffCurve(std::move(curve));
        }>("SetCustomRolloffCurve")
        .Doc("Sets the custom fall-off as a flat list of distance/maxDistance and gain pairs", "pairs");

    // The record's properties have getters only: the manager finds, moves and reclaims a sound by
    // these values, so scripts can look at them but not replace them.
    b.Class<CAudioInfo>("CAudioInfo")
        .Doc("One playing sound of the audio manager; reads as destroyed once reclaimed")
        .Static<[](int id, AudioSource* audio, bool is3D, Node* target) {
            // A record made this way enters neither of the manager's lists and is not counted, so
            // Update does not move or reclaim it.
            return CAudioInfo::Allocate(id, audio, is3D, target);
        }>("Allocate")
        .Doc("Makes a sound record for a source (the manager calls it)", "id, audio, is3D, target")
        .Property<&CAudioInfo::id>("id")
        .Doc("The record's number")
        .Property<[](const CAudioInfo& i) { return Handle<AudioSource>(i.audioSourceCom()); }>("audioSourceCom")
        .Doc("The source playing the sound")
        .Property<&CAudioInfo::is3DAudio>("is3DAudio")
        .Doc("True for a placed sound")
        .Property<[](const CAudioInfo& i) { return Handle<Node>(i.trackTarget()); }>("trackTarget")
        .Doc("The node a placed sound follows (nil for none)")
        .Property<&CAudioInfo::isRecycle>("isRecycle")
        .Doc("True once the record is back in the pool")
        .Method<&CAudioInfo::UpdatePos>("UpdatePos")
        .Doc("Moves the sound to its target node's position");

    using Mgr = CAudioMgr;
    // Two ways to the same state behave differently. The properties musicVolume, musicSwitch and
    // soundSwitch go through setters that also update the playing sources, while the m_ fields
    // further down write the bare value: a new m_SoundVolume reaches only sounds started later,
    // and a new m_MusicVolume is not passed to the player. The lists and the count map are
    // returned by value, so a script gets a copy and changing it leaves the manager's own as it
    // is.
    b.Class<CAudioMgr>("CAudioMgr")
        .Doc("Music and sounds: one music player, pooled sound emitters, switches and volumes")
        .Base<Component>()
        .StaticProperty<&CAudioMgr::Instance>("Instance")
        .Doc("The one audio manager")
        .StaticProperty<[] { return std::string(CAudioMgr::PoolName); }>("PoolName")
        .Doc("Name of the sound emitters' pool")
        .Method<&Mgr::Init>("Init")
        .Doc("Prepares the music player and the sound pool (the framework calls it at start)")
        .Property<&Mgr::musicSwitch, &Mgr::SetMusicSwitch>("musicSwitch")
        .Doc("Music on or off; off silences the player")
        .Property<&Mgr::musicVolume, &Mgr::SetMusicVolumeProperty>("musicVolume")
        .Doc("Stored music volume (kept only while music is on)")
        .Property<&Mgr::soundSwitch, &Mgr::SetSoundSwitch>("soundSwitch")
        .Doc("Sounds on or off; off stops new sounds")
        .Method<&Mgr::SetMusicVolume>("SetMusicVolume")
        .Doc("Sets the player's volume now, leaving the stored volume as it is", "value")
        .Method<[](Mgr& m, const std::string& name, std::optional<bool> isLoop) { m.PlayMusic(name, isLoop.value_or(false)); }>(
            "PlayMusic")
        .Doc("Plays a music track by name; the same name again does nothing", "name, isLoop")
        .Method<&Mgr::StopMusic>("StopMusic")
        .Doc("Stops the music")
        .Method<&Mgr::PauseMusic>("PauseMusic")
        .Doc("Pauses the music")
        .Method<&Mgr::ResumeMusic>("ResumeMusic")
        .Doc("Goes on with paused music")
        .Method<[](Mgr& m, const std::string& name, std::optional<bool> isForce, std::optional<bool> isLoop) {
            // A flag left out counts as false, so a call with only a name plays once and leaves
            // the other sounds alone.
            return m.PlaySound(name, isForce.value_or(false), isLoop.value_or(false));
        }>("PlaySound")
        .Doc("Plays a flat sound; nil when over a limit or missing; isForce skips the same-sound limit", "name, isForce, isLoop")
        .Method<[](Mgr& m, const std::string& name, Vector3 pos, float minDistance, float maxDistance,
                   std::optional<bool> isForce, std::optional<bool> isLoop) {
                    // The fixed-point form returns nothing, so a script that wants to stop this
                    // sound later has to find its record in m_Audio3DList.
                    m.PlaySound3D(name, pos, minDistance, maxDistance, isForce.value_or(false), isLoop.value_or(false));
                },
                [](Mgr& m, const std::string& name, Transform* target, float minDistance, float maxDistance,
                   std::optional<bool> isForce, std::optional<bool> isLoop) {
                    // A transform is turned into its node here, because records track nodes; from
                    // there on it is the same call as the node form below.
                    return m.PlaySound3D(name, NodeOf(target), minDistance, maxDistance, isForce.value_or(false),
                                         isLoop.value_or(false));
                },
                [](Mgr& m, const std::string& name, Node* target, float minDistance, float maxDistance,
                   std::optional<bool> isForce, std::optional<bool> isLoop) {
                    // The returned record goes stale once the manager reclaims the sound, so a
                    // script may keep it without clearing it.
                    return m.PlaySound3D(name, target, minDistance, maxDistance, isForce.value_or(false),
                                         isLoop.value_or(false));
                }>("PlaySound3D")
        .Doc("Plays a placed sound at a point or following a node (record returned for a node)",
             "name, position, minDistance, maxDistance, isForce, isLoop | name, target, minDistance, maxDistance, isForce, "
             "isLoop | name, target, minDistance, maxDistance, isForce, isLoop")
        .Method<&Mgr::SetAllSoundVolumeByTag>("SetAllSoundVolumeByTag")
        .Doc("Sets the volume of playing sounds: tag 0 all, 1 placed, 2 flat", "tag, volume")
        .Raw<&StopAudioByAudioInfo>("StopAudioByAudioInfo")
        .Doc("Stops one sound by its record; nil or a reclaimed record does nothing", "audioInfo")
        .Method<&Mgr::DestroyAllSounds>("DestroyAllSounds")
        .Doc("Stops every sound and empties the lists")
        // State.
        .Property<[](const Mgr& m) { return m.audioList(); }>("m_AudioList")
        .Doc("Playing flat sounds")
        .Property<[](const Mgr& m) { return m.audio3DList(); }>("m_Audio3DList")
        .Doc("Playing placed sounds")
        .Property<[](const Mgr& m) { return m.soundsMap(); }>("m_SoundsMap")
        .Doc("Playing sounds by name")
        .Property<[](const Mgr& m) { return Handle<AudioSource>(m.bgMusicPlayer()); }>("m_BGMusicPlayer")
        .Doc("The music player's source")
        .Property<[](const Mgr& m) { return Handle<Node>(m.soundRoot()); }>("m_SoundRoot")
        .Doc("The node holding the sound emitters")
        .Property<[](const Mgr& m) { return m.curBGMusicName(); }>("m_CurBGMusicName")
        .Doc("Name of the current music track")
        .Field<&Mgr::m_MusicVolume>("m_MusicVolume")
        .Doc("Stored music volume")
        .Field<&Mgr::m_SoundVolume>("m_SoundVolume")
        .Doc("Stored sound volume")
        .Field<&Mgr::m_MusicSwitch>("m_MusicSwitch")
        .Doc("Music switch value")
        .Field<&Mgr::m_SoundSwitch>("m_SoundSwitch")
        .Doc("Sound switch value")
        .Field<&Mgr::m_Counter>("m_Counter")
        .Doc("Sound records made so far")
        .Field<&Mgr::m_SameSoundMaxCount>("m_SameSoundMaxCount")
        .Doc("Most copies of one sound playing at once")
        .Field<&Mgr::m_TotalSoundMaxCount>("m_TotalSoundMaxCount")
        .Doc("Most sounds playing at once")
        .Field<&Mgr::m_MusicInitVolume>("m_MusicInitVolume")
        .Doc("Music volume at start")
        .Field<&Mgr::m_SoundInitVolume>("m_SoundInitVolume")
        .Doc("Sound volume at start");
}

} // namespace

// Only the manager is registered as a type here; the source and the record are just bound for
// scripts. The single binding name covers all three classes, since BindAudio declares them
// together.
void RegisterAudioTypes() {
    TypeRegistry::Register<CAudioMgr>();
    lua::AddBinding("CAudioMgr", &BindAudio);
}

} // namespace tb
