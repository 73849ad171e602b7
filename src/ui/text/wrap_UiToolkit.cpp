// The interface toolkit and the localised texts as scripts see them. Declared
// component fields (text, color, interactable, sizeDelta, ...) are reached
// through the engine's declarations; this file adds the operations.
#include "src/lua/Bind.h"
#include "src/native/CSdkFacades.h"
#include "src/resources/LuaAssets.h"

#include "engine/core/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/SdfText.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "src/ui/text/CEngineUtility.h"
#include "src/ui/text/CUIText.h"
#include "src/ui/text/wrap_UiToolkit.h"

#include <functional>
#include <vector>

namespace tb {

namespace {

// Events are reached through their owner: a script holding one after the
// owner is destroyed gets "the object has been destroyed", never a dangling event.
template <class Owner, auto Member>
struct OwnedEvent {
    Handle<Owner> owner;
    // The handle's operator is called by name because the built-in ->* needs a raw pointer and
    // does not go through a class's own ->. Each call resolves the owner again, so use the
    // returned reference at once and do not store it.
    [[nodiscard]] auto& event() const { return owner.operator->()->*Member; }
};
using ButtonClickedEvent = OwnedEvent<Button, &Button::onClick>;
using SliderEvent = OwnedEvent<Slider, &Slider::onValueChanged>;
using ScrollRectEvent = OwnedEvent<ScrollRect, &ScrollRect::onValueChanged>;

// The listener methods every event offers; Listener is the script function's type.
template <class Event, class Listener>
lua::ClassBuilder<Event> BindEvent(lua::Binder& b, std::string_view name) {
    // Event is one of the OwnedEvent wrappers and is bound as a value, since it holds no more than
    // a handle to the owner. Two reads of onClick give two wrappers over the same listeners, so an
    // id returned by AddListener through one can be passed to RemoveListener through the other.
    auto c = b.Class<Event>(name);
    c.Doc("A list of listeners called when the event fires")
        .Value()
        .template Method<[](const Event& e, Listener fn) { return e.event().AddListener(std::move(fn)); }>(
            "AddListener")
        .Doc("Adds a listener; returns its id", "fn")
        .template Method<[](const Event& e, int id) { e.event().RemoveListener(id); }>("RemoveListener")
        .Doc("Removes a listener by id", "id")
        .template Method<[](const Event& e) { e.event().RemoveAllListeners(); }>("RemoveAllListeners")
        .Doc("Removes every listener added by scripts");
    // The builder is returned so that a caller can chain further methods onto the same class, as
    // the button's event does below.
    return c;
}

// What a script keeps of a pointer event: a copy, valid after the callback returns.
struct PointerEventView {
    Vector2 position, delta, pressPosition, scrollDelta;
    // This and the values below are what a script sees when the event was not a pointer event,
    // because ViewOf then fills in nothing.
    int pointerId = -1;
    int button = 0;
    int clickCount = 0;
    bool dragging = false;
    // Handles and not raw pointers, because a script may keep the view longer than these nodes
    // live. The bound properties resolve them at each read, not when the copy is made.
    Handle<Node> pointerPress, pointerDrag, pointerEnter, pointerCurrentRaycast;
};

// Copies field by field what scripts may keep, since the engine's event is only borrowed for the
// callback. An event of another kind fails the cast and gives the defaults: pointerId -1, button
// 0, clickCount 0. As 0 is also the left button's number, button alone does not prove that a left
// press took place.
PointerEventView ViewOf(const BaseEventData& e) {
    PointerEventView v;
    if (const auto* p = dynamic_cast<const PointerEventData*>(&e)) {
        v.position = p->position;
        v.delta = p->delta;
        v.pressPosition = p->pressPosition;
        v.scrollDelta = p->scrollDelta;
        v.pointerId = p->pointerId;
        // The button enum is flattened to its number, so scripts compare it with plain integers.
        v.button = static_cast<int>(p->button);
        v.clickCount = p->clickCount;
        v.dragging = p->dragging;
        v.pointerPress = p->pointerPress;
        v.pointerDrag = p->pointerDrag;
        v.pointerEnter = p->pointerEnter;
        // Only the node is kept from the raycast result; its other details do not reach scripts.
        v.pointerCurrentRaycast = p->pointerCurrentRaycast.node;
    }
    return v;
}

// Empty on purpose: it gives b.Class a distinct type to carry the static functions of Input, and
// no instance of it is made here.
struct InputApi {};

// Corners is a pointer to a const member function given as a template argument, so each use
// becomes an ordinary function whose address can itself be a template argument of Method. World
// and local corners share this one body.
template <auto Corners>
std::vector<Vector3> CornerList(const RectTransform& rt) {
    const auto c = (rt.*Corners)();
    // The corners are copied into a vector in the order the getter gave them, so what a script
    // receives is a list of its own and changing it does not move the rectangle.
    return {c.begin(), c.end()};
}

// Builds a new table from one reading of the rectangle, with the four edges beside position and
// size: x -50 and width 100 come with xMin -50 and xMax 50. It is a snapshot, so writing to it
// changes nothing on the node and a kept copy goes stale after a resize.
std::map<std::string, float> RectTable(const RectTransform& rt) {
    const Rect r = rt.rect();
    return {{"x", r.x}, {"y", r.y}, {"width", r.width}, {"height", r.height},
            {"xMin", r.xMin()}, {"yMin", r.yMin()}, {"xMax", r.xMax()}, {"yMax", r.yMax()}};
}

// Scripts hand sprites over as bundle assets; the image shares their owner.
std::shared_ptr<Sprite> Shared(Sprite* s) {
    // Nil from a script and a sprite already destroyed are treated alike: both give an empty
    // pointer, so assigning either to an image clears its sprite.
    if (s == nullptr || s->IsDestroyed()) return nullptr;
    // The aliasing constructor shares the owner that shared_from_this returns while pointing at
    // the Sprite itself, which keeps the asset alive as long as the image holds it. The sprite
    // must already be owned by a shared_ptr, otherwise shared_from_this throws; wrapping the raw
    // pointer in a new shared_ptr would create a second owner and delete it twice.
    return std::shared_ptr<Sprite>(s->shared_from_this(), s);
}

// Where a class and its base are both bound here, the base comes first: Graphic before Image and
// Text, Text before CUIText, Selectable before Button. Keep to that order when adding a class.
// Getters and setters are passed as template arguments, so a property with a single function is
// read-only to scripts.
void BindUiToolkit(lua::Binder& b) {
    b.Class<RectTransform>("RectTransform")
        .Doc("A node's rectangle in the interface, placed by anchors, pivot and size")
        .Base<Transform>()
        .Property<&RectTransform::anchorMin, &RectTransform::SetAnchorMin>("anchorMin")
        .Doc("Lower-left anchor as a fraction of the parent")
        .Property<&RectTransform::anchorMax, &RectTransform::SetAnchorMax>("anchorMax")
        .Doc("Upper-right anchor as a fraction of the parent")
        .Property<&RectTransform::pivot, &RectTransform::SetPivot>("pivot")
        .Doc("The point it is placed and scaled about, as a fraction of its size")
        .Property<&RectTransform::sizeDelta, &RectTransform::SetSizeDelta>("sizeDelta")
        .Doc("Size beyond the anchors' span")
        .Property<&RectTransform::anchoredPosition, &RectTransform::SetAnchoredPosition>("anchoredPosition")
        .Doc("Pivot position relative to the anchors")
        .Property<&RectTransform::anchoredPosition3D, &RectTransform::SetAnchoredPosition3D>("anchoredPosition3D")
        .Doc("Anchored position with z")
        .Property<&RectTransform::offsetMin, &RectTransform::SetOffsetMin>("offsetMin")
        .Doc("Lower-left corner relative to the lower-left anchor")
        .Property<&RectTransform::offsetMax, &RectTransform::SetOffsetMax>("offsetMax")
        .Doc("Upper-right corner relative to the upper-right anchor")
        .Property<&RectTransform::rectValue>("rectValue")
        .Doc("Local rectangle as (x, y, width, height)")
        .Property<&RectTable>("rect")
        .Doc("Local rectangle as {x, y, width, height}")
        .Method<&CornerList<&RectTransform::GetWorldCorners>>("GetWorldCorners")
        .Doc("The four corners in world space, from lower left clockwise")
        .Method<&CornerList<&RectTransform::GetLocalCorners>>("GetLocalCorners")
        .Doc("The four corners in local space, from lower left clockwise")
        .Method<&RectTransform::SetSizeWithCurrentAnchors>("SetSizeWithCurrentAnchors")
        .Doc("Sets the width or height keeping the anchors", "axis, size")
        .Method<&RectTransform::SetInsetAndSizeFromParentEdge>("SetInsetAndSizeFromParentEdge")
        .Doc("Places it at an inset from one parent edge with a size", "edge, inset, size")
        .Enum<RectTransform::Axis>("Axis", {{"Horizontal", RectTransform::Axis::Horizontal},
                                           {"Vertical", RectTransform::Axis::Vertical}})
        .Doc("Width or height")
        .Enum<RectTransform::Edge>("Edge", {{"Left", RectTransform::Edge::Left}, {"Right", RectTransform::Edge::Right},
                                           {"Top", RectTransform::Edge::Top}, {"Bottom", RectTransform::Edge::Bottom}})
        .Doc("A parent edge");

    b.Summary("RectTransformUtility", "Screen points measured against interface rectangles");
    b.Summary("RectTransformUtility", "Screen points against interface rectangles");
    // The engine function writes the point through a reference, which a script cannot supply, so
    // the success flag and the point are returned together. Scripts should test the flag before
    // using the point, since after a failure it holds only what the function left there.
    b.Function<[](const RectTransform& rt, Vector2 screen) {
        Vector2 local;
        const bool ok = ScreenPointToLocalPointInRectangle(rt, screen, local);
        return std::tuple<bool, Vector2>(ok, local);
    }>("RectTransformUtility.ScreenPointToLocalPointInRectangle")
        .Doc("True and the screen point in the rectangle's local space", "rect, screenPoint");
    b.Function<[](const RectTransform& rt, Vector2 screen) { return RectangleContainsScreenPoint(rt, screen); }>(
        "RectTransformUtility.RectangleContainsScreenPoint")
        .Doc("True when the screen point lies in the rectangle", "rect, screenPoint");

    // ForceUpdateCanvases is bound as a static and covers every canvas, not just the one at hand,
    // so calling it in a loop over many elements repeats the whole layout each time.
    b.Class<Canvas>("Canvas")
        .Doc("The root of an interface tree")
        .Base<Component>()
        .Property<&Canvas::isRootCanvas>("isRootCanvas")
        .Doc("True when no canvas is above it")
        .Static<&Canvas::ForceUpdateCanvases>("ForceUpdateCanvases")
        .Doc("Lays out every canvas now");
    // Only the base class is named here, as for CanvasGroup and ContentSizeFitter below: these
    // have no operations to add, and their declared fields reach scripts through the engine's
    // declarations.
    b.Class<CanvasScaler>("CanvasScaler")
        .Doc("Scales a canvas to the screen")
        .Base<Component>();
    b.Class<CanvasGroup>("CanvasGroup")
        .Doc("Alpha and input settings for a whole subtree")
        .Base<Component>();

    // CUIText already marks its vertices dirty when its text changes, and its layout too when the
    // new text is not empty, so after assigning a text a script need not call the dirty methods
    // itself.
    b.Class<Graphic>("Graphic")
        .Doc("Something drawn in the interface")
        .Base<Component>()
        .Property<&Graphic::rectTransform>("rectTransform")
        .Doc("Its rectangle")
        .Property<&Graphic::canvas>("canvas")
        .Doc("The canvas it draws on")
        .Method<&Graphic::SetAllDirty>("SetAllDirty")
        .Doc("Rebuilds its layout, vertices and material")
        .Method<&Graphic::SetVerticesDirty>("SetVerticesDirty")
        .Doc("Rebuilds its vertices")
        .Method<&Graphic::SetLayoutDirty>("SetLayoutDirty")
        .Doc("Lays it out again")
        .Method<&Graphic::CrossFadeColor>("CrossFadeColor")
        .Doc("Fades its tint to a colour over time", "color, duration, ignoreTimeScale, useAlpha")
        .Method<&Graphic::CrossFadeAlpha>("CrossFadeAlpha")
        .Doc("Fades its tint alpha over time", "alpha, duration, ignoreTimeScale")
        .Method<&Graphic::GetInheritedAlpha>("GetInheritedAlpha")
        .Doc("Its alpha times its canvas groups' alphas");

    // Both sprite setters go through Shared, so the image becomes a co-owner of the asset and does
    // not depend on the script keeping its own reference. The getters hand back what the image
    // holds without passing on ownership.
    b.Class<Image>("Image")
        .Doc("Draws a sprite")
        .Base<Graphic>()
        .Property<[](const Image& i) { return i.sprite(); }, [](Image& i, Sprite* s) { i.SetSprite(Shared(s)); }>("sprite")
        .Doc("The sprite drawn (nil for none)")
        .Property<[](const Image& i) { return i.overrideSprite(); },
                  [](Image& i, Sprite* s) { i.SetOverrideSprite(Shared(s)); }>("overrideSprite")
        .Doc("A sprite drawn instead of sprite (nil for none)")
        .Method<&Image::SetNativeSize>("SetNativeSize")
        .Doc("Sizes the rectangle to the sprite's pixels");

    // Image and Text both inherit the Graphic methods above, so fading and dirty marking are not
    // bound again here. The measurements are read-only, because they follow from the content and
    // the font.
    b.Class<Text>("Text")
        .Doc("Draws text")
        .Base<Graphic>()
        .Property<&Text::pixelsPerUnitValue>("pixelsPerUnit")
        .Doc("Pixels per unit of the text's canvas")
        .Property<&Text::preferredWidthValue>("preferredWidth")
        .Doc("Width the content needs")
        .Property<&Text::preferredHeightValue>("preferredHeight")
        .Doc("Height the content needs");
    b.Class<SdfTextUI>("SdfTextUI")
        .Doc("Interface text drawn from a distance-field font")
        .Base<Text>();
    b.Class<SdfText>("SdfText")
        .Doc("Scene text drawn from a distance-field font")
        .Base<Component>()
        .Property<&SdfText::preferredWidth>("preferredWidth")
        .Doc("Width the content needs");

    // No members are bound here: textKey, m_TextKey and m_isBestFitChanged come from
    // CUIText::Declare, and the measurements come from Text. Assigning textKey from a script
    // therefore runs SetTextKey, which replaces the text at once and leaves the key at 0.
    b.Class<CUIText>("CUIText")
        .Doc("The game's interface text (nil text empties it)")
        .Base<Text>();
    b.Class<CUITextBestFit>("CUITextBestFit")
        .Doc("Interface text that shrinks its font to fit")
        .Base<CUIText>();
    b.Class<UITextTMP>("UITextTMP")
        .Doc("Distance-field interface text (nil text empties it)")
        .Base<SdfTextUI>();
    // Its base is SdfText, which is bound as a Component and not as a Graphic, so scene text has
    // none of the interface methods that UITextTMP inherits through Text.
    b.Class<SceneTextMeshPro>("SceneTextMeshPro")
        .Doc("Distance-field scene text (nil text empties it)")
        .Base<SdfText>();
    // The script class gathers functions from two C++ classes: NetAvailable belongs to
    // CUtilityNative, while the two text functions are CEngineUtility's own. Passing nil as the
    // text does not raise an error there; it is logged, and the result is 0 for the width or the
    // content uncut.
    b.Class<CEngineUtility>("CEngineUtility")
        .Doc("Text measuring and input helpers")
        .StaticProperty<&CUtilityNative::NetAvailable>("NetAvailable")
        .Doc("True when the network is reachable")
        .Static<&CEngineUtility::CalculateTextWidth>("CalculateTextWidth")
        .Doc("Width the text's content needs (0 without a text)", "text")
        .Static<&CEngineUtility::StripTextContent>("StripTextContent")
        .Doc("content cut to fit length pixels with suffix added (unchanged when it fits)", "text, content, length, suffix");

    // targetGraphic is a public handle and not a getter and setter pair, so two small lambdas
    // adapt it: one resolves the handle for reading, the other assigns a new target, where nil
    // arrives as a null pointer.
    b.Class<Selectable>("Selectable")
        .Doc("An interface element that can be selected and interacted with")
        .Base<Component>()
        .Method<&Selectable::IsInteractable>("IsInteractable")
        .Doc("True when it takes input")
        .Method<&Selectable::Select>("Select")
        .Doc("Makes it the selected element")
        .Property<&Selectable::image>("image")
        .Doc("Its image")
        .Property<[](const Selectable& s) { return s.targetGraphic.get(); },
                  [](Selectable& s, Graphic* g) { s.targetGraphic = g; }>("targetGraphic")
        .Doc("The graphic tinted by its state");

    // Invoke is added for the button's event alone. Its listeners take no arguments, so a script
    // can fire it as it stands, whereas slider and scroll listeners expect a value to be passed.
    BindEvent<ButtonClickedEvent, std::function<void()>>(b, "ButtonClickedEvent")
        .Method<[](const ButtonClickedEvent& e) { return e.event().GetPersistentEventCount(); }>(
            "GetPersistentEventCount")
        .Doc("Number of listeners wired in the template")
        .Method<[](const ButtonClickedEvent& e) { e.event().Invoke(); }>("Invoke")
        .Doc("Calls every listener");
    // onClick has no setter, so scripts can change the listeners but cannot replace the event. The
    // wrapper is built at each read around a handle to this button, which takes a non-const
    // Button.
    b.Class<Button>("Button")
        .Doc("A clickable element")
        .Base<Selectable>()
        .Property<[](Button& btn) { return ButtonClickedEvent{Handle<Button>(&btn)}; }>("onClick")
        .Doc("The click event");

    // The listener type fixes what a script function receives: one float here, the new value,
    // against no argument for a button.
    BindEvent<SliderEvent, std::function<void(float)>>(b, "SliderEvent");
    // SetValueWithoutNotify lets a listener correct the slider without calling itself again. A
    // listener that rounds 3.7 to 4 can store the 4 this way, where a notifying change would enter
    // it a second time.
    b.Class<Slider>("Slider")
        .Doc("A value chosen by dragging a handle")
        .Base<Selectable>()
        .Method<&Slider::SetValueWithoutNotify>("SetValueWithoutNotify")
        .Doc("Sets the value without calling the listeners", "value")
        .Property<[](Slider& s) { return SliderEvent{Handle<Slider>(&s)}; }>("onValueChanged")
        .Doc("Called with the new value");

    // Scroll listeners receive both axes in one Vector2, also when the view moves along just one
    // of them.
    BindEvent<ScrollRectEvent, std::function<void(Vector2)>>(b, "ScrollRectEvent");
    // The position is a fraction of the scrollable range and not a distance in units, so the same
    // value stands for a different offset once the content changes size. The getter returns a
    // copy: to move the view, a script assigns a whole Vector2, as changing the copy's x has no
    // effect.
    b.Class<ScrollRect>("ScrollRect")
        .Doc("A scrolling view of a content rectangle")
        .Base<Component>()
        .Property<[](ScrollRect& s) { return s.normalizedPosition(); },
                  [](ScrollRect& s, Vector2 v) { s.SetNormalizedPosition(v); }>("normalizedPosition")
        .Doc("Scroll position, 0 to 1 on each axis")
        .Method<&ScrollRect::StopMovement>("StopMovement")
        .Doc("Stops the glide")
        .Property<[](ScrollRect& s) { return ScrollRectEvent{Handle<ScrollRect>(&s)}; }>("onValueChanged")
        .Doc("Called with the normalised position as it scrolls")
        .Enum<MovementType>("MovementType", {{"Unrestricted", MovementType::Unrestricted},
                                             {"Elastic", MovementType::Elastic},
                                             {"Clamped", MovementType::Clamped}})
        .Doc("How the content may move past its edges");

    b.Class<ContentSizeFitter>("ContentSizeFitter")
        .Doc("Sizes its rectangle to its content")
        .Base<Component>();

    // Scripts know this type as PointerEventData, but it is the PointerEventView copy made by
    // ViewOf. Everything on it is read-only, and nothing done to it flows back to the engine's
    // event. Plain values are bound as fields, while the nodes need lambdas to turn their handles
    // into pointers.
    b.Class<PointerEventView>("PointerEventData")
        .Doc("A pointer event as a script keeps it (a copy)")
        .Value()
        .ReadOnlyField<&PointerEventView::position>("position")
        .Doc("Screen position")
        .ReadOnlyField<&PointerEventView::delta>("delta")
        .Doc("Movement since the last event")
        .ReadOnlyField<&PointerEventView::pressPosition>("pressPosition")
        .Doc("Where the press began")
        .ReadOnlyField<&PointerEventView::scrollDelta>("scrollDelta")
        .Doc("Wheel movement")
        .ReadOnlyField<&PointerEventView::pointerId>("pointerId")
        .Doc("Finger or mouse button id")
        .ReadOnlyField<&PointerEventView::button>("button")
        .Doc("Mouse button (0 left)")
        .ReadOnlyField<&PointerEventView::clickCount>("clickCount")
        .Doc("Clicks in a row")
        .ReadOnlyField<&PointerEventView::dragging>("dragging")
        .Doc("True during a drag")
        .Property<[](const PointerEventView& v) { return v.pointerPress.get(); }>("pointerPress")
        .Doc("Node that took the press")
        .Property<[](const PointerEventView& v) { return v.pointerDrag.get(); }>("pointerDrag")
        .Doc("Node being dragged")
        .Property<[](const PointerEventView& v) { return v.pointerEnter.get(); }>("pointerEnter")
        .Doc("Node the pointer is over")
        .Property<[](const PointerEventView& v) { return v.pointerCurrentRaycast.get(); }>("pointerCurrentRaycast")
        .Doc("Node hit by the current raycast");

    // AddListener returns no id here, unlike the events above, so a script cannot take back a
    // single function. ClearTriggers empties the whole list, including entries that were there
    // before the script added its own, and is the only removal offered.
    b.Class<EventTrigger>("EventTrigger")
        .Doc("Calls script functions for chosen pointer events on its node")
        .Base<Component>()
        .Method<[](EventTrigger& t, EventTriggerType type, std::function<void(PointerEventView)> fn) {
            // The script function is moved into the stored closure, because it must outlive this
            // call. The view is built anew each time the event fires, so each function gets its
            // own copy and may keep it, while the engine's event is used only inside the callback.
            t.Add(type, [fn = std::move(fn)](BaseEventData& e) { fn(ViewOf(e)); });
        }>("AddListener")
        .Doc("Calls fn(eventData) for events of a type", "type, fn")
        .Method<[](EventTrigger& t) { t.triggers.clear(); }>("ClearTriggers")
        .Doc("Removes every entry")
        .Enum<EventTriggerType>("EventTriggerType",
                                {{"PointerEnter", EventTriggerType::PointerEnter},
                                 {"PointerExit", EventTriggerType::PointerExit},
                                 {"PointerDown", EventTriggerType::PointerDown},
                                 {"PointerUp", EventTriggerType::PointerUp},
                                 {"PointerClick", EventTriggerType::PointerClick},
                                 {"Drag", EventTriggerType::Drag},
                                 {"Drop", EventTriggerType::Drop},
                                 {"Scroll", EventTriggerType::Scroll},
                                 {"UpdateSelected", EventTriggerType::UpdateSelected},
                                 {"Select", EventTriggerType::Select},
                                 {"Deselect", EventTriggerType::Deselect},
                                 {"Move", EventTriggerType::Move},
                                 {"InitializePotentialDrag", EventTriggerType::InitializePotentialDrag},
                                 {"BeginDrag", EventTriggerType::BeginDrag},
                                 {"EndDrag", EventTriggerType::EndDrag},
                                 {"Submit", EventTriggerType::Submit},
                                 {"Cancel", EventTriggerType::Cancel}})
        .Doc("Pointer event types");

    // A nil node arrives as a null pointer and clears the selection. IsPointerOverGameObject takes
    // an optional id, and leaving it out passes -1, which asks about the pointer and not about a
    // finger. On a touch screen a script should pass the finger's id, or the answer is not about
    // that finger.
    b.Class<EventSystem>("EventSystem")
        .Doc("Delivers pointer events to the interface")
        .Base<Component>()
        .StaticProperty<&EventSystem::current>("current")
        .Doc("The active event system")
        .Property<&EventSystem::currentSelectedGameObject>("currentSelectedGameObject")
        .Doc("The selected node")
        .Method<[](EventSystem& es, Node* node) { es.SetSelectedGameObject(node); }>("SetSelectedGameObject")
        .Doc("Selects a node (nil clears)", "node")
        .Method<[](const EventSystem& es, std::optional<int> id) { return es.IsPointerOverGameObject(id.value_or(-1)); }>(
            "IsPointerOverGameObject")
        .Doc("True when the pointer (or a finger id) is over an interface element", "pointerId");

    // Screen coordinates are two-dimensional, but scripts get a Vector3 with z 0, so the value
    // fits functions that expect a 3D point. Only multiTouchEnabled has a setter; the rest is
    // read-only. The Down and Up queries are true for a single frame, so a script that polls less
    // often than each frame can miss a click.
    b.Class<InputApi>("Input")
        .Doc("Mouse and touch state for this frame")
        .StaticProperty<[] { return Vector3(Input::mousePosition().x, Input::mousePosition().y, 0); }>("mousePosition")
        .Doc("Pointer position in screen pixels, origin at the lower left")
        .StaticProperty<&Input::touchCount>("touchCount")
        .Doc("Number of fingers on the screen")
        .StaticProperty<&Input::multiTouchEnabled, &Input::SetMultiTouchEnabled>("multiTouchEnabled")
        .Doc("Whether more than one finger is tracked")
        .Static<&Input::GetMouseButton>("GetMouseButton")
        .Doc("True while the button is held", "button")
        .Static<&Input::GetMouseButtonDown>("GetMouseButtonDown")
        .Doc("True in the frame the button went down", "button")
        .Static<&Input::GetMouseButtonUp>("GetMouseButtonUp")
        .Doc("True in the frame the button went up", "button");
}

} // namespace

// Hands over the function to run under a name; nothing is bound by this call's own code. Both
// RegisterUiTextTypes and RegisterUiListTypes call it, so AddBinding can be given the same name
// and function more than once.
void RegisterUiToolkitBindings() { lua::AddBinding("UiToolkit", &BindUiToolkit); }

} // namespace tb
