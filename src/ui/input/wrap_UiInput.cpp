// The button and pointer components as scripts see them. Declared fields (targetImage,
// buttonStateGroup, maxLayers, enableDrag, m_width, eventKey, ...) are reached through
// the engine's declarations; this file adds the operations.
#include "src/events/ScriptEventParams.h"
#include "src/lua/Bind.h"
#include "src/lua/ScriptBridges.h"
#include "src/ui/input/CListenScrollSlide.h"
#include "src/ui/input/CUIButton.h"
#include "src/ui/input/PointerComponents.h"
#include "src/ui/input/SnapScroll.h"
#include "src/ui/text/wrap_UiToolkit.h"

#include "engine/core/Node.h"
#include "engine/ui/Input.h"
#include "engine/ui/ScrollRect.h"

#include <stdexcept>
#include <string>

namespace tb {
namespace {

// A script calling a pointer handler itself: a primary-button event at `position`
// (default: the pointer's position) that moved by `delta`.
PointerEventData ScriptPointer(std::optional<Vector2> position, std::optional<Vector2> delta) {
    PointerEventData e;
    e.position = position.value_or(Input::mousePosition());
    e.pressPosition = e.position;
    e.delta = delta.value_or(Vector2{});
    return e;
}

// obj:OnPointerDown([position]) and the like.
template <class T, void (T::*Handler)(PointerEventData&)>
void CallPointer(T& target, std::optional<Vector2> position, std::optional<Vector2> delta) {
    PointerEventData e = ScriptPointer(position, delta);
    (target.*Handler)(e);
}

EventKind KindArg(int value) {
    if (value < 0 || value >= static_cast<int>(EventKind::Count))
        throw std::invalid_argument("bad event kind " + std::to_string(value));
    return static_cast<EventKind>(value);
}

void BindUiInput(lua::Binder& b) {
    b.Class<CUIButton>("CUIButton")
        .Base<Button>()
        .Method<[](CUIButton& btn, std::function<void()> action, std::optional<bool> multiTouch) {
            btn.AddClick(std::move(action), multiTouch.value_or(false));
        }>("AddClick")
        .Method<&CUIButton::AddClickTouch>("AddClickTouch")
        .Method<[](CUIButton& btn, std::function<void()> action, std::optional<bool> multiTouch) {
            btn.AddLongPress(std::move(action), multiTouch.value_or(false));
        }>("AddLongPress")
        .Method<&CUIButton::RemoveLongPress>("RemoveLongPress")
        .Method<&CUIButton::SetInteractable>("SetInteractable")
        .Method<&CUIButton::GoAnimation>("GoAnimation")
        .Method<&CUIButton::SetShowState>("SetShowState")
        .Method<&CallPointer<CUIButton, &CUIButton::OnPointerDown>>("OnPointerDown")
        .Method<&CallPointer<CUIButton, &CUIButton::OnPointerUp>>("OnPointerUp")
        .Method<&CallPointer<CUIButton, &CUIButton::OnPointerExit>>("OnPointerExit")
        .Method<&CallPointer<CUIButton, &CUIButton::OnPointerClick>>("OnPointerClick")
        .Method<[](CUIButton& btn) {
            BaseEventData e;
            btn.OnSubmit(e);
        }>("OnSubmit")
        .Property<[](const CUIButton& btn) { return btn.m_pointerType; }>("m_pointerType")
        .Property<[](const CUIButton& btn) { return btn.m_longPressTime; }>("m_longPressTime")
        .Property<[](const CUIButton& btn) { return btn.m_IsStartPress; }>("m_IsStartPress")
        .Property<[](const CUIButton& btn) { return btn.m_IsTriggerEvent; }>("m_IsTriggerEvent")
        .Enum<CUIButton::PointerType>("PointerType", {{"Down", CUIButton::PointerType::Down},
                                                     {"Up", CUIButton::PointerType::Up},
                                                     {"Exit", CUIButton::PointerType::Exit}});

    b.Class<CUIDrag>("CUIDrag")
        .Base<Component>()
        .Method<[](CUIDrag& d, std::optional<lua::LuaTable> lt) {
            lua::LuaTable self = lt ? ThisOf(*lt) : lua::LuaTable{};
            d.Init(self.IsEmpty() ? nullptr : std::make_unique<IUIDragListeningBridge>(self));
        }>("Init")
        .Method<&CallPointer<CUIDrag, &CUIDrag::OnBeginDrag>>("OnBeginDrag")
        .Method<&CallPointer<CUIDrag, &CUIDrag::OnDrag>>("OnDrag")
        .Method<&CallPointer<CUIDrag, &CUIDrag::OnEndDrag>>("OnEndDrag");

    b.Class<CUIPointerUpAndDown>("CUIPointerUpAndDown")
        .Base<Component>()
        .Method<&CUIPointerUpAndDown::OnAddPointerDownListener>("OnAddPointerDownListener")
        .Method<&CUIPointerUpAndDown::OnAddPointerUpListener>("OnAddPointerUpListener");

    // RaycastThrough takes the event kind as its number in EventSystem's order
    // (UIRayCast.EventKind.PointerClick, ...); a script passes a fresh event.
    b.Class<UIRayCast>("UIRayCast")
        .Base<Component>()
        .Method<[](UIRayCast& r, int kind, Node* obj) {
            PointerEventData e;
            return r.RaycastThrough(e, KindArg(kind), obj);
        }>("RaycastThrough")
        .Enum<EventKind>("EventKind", {{"PointerEnter", EventKind::PointerEnter},
                                       {"PointerExit", EventKind::PointerExit},
                                       {"PointerDown", EventKind::PointerDown},
                                       {"PointerUp", EventKind::PointerUp},
                                       {"PointerClick", EventKind::PointerClick},
                                       {"Drag", EventKind::Drag},
                                       {"Drop", EventKind::Drop},
                                       {"Scroll", EventKind::Scroll},
                                       {"UpdateSelected", EventKind::UpdateSelected},
                                       {"Select", EventKind::Select},
                                       {"Deselect", EventKind::Deselect},
                                       {"Move", EventKind::Move},
                                       {"InitializePotentialDrag", EventKind::InitializePotentialDrag},
                                       {"BeginDrag", EventKind::BeginDrag},
                                       {"EndDrag", EventKind::EndDrag},
                                       {"Submit", EventKind::Submit},
                                       {"Cancel", EventKind::Cancel}});

    b.Class<CUIAlphaIsAcceptRaycast>("CUIAlphaIsAcceptRaycast")
        .Base<Component>()
        .Method<[](CUIAlphaIsAcceptRaycast& a, Vector2 screenPoint) { return a.IsRaycastLocationValid(screenPoint); }>(
            "IsRaycastLocationValid");

    b.Class<CUICollider>("CUICollider")
        .Base<Graphic>()
        .Property<&CUICollider::gameObject>("gameObject")
        .Method<[](CUICollider& c, Vector2 screenPoint) { return c.Raycast(screenPoint); }>("Raycast");

    b.Class<SnapScroll>("SnapScroll")
        .Base<ScrollRect>()
        .Property<&SnapScroll::isMoving>("isMoving")
        .Method<&CallPointer<SnapScroll, &SnapScroll::OnBeginDrag>>("OnBeginDrag")
        .Method<&CallPointer<SnapScroll, &SnapScroll::OnEndDrag>>("OnEndDrag")
        .Property<[](const SnapScroll& s) { return s.m_startPos; }>("m_startPos");

    b.Class<SlideParam>("CListenScrollSlide.SlideParam")
        .Property<[](const SlideParam& p) { return p.uiName; }>("uiName")
        .Property<[](const SlideParam& p) { return p.path; }>("path")
        .Property<[](const SlideParam& p) { return p.tag; }>("tag")
        .Property<[](const SlideParam& p) {
            return std::vector<std::string>(p.localPos.begin(), p.localPos.end());
        }>("localPos");
    b.Class<CListenScrollSlide>("CListenScrollSlide")
        .Base<Component>()
        .StaticProperty<[] { return CListenScrollSlide::SlideEventKey; }>("SlideEventKey")
        .Property<&CListenScrollSlide::uiName>("uiName")
        .Property<&CListenScrollSlide::path>("path");
}

} // namespace

void RegisterUiInputTypes() {
    TypeRegistry::Register<CUIButton>();
    TypeRegistry::Register<CUIDrag>();
    TypeRegistry::Register<CUIPointerUpAndDown>();
    TypeRegistry::Register<UIRayCast>();
    TypeRegistry::Register<CUIAlphaIsAcceptRaycast>();
    TypeRegistry::Register<CUICollider>();
    TypeRegistry::Register<SnapScroll>();
    TypeRegistry::Register<CListenScrollSlide>();
    AddScriptEventParam<std::shared_ptr<SlideParam>>();
    RegisterUiToolkitBindings();  // the bound parents: Button, ScrollRect, Graphic
    lua::AddBinding("UiInput", &BindUiInput);
}

} // namespace tb
