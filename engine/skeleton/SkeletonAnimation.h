#pragma once
// A skeletal-animation player reduced to its timing: named animations with lengths,
// tracks that each play one entry, and a pose applied from every track's animation
// time. The skeleton's bones and attachments are the renderer's business; what scripts
// and components steer is here (tracks, entries, track time, time scale, update).
#include "engine/core/Component.h"

#include <memory>
#include <string>
#include <vector>

namespace tb {

// One animation playing on a track.
struct TrackEntry {
    std::string animationName;
    float animationEnd = 0;   // the animation's length in seconds
    bool loop = false;
    float trackTime = 0;      // seconds since the entry started, scaled by its time scale
    float timeScale = 1;
    int trackIndex = 0;

    // Where the pose stands: the track time wrapped by a looping animation, held at
    // the end by one that does not.
    [[nodiscard]] float AnimationTime() const noexcept;
    [[nodiscard]] bool IsComplete() const noexcept { return !loop && trackTime >= animationEnd; }
};

class AnimationState {
public:
    float timeScale = 1;

    // Starts the animation on the track at once, replacing what played there; null (and
    // nothing changes) for an animation the skeleton lacks.
    std::shared_ptr<TrackEntry> SetAnimation(int track, const std::string& name, bool loop, float length);
    [[nodiscard]] std::shared_ptr<TrackEntry> GetCurrent(int track) const;
    void ClearTrack(int track);
    void ClearTracks();
    // Advances every track by delta × the state's × the entry's time scale.
    void Update(float delta);
    [[nodiscard]] const std::vector<std::shared_ptr<TrackEntry>>& tracks() const noexcept { return tracks_; }

private:
    std::vector<std::shared_ptr<TrackEntry>> tracks_;
};

class SkeletonAnimation : public Declared<SkeletonAnimation> {
public:
    static constexpr const char* TypeName = "SkeletonAnimation";
    static void Declare(TypeBuilder<SkeletonAnimation>& t);

    // The skeleton's animations and their lengths (seconds), in the same order.
    std::vector<std::string> animationNames;
    std::vector<float> animationLengths;
    // Started on track 0 when the component starts, looping when `loop`.
    std::string animationName;
    bool loop = false;
    float timeScale = 1;

    [[nodiscard]] AnimationState* state() noexcept { return &state_; }
    std::shared_ptr<TrackEntry> SetAnimation(int track, const std::string& name, bool loop);
    // Advances the animation state by `delta` (scaled by `timeScale`) and applies the pose.
    void UpdateAnimation(float delta);

    // The pose applied last: per track, the animation and its time (tests and the renderer).
    struct PoseTrack {
        std::string animation;
        float time = 0;
    };
    [[nodiscard]] const std::vector<PoseTrack>& pose() const noexcept { return pose_; }
    [[nodiscard]] int poseCount() const noexcept { return poseCount_; }

    void Start() override;
    void Update() override;

private:
    void ApplyPose();
    AnimationState state_;
    std::vector<PoseTrack> pose_;
    int poseCount_ = 0;
};

} // namespace tb
