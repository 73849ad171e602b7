/*
 * Drives one float property of a cached list of materials up and down as a triangle wave.
 * AddComponent fills the list and sets the limits and speed, SetFlash starts or stops the wave,
 * and Update moves the ratio each frame and writes it through Apply. Nothing moves until SetFlash
 * turns the flash on.
 */
#include "src/ui/effects/CModelColorFlash.h"

#include "engine/bundle/Asset.h"
#include "engine/core/Node.h"
#include "engine/loop/Engine.h"
#include "engine/render/Renderer.h"

namespace tb {

void CModelColorFlash::Declare(TypeBuilder<CModelColorFlash>& t) {
    t.Field("colorRatioMin", &CModelColorFlash::colorRatioMin).Doc("Lower limit of the ratio, where it turns up again")
        .Field("colorRatioMax", &CModelColorFlash::colorRatioMax).Doc("Upper limit of the ratio, where it turns down again")
        .Field("flashSpeed", &CModelColorFlash::flashSpeed).Doc("Ratio change per second")
        .Field("m_IsFlash", &CModelColorFlash::m_IsFlash).Doc("True while flashing")
        .Field("m_ColorRatio", &CModelColorFlash::m_ColorRatio).Doc("The ratio set on the materials now")
        .Field("m_ColorRatioDirection", &CModelColorFlash::m_ColorRatioDirection).Doc("1 while the ratio rises, -1 while it falls")
        .Field("m_DurationTime", &CModelColorFlash::m_DurationTime).Doc("Seconds of flashing left (0 or less: until switched off)");
}

CModelColorFlash* CModelColorFlash::AddComponent(Node* obj, float min, float max, float speed) {
    if (obj == nullptr) return nullptr;
    auto* flash = obj->GetComponent<CModelColorFlash>();
    // Materials are gathered just once, so renderers added below the object later do not flash.
    if (flash == nullptr) {
        flash = obj->AddComponent<CModelColorFlash>();
        for (MeshRenderer* r : obj->GetComponentsInChildren<MeshRenderer>())
            if (auto m = r->material()) flash->m_ChildMatList.push_back(std::move(m));
    }
    flash->colorRatioMin = min;
    flash->colorRatioMax = max;
    flash->flashSpeed = speed;
    return flash;
}

void CModelColorFlash::SetFlash(bool state, float duration) {
    m_IsFlash = state;
    if (state) {
        m_ColorRatio = 0;
        m_ColorRatioDirection = 1;
        m_DurationTime = duration;
    } else {
        Apply(0);
        m_DurationTime = 0;
    }
}

void CModelColorFlash::Apply(float ratio) {
    for (const auto& m : m_ChildMatList)
        if (m && !m->IsDestroyed()) m->SetFloat(kProperty, ratio);
}

void CModelColorFlash::Update() {
    if (!m_IsFlash) return;
    const float dt = Time::deltaTime();
    if (m_DurationTime > 0) {
        m_DurationTime -= dt;
        if (m_DurationTime <= 0) {
            // Ending through SetFlash puts the materials back to 0, and the return keeps this
            // frame from writing a new ratio over that.
            SetFlash(false, 0);
            return;
        }
    }
    m_ColorRatio += dt * flashSpeed * static_cast<float>(m_ColorRatioDirection);
    // The limit is tested after the step, so the ratio may overshoot: with max 1, speed 2 and dt
    // 0.1, 0.95 becomes 1.15, then falls back to 0.95.
    if (m_ColorRatio >= colorRatioMax) m_ColorRatioDirection = -1;
    else if (m_ColorRatio <= colorRatioMin) m_ColorRatioDirection = 1;
    Apply(m_ColorRatio);
}

} // namespace tb
