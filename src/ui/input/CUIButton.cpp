/*
 * Filters pointer events before the base button sees them and times the long press. A press sets
 * m_pointerType to Down; Update then runs m_longPressTime down and raises m_IsStartPress, after
 * which the long-press callback runs each frame until a click, an exit or a disable lowers the
 * flag. m_IsTriggerEvent gates all of this: an unwanted press with several fingers clears it, and
 * a release or exit with at most one touch left sets it again.
 */
#include "src/ui/input/CUIButton.h"

#include "engine/core/Node.h"
#include "engine/log/Log.h"
#include "engine/loop/Engine.h"
#include "engine/tween/NodeTweens.h"
#include "engine/ui/Input.h"

namespace tb {

void CUIButton::Declare(TypeBuilder<CUIButton>& t) {
    t.Field("targetImage", &CUIButton::targetImage).Doc("Image tinted white when interactable, black when not (nil: none)")
        .Field("target", &CUIButton::target).Doc("Node the press punch scales (nil: the button's own node)")
        .Field("m_TargetSize", &CUIButton::m_TargetSize).Doc("Pressed scale as a factor of the rest scale, default 1.1")
        .Field("m_NormalSize", &CUIButton::m_NormalSize).Doc("Rest scale of the punch, taken from the node's scale at Awake")
        .Field("buttonStateGroup", &CUIButton::buttonStateGroup).Doc("State displays; only the one at stateIndex is active")
        .Property("stateIndex", &CUIButton::stateIndex, &CUIButton::SetStateIndex)
        .Doc("Index (from 0) of the shown state display; switches it while the button runs")
        .Field("m_MultiTouchEnabled", &CUIButton::m_MultiTouchEnabled)
        .Doc("Accepts presses made with several fingers down (false ignores them)");
}

std::string CUIButton::Name() const { return node() != nullptr ? node()->name() : std::string(); }

bool CUIButton::SeveralTouches() const { return Input::touchCount() > 1; }

void CUIButton::AddClick(std::function<void()> action, bool enabledMultiTouch) {
    // Counts only the events wired in the template, so listeners added at run time don't block
    // another call.
    if (onClick.GetPersistentEventCount() > 0) {
        Log::Warning("此按钮已有点击事件--" + Name());
        return;
    }
    m_MultiTouchEnabled = enabledMultiTouch;
    onClick.AddListener(std::move(action));
}

void CUIButton::AddClickTouch(std::function<void()> action) {
    if (onClick.GetPersistentEventCount() > 0) {
        Log::Warning("LLC_此按钮已有点击事件--" + Name());
        return;
    }
    m_MultiTouchEnabled = false;
    onClick.AddListener(std::move(action));
}

void CUIButton::AddLongPress(std::function<void()> action, bool enabledMultiTouch) {
    if (m_LongPressCall) Log::Warning("LLC_此按钮已有长按事件--" + Name());
    m_LongPressCall = std::move(action);
    m_MultiTouchEnabled = enabledMultiTouch;
}

void CUIButton::SetInteractable(bool value) {
    Selectable::SetInteractable(value);
    if (Image* image = targetImage.get()) image->SetColor(interactable() ? Color{1, 1, 1, 1} : Color{0, 0, 0, 1});
}

void CUIButton::GoAnimation(int index) {
    if (!IsInteractable() || transition != Transition::Animation) return;
    if (m_doScale.IsActive()) m_doScale.Kill();
    m_doScale = Tween{};
    Node* scaled = target.get() != nullptr ? target.get() : node();
    // A punch killed halfway leaves the node at an in-between scale. Starting from the rest scale
    // keeps repeated presses from adding up.
    scaled->transform().SetLocalScale(m_NormalSize);
    Vector3 end;
    if (index == 1) end = m_NormalSize;
    else if (index == 0) end = {m_TargetSize.x * m_NormalSize.x, m_TargetSize.y * m_NormalSize.y, m_TargetSize.z * m_NormalSize.z};
    else return;
    m_doScale = TweenLocalScale(*scaled, end, kPunchDuration);
    // The tween may finish after the button is gone, so the callback holds a Handle and checks it
    // instead of capturing this.
    Handle<CUIButton> me(this);
    m_doScale.OnComplete([me] {
        if (CUIButton* b = me.get()) b->m_doScale = Tween{};
    });
}

void CUIButton::SetShowState(int index) {
    if (buttonStateGroup.empty() || index == m_StateIndex) return;
    if (index < 0) {
        Log::Error("按钮状态索引值错误" + Name());
        return;
    }
    if (index >= static_cast<int>(buttonStateGroup.size())) {
        Log::Error("此按钮没有这个索引显示状态" + Name());
        return;
    }
    // The old index needs its own range check, because SetStateIndex stores a value unchecked
    // while the button is not running.
    if (m_StateIndex >= 0 && m_StateIndex < static_cast<int>(buttonStateGroup.size()))
        if (Node* shown = buttonStateGroup[std::size_t(m_StateIndex)].get()) shown->SetActive(false);
    m_StateIndex = index;
    if (Node* next = buttonStateGroup[std::size_t(index)].get()) next->SetActive(true);
}

void CUIButton::SetStateIndex(int value) {
    if (isActiveAndEnabled()) SetShowState(value);
    else m_StateIndex = value;
}

void CUIButton::OnPointerDown(PointerEventData& e) {
    if (!m_MultiTouchEnabled && SeveralTouches()) m_IsTriggerEvent = false;
    if (!m_IsTriggerEvent) return;
    GoAnimation(0);
    Button::OnPointerDown(e);
    m_pointerType = PointerType::Down;
}

void CUIButton::OnPointerUp(PointerEventData& e) {
    if (m_IsTriggerEvent) {
        GoAnimation(1);
        Button::OnPointerUp(e);
        m_pointerType = PointerType::Up;
    } else if (!SeveralTouches()) {
        m_IsTriggerEvent = true;
    }
}

void CUIButton::OnPointerExit(PointerEventData& e) {
    if (m_IsTriggerEvent) {
        Button::OnPointerExit(e);
        m_IsStartPress = false;
        m_pointerType = PointerType::Exit;
        m_longPressTime = kLongPressTime;
    } else if (!SeveralTouches()) {
        m_IsTriggerEvent = true;
    }
}

void CUIButton::OnPointerClick(PointerEventData& e) {
    if (!m_IsTriggerEvent || e.button != InputButton::Left || !IsInteractable()) return;
    m_longPressTime = kLongPressTime;
    // Update raises m_IsStartPress even when no long-press callback is set. Such a button still
    // clicks, however long it was held.
    if (m_IsStartPress) {
        m_IsStartPress = false;
        if (m_LongPressCall) return;  // the long press took the click
    }
    onClick.Invoke();
}

void CUIButton::OnSubmit(BaseEventData& e) {
    if (m_IsTriggerEvent) Button::OnSubmit(e);
}

void CUIButton::Awake() {
    Button::Awake();
    // Replaces any m_NormalSize from the template. Punches and OnDisable return to this value, so
    // a scale set on the node later is lost.
    m_NormalSize = transform().localScale();
}

void CUIButton::Start() {
    for (std::size_t i = 0; i < buttonStateGroup.size(); ++i)
        if (Node* n = buttonStateGroup[i].get()) n->SetActive(static_cast<int>(i) == m_StateIndex);
}

void CUIButton::Update() {
    // With frames of 0.1 s, the 0.5 s run out after about five frames.
    if (m_pointerType == PointerType::Down) {
        m_longPressTime -= Time::deltaTime();
        if (m_longPressTime <= 0) m_IsStartPress = true;
    }
    if (m_IsStartPress && m_IsTriggerEvent && interactable() && m_LongPressCall) {
        // A copy: the callback may replace or remove itself.
        const auto call = m_LongPressCall;
        call();
    }
}

void CUIButton::OnDisable() {
    Button::OnDisable();
    m_pointerType = PointerType::Up;
    m_IsStartPress = false;
    transform().SetLocalScale(m_NormalSize);
}

void CUIButton::OnDestroy() {
    // The punch may be scaling a target node that outlives the button, so it is ended here.
    if (m_doScale.IsActive()) m_doScale.Kill();
    Button::OnDestroy();
}

} // namespace tb
