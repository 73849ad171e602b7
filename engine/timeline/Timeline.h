#pragma once
// A small timeline player: a timeline asset is a list of tracks, each with clips on a
// time line and one output binding (the object the track drives); a PlayableDirector
// plays an asset on its node, advancing on scaled time every frame.
//
// Assets are written as JSON (in templates, the director's `playableAsset` field):
//   {"name": "Intro", "duration": 3,
//    "tracks": [{"name": "Door", "type": "Activation", "clips": [{"start": 0.5, "duration": 1}]},
//               {"name": "Walk", "type": "Animation"}]}
// `duration` is optional (default: the end of the last clip). Track types: "Activation"
// (its bound node is active while the time is inside one of its clips), "Animation",
// "Audio", "Signal", "Control" (bindings for the scripts; nothing is played for them here).
#include "engine/core/Component.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tb {

struct TimelineClip {
    std::string name;
    double start = 0;
    double duration = 0;
};

enum class TrackType : int { Activation, Animation, Audio, Signal, Control };

class TrackAsset {
public:
    std::string name;
    TrackType type = TrackType::Activation;
    std::vector<TimelineClip> clips;
    // The kind of object the track's output binds to ("GameObject", "Animator", ...).
    [[nodiscard]] const char* outputTargetType() const noexcept;
    [[nodiscard]] bool Covers(double time) const noexcept;
};

// One output of an asset: the stream's name, the track, the type it binds to.
struct PlayableBinding {
    std::string streamName;
    std::shared_ptr<TrackAsset> sourceObject;
    std::string outputTargetType;
};

class TimelineAsset {
public:
    // Throws std::invalid_argument with the reason for malformed JSON or a bad track.
    [[nodiscard]] static std::shared_ptr<TimelineAsset> Parse(std::string_view json);

    std::string name;
    std::vector<std::shared_ptr<TrackAsset>> tracks;
    [[nodiscard]] double duration() const noexcept { return duration_; }
    // Every track's output, in the asset's order.
    [[nodiscard]] std::vector<PlayableBinding> outputs() const;

private:
    double duration_ = 0;
};

enum class PlayState : int { Paused = 0, Playing = 1 };
enum class DirectorWrapMode : int { Hold = 0, Loop = 1, None = 2 };

class PlayableDirector : public Declared<PlayableDirector> {
public:
    static constexpr const char* TypeName = "PlayableDirector";
    static void Declare(TypeBuilder<PlayableDirector>& t);

    // The asset as JSON; an empty text clears it. Bad JSON throws std::invalid_argument
    // and keeps the current asset.
    [[nodiscard]] const std::string& playableAssetJson() const noexcept { return json_; }
    void SetPlayableAssetJson(std::string json);
    [[nodiscard]] const std::shared_ptr<TimelineAsset>& playableAsset() const noexcept { return asset_; }
    void SetPlayableAsset(std::shared_ptr<TimelineAsset> asset);

    bool playOnAwake = true;
    DirectorWrapMode extrapolationMode = DirectorWrapMode::None;

    [[nodiscard]] double time() const noexcept { return time_; }
    void SetTime(double t) noexcept { time_ = t < 0 ? 0 : t; }
    [[nodiscard]] double duration() const noexcept { return asset_ ? asset_->duration() : 0; }
    [[nodiscard]] PlayState state() const noexcept { return playing_ ? PlayState::Playing : PlayState::Paused; }

    void Play();
    void Pause();
    // Stops and goes back to the start.
    void Stop();
    // Applies the tracks at the current time.
    void Evaluate();

    // Binds a track (of this director's asset) to an object; null unbinds.
    void SetGenericBinding(const TrackAsset& track, Object* target);
    [[nodiscard]] Object* GetGenericBinding(const TrackAsset& track) const;

    void Start() override;
    void Update() override;

private:
    struct Binding {
        const TrackAsset* track;
        Handle<Object> target;
    };
    std::string json_;
    std::shared_ptr<TimelineAsset> asset_;
    std::vector<Binding> bindings_;
    double time_ = 0;
    bool playing_ = false;
};

} // namespace tb
