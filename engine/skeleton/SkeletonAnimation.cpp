/*
 * Advances a clock per animation track and publishes which animation each track shows and at what
 * time. Start begins the configured animation on track 0 and builds a first pose list; each Update
 * then scales the frame time, advances the tracks and rebuilds that list. Animations are known
 * here by name and length, taken from two lists matched by index.
 */
#include "engine/skeleton/SkeletonAnimation.h"

#include "engine/core/Node.h"
#include "engine/log/Log.h"
#include "engine/loop/Engine.h"

#include <cmath>

namespace tb {

float TrackEntry::AnimationTime() const noexcept {
    // Without a length the time is 0, which also keeps fmod from dividing by zero. For length 2
    // and trackTime 5, a looping entry gives 1 and any other holds at 2; negative times count as
    // 0.
    if (animationEnd <= 0) return 0;
    if (loop) return std::fmod(std::max(trackTime, 0.0f), animationEnd);
    return std::min(std::max(trackTime, 0.0f), animationEnd);
}

std::shared_ptr<TrackEntry> AnimationState::SetAnimation(int track, const std::string& name, bool loop, float length) {
    if (track < 0) return nullptr;
    // Grows with empty slots: track 3 on an empty state makes four, the first three null.
    if (static_cast<std::size_t>(track) >= tracks_.size()) tracks_.resize(static_cast<std::size_t>(track) + 1);
    auto entry = std::make_shared<TrackEntry>();
    entry->animationName = name;
    entry->animationEnd = length;
    entry->loop = loop;
    entry->trackIndex = track;
    // The replaced entry lives on for whoever still holds it, but its time no longer advances.
    tracks_[static_cast<std::size_t>(track)] = entry;
    return entry;
}

std::shared_ptr<TrackEntry> AnimationState::GetCurrent(int track) const {
    if (track < 0 || static_cast<std::size_t>(track) >= tracks_.size()) return nullptr;
    return tracks_[static_cast<std::size_t>(track)];
}

void AnimationState::ClearTrack(int track) {
    // The slot itself stays, so the other tracks keep their indexes.
    if (track >= 0 && static_cast<std::size_t>(track) < tracks_.size()) tracks_[static_cast<std::size_t>(track)].reset();
}

void AnimationState::ClearTracks() { tracks_.clear(); }

void AnimationState::Update(float delta) {
    // With delta 0.1, a state scale of 2 and an entry scale of 0.5, the track advances by 0.1. Its
    // time is not wrapped here; AnimationTime does that on reading.
    for (auto& entry : tracks_)
        if (entry) entry->trackTime += delta * timeScale * entry->timeScale;
}

void SkeletonAnimation::Declare(TypeBuilder<SkeletonAnimation>& t) {
    t.Field("animationNames", &SkeletonAnimation::animationNames)
        .Doc("Names of the skeleton's animations, in the order of animationLengths")
        .Field("animationLengths", &SkeletonAnimation::animationLengths)
        .Doc("Length of each animation in seconds (a missing one counts as 0)")
        .Field("animationName", &SkeletonAnimation::animationName)
        .Doc("Animation started on track 0 when the component starts; empty starts none")
        .Field("loop", &SkeletonAnimation::loop)
        .Doc("Whether that start animation loops")
        .Field("timeScale", &SkeletonAnimation::timeScale)
        .Doc("Speed of every track: 1 normal, 0 frozen");
}

std::shared_ptr<TrackEntry> SkeletonAnimation::SetAnimation(int track, const std::string& name, bool loopIt) {
    for (std::size_t i = 0; i < animationNames.size(); ++i) {
        // The first match wins when a name occurs twice. An unknown name leaves the track playing
        // what it had.
        if (animationNames[i] != name) continue;
        const float length = i < animationLengths.size() ? animationLengths[i] : 0.0f;
        return state_.SetAnimation(track, name, loopIt, length);
    }
    Log::Error("SkeletonAnimation: no animation " + name + (node() ? " on " + node()->name() : std::string()));
    return nullptr;
}

void SkeletonAnimation::UpdateAnimation(float delta) {
    // The component's scale multiplies the state's and the entry's own, so 0 in any of them
    // freezes the track.
    state_.Update(delta * timeScale);
    ApplyPose();
}

void SkeletonAnimation::ApplyPose() {
    pose_.resize(state_.tracks().size());
    for (std::size_t i = 0; i < pose_.size(); ++i) {
        const auto& entry = state_.tracks()[i];
        // A cleared track gets an empty pose, so the index in pose_ remains the track number.
        pose_[i] = entry ? PoseTrack{entry->animationName, entry->AnimationTime()} : PoseTrack{};
    }
    // Counts every rebuild, even one that leaves the pose unchanged.
    ++poseCount_;
}

void SkeletonAnimation::Start() {
    if (!animationName.empty()) SetAnimation(0, animationName, loop);
    ApplyPose();
}

void SkeletonAnimation::Update() { UpdateAnimation(Time::deltaTime()); }

} // namespace tb
