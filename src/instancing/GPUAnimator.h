#pragma once
// Plays baked vertex animation on one mesh renderer: keeps the clips by name, the current
// clip and a frame counter, and each update tells the renderer's shader which frame to
// show through "_AnimationTime" = (whole frames so far, the clip's first row, 1, 1).
// The counter is absolute and never wraps; the shader wraps it by the clip's frame count.

#include "engine/core/Math.h"
#include "engine/render/Renderer.h"
#include "src/instancing/GPUAnimationData.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace tb {

// A clip as the animator plays it.
struct GPUAnimationInfo {
    std::string name;
    int frameBegin = 0;
    int frameCount = 0;
    float length = 0;
    float frameRate = 0;
    float speed = 1;
    bool isLoop = false;

    GPUAnimationInfo() = default;
    explicit GPUAnimationInfo(const AnimationClipInfo& clip)
        : name(clip.name), frameBegin(clip.frameBegin), frameCount(clip.frameCount), length(clip.length),
          frameRate(clip.frameRate) {}
};

class GPUAnimator {
public:
    static constexpr const char* kAnimationTime = "_AnimationTime";
    // The current clip's frame count, beside the vector, for the shader to loop by.
    static constexpr const char* kAnimationFrameCount = "_AnimationFrameCount";

    // Throws std::invalid_argument for two clips of one name or a default index outside
    // the list (an empty list plays nothing). A missing or destroyed renderer gets nothing.
    GPUAnimator(Handle<Renderer> mesh, const std::vector<AnimationClipInfo>& infos, int defaultAnimationIndex);

    // Makes the named clip current (the counter runs on); an unknown name changes nothing.
    void PlayAnimation(const std::string& name, bool isLoop);
    void OnUpdate(float deltaTime);

    [[nodiscard]] const GPUAnimationInfo* CurrentAnimation() const noexcept { return m_CurrentAnimation; }
    [[nodiscard]] float CurrentAnimationTime() const noexcept { return m_CurrentAnimationTime; }
    // The value the last update published.
    [[nodiscard]] Vector4 AnimationTime() const noexcept { return m_published; }
    [[nodiscard]] const GPUAnimationInfo* Find(const std::string& name) const;

    [[nodiscard]] Renderer* Mesh() const noexcept { return m_Mesh.get(); }

private:
    Handle<Renderer> m_Mesh;
    std::unordered_map<std::string, GPUAnimationInfo> m_AnimationInfos;
    GPUAnimationInfo* m_CurrentAnimation = nullptr;
    float m_CurrentAnimationTime = 0;
    Vector4 m_published{};
};

}  // namespace tb
