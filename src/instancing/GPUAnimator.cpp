#include "src/instancing/GPUAnimator.h"

#include "engine/log/Log.h"

#include <cmath>
#include <stdexcept>

namespace tb {

GPUAnimator::GPUAnimator(Handle<Renderer> mesh, const std::vector<AnimationClipInfo>& infos, int defaultAnimationIndex)
    : m_Mesh(mesh) {
    for (const auto& clip : infos) {
        if (!m_AnimationInfos.emplace(clip.name, GPUAnimationInfo(clip)).second) {
            throw std::invalid_argument("GPUAnimator: two clips named '" + clip.name + "'");
        }
    }
    if (infos.empty()) return;
    if (defaultAnimationIndex < 0 || defaultAnimationIndex >= static_cast<int>(infos.size())) {
        throw std::invalid_argument("GPUAnimator: default clip index " + std::to_string(defaultAnimationIndex) +
                                    " is outside the " + std::to_string(infos.size()) + " clips");
    }
    m_CurrentAnimation = &m_AnimationInfos.at(infos[static_cast<std::size_t>(defaultAnimationIndex)].name);
}

const GPUAnimationInfo* GPUAnimator::Find(const std::string& name) const {
    const auto at = m_AnimationInfos.find(name);
    return at == m_AnimationInfos.end() ? nullptr : &at->second;
}

void GPUAnimator::PlayAnimation(const std::string& name, bool isLoop) {
    const auto at = m_AnimationInfos.find(name);
    if (at == m_AnimationInfos.end()) return;
    m_CurrentAnimation = &at->second;
    m_CurrentAnimation->isLoop = isLoop;
}

void GPUAnimator::OnUpdate(float deltaTime) {
    if (!m_CurrentAnimation) return;
    m_CurrentAnimationTime += deltaTime * m_CurrentAnimation->frameRate;
    // A counter that should be whole but summed a hair short (0.1 s steps) still shows
    // its frame.
    m_published = {std::floor(m_CurrentAnimationTime + 1e-4f), static_cast<float>(m_CurrentAnimation->frameBegin), 1, 1};
    // The renderer's own copy of its material: every animated object keeps its own frame.
    if (Renderer* r = m_Mesh.get())
        if (const auto mat = r->material()) {
            mat->SetVector(kAnimationTime, {m_published.x, m_published.y, m_published.z, m_published.w});
            // The shader wraps the counter by the clip's length.
            mat->SetFloat(kAnimationFrameCount, static_cast<float>(m_CurrentAnimation->frameCount));
        }
    Log::Info(std::to_string(m_CurrentAnimationTime));
}

}  // namespace tb
