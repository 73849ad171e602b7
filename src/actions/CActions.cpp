#include "src/actions/CActions.h"

#include "engine/tween/GraphicTweens.h"
#include "engine/tween/NodeTweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace tb {

std::shared_ptr<CDelayAction> CDelayAction::Allocate(float delayTime) {
    auto a = CDefaultPool<CDelayAction>::Instance()->Allocate();
    a->m_DelayTime = delayTime;
    return a;
}

bool CDelayAction::OnExecute(float t) {
    m_Timer += t;
    return m_DelayTime <= m_Timer;
}

std::shared_ptr<CEventAction> CEventAction::Allocate(std::function<void()> ac) {
    auto a = CDefaultPool<CEventAction>::Instance()->Allocate();
    a->m_Event = std::move(ac);
    return a;
}

bool CEventAction::OnExecute(float) {
    if (m_Event) m_Event();
    return true;
}

void CTweenAction::Setup(Node* go, float time) {
    m_Target = go;
    m_Time = time;
    m_IsComplete = false;
    m_IsStart = false;
}

bool CTweenAction::OnExecute(float) {
    if (m_IsStart) {
        // A target destroyed while its tween ran: the tween ended quietly, so the
        // action counts as finished instead of holding its tree for ever.
        if (!m_IsComplete && m_Target.get() == nullptr) m_IsComplete = true;
        return m_IsComplete;
    }
    m_IsStart = true;
    Node* target = m_Target.get();
    if (target == nullptr) {
        m_IsComplete = true;  // nothing to animate
        return m_IsComplete;
    }
    m_Tween = StartTween(*target);
    // The record outlives its tween: OnRecycle, Reset and the destructor kill it first.
    m_Tween.OnComplete([this] { m_IsComplete = true; });
    return m_IsComplete;
}

void CTweenAction::Reset() {
    m_Tween.Kill();
    m_IsComplete = false;
    m_IsStart = false;
}

void CTweenAction::OnRecycle() {
    m_Target = nullptr;
    m_Tween.Kill();
    m_Tween = Tween{};
}

std::shared_ptr<CMoveAction> CMoveAction::Allocate(Node* go, Vector3 point, float time) {
    auto a = CDefaultPool<CMoveAction>::Instance()->Allocate();
    a->Setup(go, time);
    a->m_Vector3 = point;
    return a;
}

Tween CMoveAction::StartTween(Node& target) { return TweenLocalPosition(target, m_Vector3, m_Time); }

std::shared_ptr<CScaleAction> CScaleAction::Allocate(Node* go, Vector3 point, float time) {
    auto a = CDefaultPool<CScaleAction>::Instance()->Allocate();
    a->Setup(go, time);
    a->m_Vector3 = point;
    return a;
}

Tween CScaleAction::StartTween(Node& target) { return TweenLocalScale(target, m_Vector3, m_Time); }

std::shared_ptr<CRotateAction> CRotateAction::Allocate(Node* go, Vector3 point, float time) {
    auto a = CDefaultPool<CRotateAction>::Instance()->Allocate();
    a->Setup(go, time);
    a->m_Vector2 = point;
    return a;
}

Tween CRotateAction::StartTween(Node& target) { return TweenRotation(target, m_Vector2, m_Time); }

std::shared_ptr<CAlphaAction> CAlphaAction::Allocate(Node* go, float alpha, float time) {
    auto a = CDefaultPool<CAlphaAction>::Instance()->Allocate();
    a->Setup(go, time);
    a->m_Alpha = alpha;
    return a;
}

// The image fades first; when there is text too, the text fade is the one watched.
// With neither, nothing starts and the action never finishes.
Tween CAlphaAction::StartTween(Node& target) {
    Tween watched;
    if (Image* image = target.GetComponent<Image>()) watched = TweenAlpha(*image, m_Alpha, m_Time);
    if (Text* text = target.GetComponent<Text>()) watched = TweenAlpha(*text, m_Alpha, m_Time);
    return watched;
}

} // namespace tb
