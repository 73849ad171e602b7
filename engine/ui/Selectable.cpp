/*
 * Turns pointer, selection and submit events into one visual state for a control and shows it on
 * the target graphic. The event handlers record flags (inside, down, selected);
 * currentSelectionState then ranks those flags and DoStateTransition shows the winner as a tint, a
 * sprite or a trigger name. The selection itself belongs to the current EventSystem, so the code
 * asks it for changes and learns of them in OnSelect and OnDeselect. Button builds on this with a
 * click event, and InvokePersistent resolves a listener stored as target, method name and
 * argument.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/Node.h"
#include "engine/log/Log.h"
#include "engine/loop/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"

namespace tb {

void detail::InvokePersistent(const PersistentCall& call) {
    Object* target = call.target.get();
    if (target == nullptr) {
        Log::Warning("Event listener '" + call.method + "' has no target");
        return;
    }
    // A node target passes the call to its components by name, while a component target is looked
    // up in its own reflected type, so just that component runs.
    if (auto* node = dynamic_cast<Node*>(target)) {
        if (!node->SendMessage(call.method, call.argument))
            Log::Warning("Event listener: no component of '" + node->name() + "' has a method '" + call.method + "'");
        return;
    }
    if (auto* c = dynamic_cast<Component*>(target)) {
        if (const MethodInfo* m = c->GetType().FindMethod(call.method)) {
            m->call(*c, call.argument);
            return;
        }
        Log::Warning("Event listener: " + c->GetType().name() + " has no method '" + call.method + "'");
    }
}

void Selectable::Declare(TypeBuilder<Selectable>& t) {
    t.Property("interactable", &Selectable::interactable, &Selectable::SetInteractable)
        .Doc("Takes input; off shows the disabled state and gives up the selection")
        .Field("transition", &Selectable::transition)
        .Doc("How states show: 0 none, 1 colour tint, 2 sprite swap, 3 animation trigger")
        .Field("targetGraphic", &Selectable::targetGraphic)
        .Doc("The graphic its states show on (default: the graphic on its node)")
        .Property("normalColor", &Selectable::normalColorValue, &Selectable::SetNormalColor)
        .Doc("Tint when idle")
        .Property("highlightedColor", &Selectable::highlightedColorValue, &Selectable::SetHighlightedColor)
        .Doc("Tint while the pointer is over it")
        .Property("pressedColor", &Selectable::pressedColorValue, &Selectable::SetPressedColor)
        .Doc("Tint while pressed")
        .Property("selectedColor", &Selectable::selectedColorValue, &Selectable::SetSelectedColor)
        .Doc("Tint while selected")
        .Property("disabledColor", &Selectable::disabledColorValue, &Selectable::SetDisabledColor)
        .Doc("Tint when not interactable")
        .Property("colorMultiplier", &Selectable::colorMultiplierValue, &Selectable::SetColorMultiplier)
        .Doc("Multiplies every state tint (default 1)")
        .Property("fadeDuration", &Selectable::fadeDurationValue, &Selectable::SetFadeDuration)
        .Doc("Seconds a tint change fades over (default 0.1)")
        .Field("normalTrigger", &Selectable::normalTrigger)
        .Doc("Animation trigger named for the normal state")
        .Field("highlightedTrigger", &Selectable::highlightedTrigger)
        .Doc("Animation trigger named for the highlighted state")
        .Field("pressedTrigger", &Selectable::pressedTrigger)
        .Doc("Animation trigger named for the pressed state")
        .Field("selectedTrigger", &Selectable::selectedTrigger)
        .Doc("Animation trigger named for the selected state")
        .Field("disabledTrigger", &Selectable::disabledTrigger)
        .Doc("Animation trigger named for the disabled state")
        .Field("navigationEnabled", &Selectable::navigationEnabled)
        .Doc("A press makes it the selected element");
}

void Selectable::Awake() {
    if (node() != nullptr) EnsureRectTransform(*node());
    // Like the toolkit's default: the graphic on the same node is the target.
    if (targetGraphic.get() == nullptr && node() != nullptr) targetGraphic = node()->GetComponent<Graphic>();
}

Image* Selectable::image() const { return dynamic_cast<Image*>(targetGraphic.get()); }

void Selectable::SetInteractable(bool v) {
    if (v == interactable_) return;
    interactable_ = v;
    // A control that stops taking input must not stay the selected element. The selection is
    // dropped before the state is evaluated below, and just when this node holds it, so another
    // control's selection is left alone.
    if (!v) {
        EventSystem* es = EventSystem::current();
        if (es != nullptr && node() != nullptr && es->currentSelectedGameObject() == node())
            es->SetSelectedGameObject(nullptr);
    }
    if (isActiveAndEnabled()) EvaluateAndTransitionToSelectionState();
}

// Walks from this node up to the root, and the first enabled group that forbids interaction
// decides. If the parent's group allows it and has ignoreParentGroups set, the result is true even
// when the grandparent's group has interactable off. With no groups at all, the control's own flag
// decides.
bool Selectable::IsInteractable() const {
    if (!interactable_) return false;
    for (Node* n = node(); n != nullptr; n = n->parent())
        for (CanvasGroup* g : n->GetComponents<CanvasGroup>()) {
            // A disabled group has no say, neither to block nor to cut off the groups above it.
            if (!g->isActiveAndEnabled()) continue;
            if (!g->interactable) return false;
            if (g->ignoreParentGroups) return true;
        }
    return true;
}

// The order of the tests is the ranking. With the pointer over a control that is held and selected
// the result is Pressed; on release it becomes Selected, and only after deselection does the hover
// show as Highlighted. Disabled comes first, so the flags can go on being recorded without
// showing.
SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (pointerDown_) return SelectionState::Pressed;
    if (hasSelection_) return SelectionState::Selected;
    if (pointerInside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::EvaluateAndTransitionToSelectionState() {
    if (!IsActive()) return;
    DoStateTransition(currentSelectionState(), false);
}

void Selectable::DoStateTransition(SelectionState state, bool instant) {
    if (!isActiveAndEnabled()) return;
    shownState_ = state;
    Color tint = colors.normalColor;
    // Stays null for Normal, so a sprite swap back to normal clears the override.
    std::shared_ptr<Sprite> sprite;
    const std::string* trigger = &normalTrigger;
    switch (state) {
    case SelectionState::Normal: break;
    case SelectionState::Highlighted:
        tint = colors.highlightedColor; sprite = spriteState.highlightedSprite; trigger = &highlightedTrigger; break;
    case SelectionState::Pressed:
        tint = colors.pressedColor; sprite = spriteState.pressedSprite; trigger = &pressedTrigger; break;
    case SelectionState::Selected:
        tint = colors.selectedColor; sprite = spriteState.selectedSprite; trigger = &selectedTrigger; break;
    case SelectionState::Disabled:
        tint = colors.disabledColor; sprite = spriteState.disabledSprite; trigger = &disabledTrigger; break;
    }
    switch (transition) {
    case Transition::ColorTint:
        if (Graphic* g = targetGraphic.get())
            g->CrossFadeColor(tint * colors.colorMultiplier, instant ? 0.0f : colors.fadeDuration, true, true);
        break;
    case Transition::SpriteSwap:
        if (Image* img = image()) img->SetOverrideSprite(sprite);
        break;
    case Transition::Animation:
        // The trigger is recorded, not played; the count tells apart two firings of the same name.
        lastTrigger_ = *trigger;
        ++triggerCount_;
        break;
    case Transition::None: break;
    }
}

void Selectable::Select() {
    EventSystem* es = EventSystem::current();
    // Does nothing while the EventSystem is in the middle of a selection change, so a select
    // handler that calls this cannot nest another one.
    if (es == nullptr || es->alreadySelecting() || node() == nullptr) return;
    es->SetSelectedGameObject(node());
}

void Selectable::OnPointerDown(PointerEventData& e) {
    if (e.button != InputButton::Left) return;
    if (IsInteractable() && navigationEnabled) {
        if (EventSystem* es = EventSystem::current(); es != nullptr && node() != nullptr)
            es->SetSelectedGameObject(node(), e);
    }
    // Set even when the control takes no input: the state stays Disabled for now, and shows as
    // Pressed if interaction is allowed and evaluated again before the release.
    pointerDown_ = true;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::OnPointerUp(PointerEventData& e) {
    if (e.button != InputButton::Left) return;
    pointerDown_ = false;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    pointerInside_ = true;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::OnPointerExit(PointerEventData&) {
    pointerInside_ = false;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::OnSelect(BaseEventData&) {
    hasSelection_ = true;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::OnDeselect(BaseEventData&) {
    hasSelection_ = false;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::OnEnable() {
    // The control may have been selected while it was disabled, after its flag had been cleared,
    // so the EventSystem is asked.
    if (EventSystem* es = EventSystem::current(); es != nullptr && node() != nullptr &&
                                                  es->currentSelectedGameObject() == node())
        hasSelection_ = true;
    pointerDown_ = false;
    DoStateTransition(currentSelectionState(), true);
}

void Selectable::OnDisable() {
    // The control comes back in its normal state; a held press or hover is forgotten.
    pointerDown_ = false;
    pointerInside_ = false;
    hasSelection_ = false;
    shownState_ = SelectionState::Normal;
    // Resets the graphic directly, since DoStateTransition returns early for a control that is no
    // longer active and the old tint would remain.
    if (Graphic* g = targetGraphic.get(); g != nullptr && transition == Transition::ColorTint)
        g->CrossFadeColor(colors.normalColor * colors.colorMultiplier, 0, true, true);
    if (transition == Transition::SpriteSwap)
        if (Image* img = image()) img->SetOverrideSprite(nullptr);
}

void Button::Declare(TypeBuilder<Button>& t) {
    t.Property("onClickTargets", &Button::onClickTargets, &Button::SetOnClickTargets)
        .Doc("Objects the template's click listeners call, one per listener (setting it sets their number)")
        .Property("onClickMethods", &Button::onClickMethods, &Button::SetOnClickMethods)
        .Doc("Method name of each click listener, in the order of onClickTargets")
        .Property("onClickArguments", &Button::onClickArguments, &Button::SetOnClickArguments)
        .Doc("String argument of each click listener, in the order of onClickTargets")
        .Method("Press", &Button::Press);
}

void Button::Press() {
    if (!IsActive() || !IsInteractable()) return;
    onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& e) {
    if (e.button != InputButton::Left) return;
    Press();
}

namespace {
// Waits in unscaled time, so the press shows for its full fade even when the game is paused or
// slowed. With a duration of 0.1 and frames of 0.04 s the sum runs 0.04, 0.08, 0.12 and the third
// frame ends it; a duration of 0 waits for no frame. The raw pointer must stay valid until then.
Routine SubmitFade(Button* b, float duration) {
    float elapsed = 0;
    while (elapsed < duration) {
        co_await NextFrame{};
        elapsed += Time::unscaledDeltaTime();
    }
    b->DoStateTransition(b->currentSelectionState(), false);
}
} // namespace

void Button::OnSubmit(BaseEventData&) {
    Press();
    // A click listener may have disabled or hidden the button, so the test is repeated before the
    // press is shown.
    if (!IsActive() || !IsInteractable()) return;
    DoStateTransition(SelectionState::Pressed, false);
    // A submit has no pointer release to end the pressed look, so a routine restores the current
    // state afterwards.
    StartRoutine(SubmitFade(this, colors.fadeDuration));
}

std::vector<Handle<Object>> Button::onClickTargets() const {
    std::vector<Handle<Object>> out;
    for (const auto& p : onClick.persistent) out.push_back(p.target);
    return out;
}

std::vector<std::string> Button::onClickMethods() const {
    std::vector<std::string> out;
    for (const auto& p : onClick.persistent) out.push_back(p.method);
    return out;
}

std::vector<std::string> Button::onClickArguments() const {
    std::vector<std::string> out;
    for (const auto& p : onClick.persistent) out.push_back(p.argument);
    return out;
}

// This list sets the length: going from three targets to two drops the third listener with its
// method and argument, and a longer list adds listeners whose other fields start at their
// defaults.
void Button::SetOnClickTargets(std::vector<Handle<Object>> v) {
    onClick.persistent.resize(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) onClick.persistent[i].target = v[i];
}

// Grows the list but never shrinks it, so methods may be set before the targets. Two names given
// to three listeners leave the third's method as it was.
void Button::SetOnClickMethods(std::vector<std::string> v) {
    if (v.size() > onClick.persistent.size()) onClick.persistent.resize(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) onClick.persistent[i].method = v[i];
}

void Button::SetOnClickArguments(std::vector<std::string> v) {
    if (v.size() > onClick.persistent.size()) onClick.persistent.resize(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) onClick.persistent[i].argument = v[i];
}

} // namespace tb
