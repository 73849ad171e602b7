/*
 * Parses timelines from JSON and plays them on a component. Parsing builds an asset whose tracks
 * hold validated clips; the director then keeps that asset, a clock and a list of track bindings.
 * Each update advances the clock, handles the end of the timeline and evaluates, which switches
 * bound nodes on or off for activation tracks. Other track types only carry their bindings.
 */
#include "engine/timeline/Timeline.h"

#include "engine/core/Node.h"
#include "engine/loop/Engine.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace tb {

namespace {

struct TypeName {
    TrackType type;
    const char* name;
    const char* target;
};
// Parse matches the second column exactly, case included; the third is what outputs() reports as
// the binding type.
constexpr TypeName kTypes[] = {{TrackType::Activation, "Activation", "GameObject"},
                               {TrackType::Animation, "Animation", "Animator"},
                               {TrackType::Audio, "Audio", "AudioSource"},
                               {TrackType::Signal, "Signal", "SignalReceiver"},
                               {TrackType::Control, "Control", ""}};

} // namespace

const char* TrackAsset::outputTargetType() const noexcept {
    for (const auto& t : kTypes)
        if (t.type == type) return t.target;
    return "";
}

bool TrackAsset::Covers(double time) const noexcept {
    // The end is exclusive: a clip at 0.5 lasting 1 covers 0.5 but not 1.5, and a clip of zero
    // length covers nothing.
    return std::ranges::any_of(clips, [time](const TimelineClip& c) { return time >= c.start && time < c.start + c.duration; });
}

std::shared_ptr<TimelineAsset> TimelineAsset::Parse(std::string_view text) {
    using nlohmann::json;
    // With exceptions turned off, a syntax error comes back as a discarded value, which the next
    // line turns into invalid_argument.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) throw std::invalid_argument("timeline: not a JSON object");
    auto asset = std::make_shared<TimelineAsset>();
    try {
        asset->name = doc.value("name", std::string());
        double end = 0;
        for (const json& t : doc.value("tracks", json::array())) {
            auto track = std::make_shared<TrackAsset>();
            track->name = t.value("name", std::string());
            const std::string type = t.value("type", std::string("Activation"));
            auto it = std::ranges::find_if(kTypes, [&](const TypeName& n) { return type == n.name; });
            if (it == std::end(kTypes)) throw std::invalid_argument("timeline: unknown track type \"" + type + "\"");
            track->type = it->type;
            for (const json& c : t.value("clips", json::array())) {
                TimelineClip clip{c.value("name", std::string()), c.value("start", 0.0), c.value("duration", 0.0)};
                // The comparisons are negated so that NaN fails them as well; checking the sum
                // also catches two finite times that overflow when added.
                if (!(clip.start >= 0) || !(clip.duration >= 0) || !std::isfinite(clip.start + clip.duration))
                    throw std::invalid_argument("timeline: clip times must be finite and not negative");
                end = std::max(end, clip.start + clip.duration);
                track->clips.push_back(std::move(clip));
            }
            asset->tracks.push_back(std::move(track));
        }
        // Without an explicit duration the latest clip end is used: clips ending at 1.5 and 3 give
        // 3, and no clips give 0.
        asset->duration_ = doc.value("duration", end);
        if (!(asset->duration_ >= 0) || !std::isfinite(asset->duration_))
            throw std::invalid_argument("timeline: duration must be finite and not negative");
    } catch (const json::exception& e) {
        // Wrongly typed fields, such as a string for `start`, surface here, so callers have one
        // exception type to catch.
        throw std::invalid_argument(std::string("timeline: ") + e.what());
    }
    return asset;
}

std::vector<PlayableBinding> TimelineAsset::outputs() const {
    std::vector<PlayableBinding> out;
    for (const auto& t : tracks) out.push_back({t->name, t, t->outputTargetType()});
    return out;
}

void PlayableDirector::Declare(TypeBuilder<PlayableDirector>& t) {
    t.Property("playableAsset", &PlayableDirector::playableAssetJson, &PlayableDirector::SetPlayableAssetJson)
        .Doc("The timeline as JSON (name, duration, tracks); empty clears it, bad JSON is refused");
    t.Field("playOnAwake", &PlayableDirector::playOnAwake).Doc("Plays its timeline when the component starts");
    t.Field("extrapolationMode", &PlayableDirector::extrapolationMode)
        .Doc("At the end: 0 holds the last moment, 1 loops, 2 stops and rewinds");
    t.Property("time", &PlayableDirector::time, &PlayableDirector::SetTime).Doc("Seconds into the timeline (a negative one is taken as 0)");
    t.ReadOnly("duration", &PlayableDirector::duration).Doc("Length of the timeline in seconds; 0 without one");
}

void PlayableDirector::SetPlayableAssetJson(std::string json) {
    // Parsing comes first, so a throw leaves the director untouched. The text is stored last
    // because SetPlayableAsset clears `json_`.
    std::shared_ptr<TimelineAsset> asset = json.empty() ? nullptr : TimelineAsset::Parse(json);
    SetPlayableAsset(std::move(asset));
    json_ = std::move(json);
}

void PlayableDirector::SetPlayableAsset(std::shared_ptr<TimelineAsset> asset) {
    asset_ = std::move(asset);
    json_.clear();
    // Bindings are keyed by the address of a track in the old asset, so they cannot outlive it.
    // `playing_` is kept: a running director carries on with the new asset from 0.
    bindings_.clear();
    time_ = 0;
}

void PlayableDirector::Play() {
    if (!asset_) return;
    playing_ = true;
    // Applies the current time at once instead of waiting for the next Update; after Pause that is
    // the time it stopped at.
    Evaluate();
}

void PlayableDirector::Pause() { playing_ = false; }

void PlayableDirector::Stop() {
    playing_ = false;
    // Only the clock is rewound; nodes keep the active state last applied.
    time_ = 0;
}

void PlayableDirector::Evaluate() {
    if (!asset_) return;
    for (const auto& track : asset_->tracks) {
        if (track->type != TrackType::Activation) continue;
        // The cast gives null for an unbound track or a target that is not a Node, and the track
        // is then skipped.
        if (auto* n = dynamic_cast<Node*>(GetGenericBinding(*track))) {
            const bool on = track->Covers(time_);
            if (n->activeSelf() != on) n->SetActive(on);
        }
    }
}

void PlayableDirector::SetGenericBinding(const TrackAsset& track, Object* target) {
    // Dropping the earlier entry keeps at most one binding per track, and is all that a null
    // target needs.
    std::erase_if(bindings_, [&](const Binding& b) { return b.track == &track; });
    if (target != nullptr) bindings_.push_back({&track, Handle<Object>(target)});
}

Object* PlayableDirector::GetGenericBinding(const TrackAsset& track) const {
    for (const auto& b : bindings_)
        if (b.track == &track) return b.target.get();
    return nullptr;
}

void PlayableDirector::Start() {
    if (playOnAwake) Play();
}

void PlayableDirector::Update() {
    if (!playing_ || !asset_) return;
    time_ += Time::deltaTime();
    const double d = asset_->duration();
    if (time_ >= d) {
        switch (extrapolationMode) {
        // Looping keeps the overshoot: 3.2 on a timeline of 3 continues at about 0.2. Zero length
        // is handled apart because fmod by 0 gives NaN.
        case DirectorWrapMode::Loop: time_ = d > 0 ? std::fmod(time_, d) : 0; break;
        case DirectorWrapMode::Hold: time_ = d; break;
        case DirectorWrapMode::None:
            time_ = d;
            // The end is applied before Stop rewinds, and the return skips the Evaluate below,
            // which would otherwise apply time 0.
            Evaluate();
            Stop();
            return;
        }
    }
    Evaluate();
}

} // namespace tb

namespace tb {
void RegisterTimelineTypes() { TypeRegistry::Register<PlayableDirector>(); }
} // namespace tb
