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
    // Builds a new event by value for each call. Only the position, press position and delta are
    // set here; the other fields keep the defaults of PointerEventData.
    PointerEventData e;
    // Without a position the event uses where the mouse is at the moment of the call, so two calls
    // in a row may carry different positions.
    e.position = position.value_or(Input::mousePosition());
    // The press position equals the position, so an event fed by a script never shows any travel
    // since the press.
    e.pressPosition = e.position;
    // A missing delta becomes a zero vector, so a drag step fed without one reports no movement.
    e.delta = delta.value_or(Vector2{});
    return e;
}

// obj:OnPointerDown([position]) and the like.
template <class T, void (T::*Handler)(PointerEventData&)>
void CallPointer(T& target, std::optional<Vector2> position, std::optional<Vector2> delta) {
    // The handler is a template argument, so each bound method gets its own plain function with
    // the same optional arguments. The event lives only for this call and nothing carries over to
    // the next: after a begin at (100, 200) and an end at (160, 200), the end event has (160, 200)
    // as its press position too.
    PointerEventData e = ScriptPointer(position, delta);
    (target.*Handler)(e);
}

// Checks a number from a script before it becomes an EventKind. Count is the exclusive upper
// limit: 0 up to Count - 1 pass, while -1 and Count itself throw.
EventKind KindArg(int value) {
    if (value < 0 || value >= static_cast<int>(EventKind::Count))
        throw std::invalid_argument("bad event kind " + std::to_string(value));
    // The cast relies on the range check above; without it a script could produce a value that
    // names no kind.
    return static_cast<EventKind>(value);
}

// Describes each class to the binder as a chain in which a Doc call belongs to the entry just
// before it, so a new entry must be added together with its Doc and not between another pair.
// Methods whose arguments already fit are bound by member pointer. Lambdas are used where an
// argument may be left out, an event has to be built or a public field is only to be read.
void BindUiInput(lua::Binder& b) {
    b.Class<CUIButton>("CUIButton")
        .Doc("A button with click, long press, press animation and display states")
        .Base<Button>()
        .Method<[](CUIButton& btn, std::function<void()> action, std::optional<bool> multiTouch) {
            // A C++ default argument would not reach a script through a member pointer, so the
            // lambda fills it in: leaving out multiTouch means false.
            btn.AddClick(std::move(action), multiTouch.value_or(false));
        }>("AddClick")
        .Doc("Adds a click action (not when the template already wired one); multiTouch lets other fingers click", "fn, multiTouch")
        .Method<&CUIButton::AddClickTouch>("AddClickTouch")
        .Doc("Adds a single-finger click action", "fn")
        .Method<[](CUIButton& btn, std::function<void()> action, std::optional<bool> multiTouch) {
            // Leaving out multiTouch means false here as well, matching AddClick. The action is
            // moved on, so the button receives the only copy held by this call.
            btn.AddLongPress(std::move(action), multiTouch.value_or(false));
        }>("AddLongPress")
        .Doc("Sets the long-press action, replacing an earlier one", "fn, multiTouch")
        .Method<&CUIButton::RemoveLongPress>("RemoveLongPress")
        .Doc("Removes the long-press action")
        .Method<&CUIButton::SetInteractable>("SetInteractable")
        .Doc("Turns clicking on or off, tinting the image white or black", "value")
        .Method<&CUIButton::GoAnimation>("GoAnimation")
        .Doc("Plays the scale punch: 0 press, 1 release", "index")
        .Method<&CUIButton::SetShowState>("SetShowState")
        .Doc("Shows one of the button's display states by index", "index")
        .Method<&CallPointer<CUIButton, &CUIButton::OnPointerDown>>("OnPointerDown")
        .Doc("Feeds a pointer press at a screen position", "position, delta")
        .Method<&CallPointer<CUIButton, &CUIButton::OnPointerUp>>("OnPointerUp")
        .Doc("Feeds a pointer release", "position, delta")
        .Method<&CallPointer<CUIButton, &CUIButton::OnPointerExit>>("OnPointerExit")
        .Doc("Feeds the pointer leaving the button", "position, delta")
        .Method<&CallPointer<CUIButton, &CUIButton::OnPointerClick>>("OnPointerClick")
        .Doc("Feeds a click", "position, delta")
        .Method<[](CUIButton& btn) {
            // A submit has no pointer position, so a plain BaseEventData is enough and
            // ScriptPointer is not used.
            BaseEventData e;
            btn.OnSubmit(e);
        }>("OnSubmit")
        .Doc("Feeds a submit (a keyboard press)")
        .Property<[](const CUIButton& btn) { return btn.m_pointerType; }>("m_pointerType")
        .Doc("Last pointer event kind seen")
        .Property<[](const CUIButton& btn) { return btn.m_longPressTime; }>("m_longPressTime")
        .Doc("Seconds of holding left before a press counts as long (0.5 at rest)")
        .Property<[](const CUIButton& btn) { return btn.m_IsStartPress; }>("m_IsStartPress")
        .Doc("True once the press has been held long enough to count as long")
        .Property<[](const CUIButton& btn) { return btn.m_IsTriggerEvent; }>("m_IsTriggerEvent")
        .Doc("False after a press made with several fingers down; the button ignores it until one finger is left")
        .Enum<CUIButton::PointerType>("PointerType", {{"Down", CUIButton::PointerType::Down},
                                                     {"Up", CUIButton::PointerType::Up},
                                                     {"Exit", CUIButton::PointerType::Exit}})
        .Doc("Pointer event kinds");

    b.Class<CUIDrag>("CUIDrag")
        .Doc("Forwards drags on its node to a script table")
        .Base<Component>()
        .Method<[](CUIDrag& d, std::optional<lua::LuaTable> lt) {
            // Nil becomes an empty table, so that nil and a table whose `this` is empty take the
            // same path below.
            lua::LuaTable self = lt ? ThisOf(*lt) : lua::LuaTable{};
            // An empty table hands Init a null listener, which stops the forwarding. Otherwise
            // CUIDrag becomes the sole owner of a new bridge, and assigning it destroys the bridge
            // from an earlier Init.
            d.Init(self.IsEmpty() ? nullptr : std::make_unique<IUIDragListeningBridge>(self));
        }>("Init")
                .Doc("Sets the table whose `this` gets the drag calls (nil clears)", "listener")
        .Method<&CallPointer<CUIDrag, &CUIDrag::OnBeginDrag>>("OnBeginDrag")
        .Doc("Feeds the start of a drag", "position, delta")
        .Method<&CallPointer<CUIDrag, &CUIDrag::OnDrag>>("OnDrag")
        .Doc("Feeds a drag step", "position, delta")
        .Method<&CallPointer<CUIDrag, &CUIDrag::OnEndDrag>>("OnEndDrag")
        .Doc("Feeds the end of a drag", "position, delta");

    // Both methods take a single action, so they are bound directly with no lambda between.
    b.Class<CUIPointerUpAndDown>("CUIPointerUpAndDown")
        .Doc("Runs actions when the pointer presses or releases its node")
        .Base<Component>()
        .Method<&CUIPointerUpAndDown::OnAddPointerDownListener>("OnAddPointerDownListener")
        .Doc("Sets the press action", "fn")
        .Method<&CUIPointerUpAndDown::OnAddPointerUpListener>("OnAddPointerUpListener")
        .Doc("Sets the release action", "fn");

    // RaycastThrough takes the event kind as its number in EventSystem's order
    // (UIRayCast.EventKind.PointerClick, ...); a script passes a fresh event.
    b.Class<UIRayCast>("UIRayCast")
        .Doc("Passes pointer events through to the interface elements below it")
        .Base<Component>()
        .Method<[](UIRayCast& r, int kind, Node* obj) {
            // The event starts from its defaults; the script supplies only the kind and the node
            // to skip, and gets back the receiver but not the event.
            PointerEventData e;
            // KindArg runs while the arguments are evaluated, so a bad kind throws before any hit
            // test or delivery takes place.
            return r.RaycastThrough(e, KindArg(kind), obj);
        }>("RaycastThrough")
        .Doc("Delivers an event of a kind to the first receiver under the pointer that is not obj; returns it", "kind, obj")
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
                                       {"Cancel", EventKind::Cancel}})
        .Doc("Event kinds, in the event system's order");

    // The lambda calls the same override that the class supplies as an ICanvasRaycastFilter, so a
    // script can ask the filter's question for a point without sending an event.
    b.Class<CUIAlphaIsAcceptRaycast>("CUIAlphaIsAcceptRaycast")
        .Doc("Lets only an image's opaque pixels take pointer hits")
        .Base<Component>()
        .Method<[](CUIAlphaIsAcceptRaycast& a, Vector2 screenPoint) { return a.IsRaycastLocationValid(screenPoint); }>(
            "IsRaycastLocationValid")
        .Doc("True where the image's alpha at the screen point is above the threshold", "screenPoint");

    // Raycast is the method inherited from Graphic; the collider's own IsRaycastLocationValid is
    // not bound under its name. The polygon is not listed here because points is a declared field.
    b.Class<CUICollider>("CUICollider")
        .Doc("A pointer hit area shaped by a polygon, drawing nothing")
        .Base<Graphic>()
        .Property<&CUICollider::gameObject>("gameObject")
        .Doc("Its node")
        .Method<[](CUICollider& c, Vector2 screenPoint) { return c.Raycast(screenPoint); }>("Raycast")
        .Doc("True when the screen point lies in the hit area", "screenPoint");

    // A script has to feed the begin before the end, since the end measures from the start
    // position stored by the begin. Paging depends on how far the content itself moved between the
    // two calls, not on the positions passed: if it has not moved, the distance is 0 and the
    // content is set back to its start. A begin fed while isMoving is true is refused, and so is
    // the end that follows it.
    b.Class<SnapScroll>("SnapScroll")
        .Doc("A horizontal scroll view that moves a page at a time")
        .Base<ScrollRect>()
        .Property<&SnapScroll::isMoving>("isMoving")
        .Doc("True while a page move runs")
        .Method<&CallPointer<SnapScroll, &SnapScroll::OnBeginDrag>>("OnBeginDrag")
        .Doc("Feeds the start of a drag", "position, delta")
        .Method<&CallPointer<SnapScroll, &SnapScroll::OnEndDrag>>("OnEndDrag")
        .Doc("Feeds the end of a drag (pages on when far enough)", "position, delta")
        .Property<[](const SnapScroll& s) { return s.m_startPos; }>("m_startPos")
        .Doc("Content position at the drag's start");

    // Bound with getters only, so a script that receives a notice can read its fields but is given
    // no way to set them.
    b.Class<SlideParam>("CListenScrollSlide.SlideParam")
        .Doc("The notice a scroll slide broadcasts")
        .Property<[](const SlideParam& p) { return p.uiName; }>("uiName")
        .Doc("Name of the nearest ancestor whose name starts with \"ui\"")
        .Property<[](const SlideParam& p) { return p.path; }>("path")
        .Doc("The content's path below it")
        .Property<[](const SlideParam& p) { return p.tag; }>("tag")
        .Doc("Always \"uiSlide\"")
        .Property<[](const SlideParam& p) {
            // Copies the texts into a vector for the script, so changing the result leaves the
            // notice as it was.
            return std::vector<std::string>(p.localPos.begin(), p.localPos.end());
        }>("localPos")
        .Doc("The content's local position as three texts with two decimals");
    // SlideEventKey is a static property, so a script can read the key without having a component
    // at hand.
    b.Class<CListenScrollSlide>("CListenScrollSlide")
        .Doc("Broadcasts a SlideParam through the event manager when its scroll content moves")
        .Base<Component>()
        .StaticProperty<[] { return CListenScrollSlide::SlideEventKey; }>("SlideEventKey")
        .Doc("Default event key of the notices")
        .Property<&CListenScrollSlide::uiName>("uiName")
        .Doc("Name of the nearest \"ui\" ancestor")
        .Property<&CListenScrollSlide::path>("path")
        .Doc("The content's path below it");
}

} // namespace

// Makes the components known to the engine's type registry first, then adds what scripts need: the
// event parameter, the parent bindings and this file's own. A new component here needs both a
// Register line and a Class entry in BindUiInput.
void RegisterUiInputTypes() {
    TypeRegistry::Register<CUIButton>();
    TypeRegistry::Register<CUIDrag>();
    TypeRegistry::Register<CUIPointerUpAndDown>();
    TypeRegistry::Register<UIRayCast>();
    TypeRegistry::Register<CUIAlphaIsAcceptRaycast>();
    TypeRegistry::Register<CUICollider>();
    TypeRegistry::Register<SnapScroll>();
    TypeRegistry::Register<CListenScrollSlide>();
    // SlideParam is no component, so it has no Register line. It is added as a shared pointer, the
    // form in which an event parameter of this type is looked up, so another pointer type would
    // need its own line.
    AddScriptEventParam<std::shared_ptr<SlideParam>>();
    // Placed ahead of AddBinding so that the classes named in Base are added before those that
    // derive from them.
    RegisterUiToolkitBindings();  // the bound parents: Button, ScrollRect, Graphic
    // Hands over the address of BindUiInput under a name; the function is not called directly
    // here.
    lua::AddBinding("UiInput", &BindUiInput);
}

} // namespace tb
