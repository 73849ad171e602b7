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
    [[nodiscard]] auto& event() const { return owner.operator->()->*Member; }
};
using ButtonClickedEvent = OwnedEvent<Button, &Button::onClick>;
using SliderEvent = OwnedEvent<Slider, &Slider::onValueChanged>;
using ScrollRectEvent = OwnedEvent<ScrollRect, &ScrollRect::onValueChanged>;

// The listener methods every event offers; Listener is the script function's type.
template <class Event, class Listener>
lua::ClassBuilder<Event> BindEvent(lua::Binder& b, std::string_view name) {
    auto c = b.Class<Event>(name);
    c.Value()
        .template Method<[](const Event& e, Listener fn) { return e.event().AddListener(std::move(fn)); }>(
            "AddListener")
        .template Method<[](const Event& e, int id) { e.event().RemoveListener(id); }>("RemoveListener")
        .template Method<[](const Event& e) { e.event().RemoveAllListeners(); }>("RemoveAllListeners");
    return c;
}

// What a script keeps of a pointer event: a copy, valid after the callback returns.
struct PointerEventView {
    Vector2 position, delta, pressPosition, scrollDelta;
    int pointerId = -1;
    int button = 0;
    int clickCount = 0;
    bool dragging = false;
    Handle<Node> pointerPress, pointerDrag, pointerEnter, pointerCurrentRaycast;
};

PointerEventView ViewOf(const BaseEventData& e) {
    PointerEventView v;
    if (const auto* p = dynamic_cast<const PointerEventData*>(&e)) {
        v.position = p->position;
        v.delta = p->delta;
        v.pressPosition = p->pressPosition;
        v.scrollDelta = p->scrollDelta;
        v.pointerId = p->pointerId;
        v.button = static_cast<int>(p->button);
        v.clickCount = p->clickCount;
        v.dragging = p->dragging;
        v.pointerPress = p->pointerPress;
        v.pointerDrag = p->pointerDrag;
        v.pointerEnter = p->pointerEnter;
        v.pointerCurrentRaycast = p->pointerCurrentRaycast.node;
    }
    return v;
}

struct InputApi {};

template <auto Corners>
std::vector<Vector3> CornerList(const RectTransform& rt) {
    const auto c = (rt.*Corners)();
    return {c.begin(), c.end()};
}

std::map<std::string, float> RectTable(const RectTransform& rt) {
    const Rect r = rt.rect();
    return {{"x", r.x}, {"y", r.y}, {"width", r.width}, {"height", r.height},
            {"xMin", r.xMin()}, {"yMin", r.yMin()}, {"xMax", r.xMax()}, {"yMax", r.yMax()}};
}

// Scripts hand sprites over as bundle assets; the image shares their owner.
std::shared_ptr<Sprite> Shared(Sprite* s) {
    if (s == nullptr || s->IsDestroyed()) return nullptr;
    return std::shared_ptr<Sprite>(s->shared_from_this(), s);
}

void BindUiToolkit(lua::Binder& b) {
    b.Class<RectTransform>("RectTransform")
        .Base<Transform>()
        .Property<&RectTransform::anchorMin, &RectTransform::SetAnchorMin>("anchorMin")
        .Property<&RectTransform::anchorMax, &RectTransform::SetAnchorMax>("anchorMax")
        .Property<&RectTransform::pivot, &RectTransform::SetPivot>("pivot")
        .Property<&RectTransform::sizeDelta, &RectTransform::SetSizeDelta>("sizeDelta")
        .Property<&RectTransform::anchoredPosition, &RectTransform::SetAnchoredPosition>("anchoredPosition")
        .Property<&RectTransform::anchoredPosition3D, &RectTransform::SetAnchoredPosition3D>("anchoredPosition3D")
        .Property<&RectTransform::offsetMin, &RectTransform::SetOffsetMin>("offsetMin")
        .Property<&RectTransform::offsetMax, &RectTransform::SetOffsetMax>("offsetMax")
        .Property<&RectTransform::rectValue>("rectValue")
        .Property<&RectTable>("rect")
        .Method<&CornerList<&RectTransform::GetWorldCorners>>("GetWorldCorners")
        .Method<&CornerList<&RectTransform::GetLocalCorners>>("GetLocalCorners")
        .Method<&RectTransform::SetSizeWithCurrentAnchors>("SetSizeWithCurrentAnchors")
        .Method<&RectTransform::SetInsetAndSizeFromParentEdge>("SetInsetAndSizeFromParentEdge")
        .Enum<RectTransform::Axis>("Axis", {{"Horizontal", RectTransform::Axis::Horizontal},
                                           {"Vertical", RectTransform::Axis::Vertical}})
        .Enum<RectTransform::Edge>("Edge", {{"Left", RectTransform::Edge::Left}, {"Right", RectTransform::Edge::Right},
                                           {"Top", RectTransform::Edge::Top}, {"Bottom", RectTransform::Edge::Bottom}});

    b.Function<[](const RectTransform& rt, Vector2 screen) {
        Vector2 local;
        const bool ok = ScreenPointToLocalPointInRectangle(rt, screen, local);
        return std::tuple<bool, Vector2>(ok, local);
    }>("RectTransformUtility.ScreenPointToLocalPointInRectangle");
    b.Function<[](const RectTransform& rt, Vector2 screen) { return RectangleContainsScreenPoint(rt, screen); }>(
        "RectTransformUtility.RectangleContainsScreenPoint");

    b.Class<Canvas>("Canvas")
        .Base<Component>()
        .Property<&Canvas::isRootCanvas>("isRootCanvas")
        .Static<&Canvas::ForceUpdateCanvases>("ForceUpdateCanvases");
    b.Class<CanvasScaler>("CanvasScaler").Base<Component>();
    b.Class<CanvasGroup>("CanvasGroup").Base<Component>();

    b.Class<Graphic>("Graphic")
        .Base<Component>()
        .Property<&Graphic::rectTransform>("rectTransform")
        .Property<&Graphic::canvas>("canvas")
        .Method<&Graphic::SetAllDirty>("SetAllDirty")
        .Method<&Graphic::SetVerticesDirty>("SetVerticesDirty")
        .Method<&Graphic::SetLayoutDirty>("SetLayoutDirty")
        .Method<&Graphic::CrossFadeColor>("CrossFadeColor")
        .Method<&Graphic::CrossFadeAlpha>("CrossFadeAlpha")
        .Method<&Graphic::GetInheritedAlpha>("GetInheritedAlpha");

    b.Class<Image>("Image")
        .Base<Graphic>()
        .Property<[](const Image& i) { return i.sprite(); }, [](Image& i, Sprite* s) { i.SetSprite(Shared(s)); }>("sprite")
        .Property<[](const Image& i) { return i.overrideSprite(); },
                  [](Image& i, Sprite* s) { i.SetOverrideSprite(Shared(s)); }>("overrideSprite")
        .Method<&Image::SetNativeSize>("SetNativeSize");

    b.Class<Text>("Text")
        .Base<Graphic>()
        .Property<&Text::pixelsPerUnitValue>("pixelsPerUnit")
        .Property<&Text::preferredWidthValue>("preferredWidth")
        .Property<&Text::preferredHeightValue>("preferredHeight");
    b.Class<SdfTextUI>("SdfTextUI").Base<Text>();
    b.Class<SdfText>("SdfText").Base<Component>().Property<&SdfText::preferredWidth>("preferredWidth");

    b.Class<CUIText>("CUIText").Base<Text>();
    b.Class<CUITextBestFit>("CUITextBestFit").Base<CUIText>();
    b.Class<UITextTMP>("UITextTMP").Base<SdfTextUI>();
    b.Class<SceneTextMeshPro>("SceneTextMeshPro").Base<SdfText>();
    b.Class<CEngineUtility>("CEngineUtility")
        .StaticProperty<&CUtilityNative::NetAvailable>("NetAvailable")
        .Static<&CEngineUtility::CalculateTextWidth>("CalculateTextWidth")
        .Static<&CEngineUtility::StripTextContent>("StripTextContent");

    b.Class<Selectable>("Selectable")
        .Base<Component>()
        .Method<&Selectable::IsInteractable>("IsInteractable")
        .Method<&Selectable::Select>("Select")
        .Property<&Selectable::image>("image")
        .Property<[](const Selectable& s) { return s.targetGraphic.get(); },
                  [](Selectable& s, Graphic* g) { s.targetGraphic = g; }>("targetGraphic");

    BindEvent<ButtonClickedEvent, std::function<void()>>(b, "ButtonClickedEvent")
        .Method<[](const ButtonClickedEvent& e) { return e.event().GetPersistentEventCount(); }>(
            "GetPersistentEventCount")
        .Method<[](const ButtonClickedEvent& e) { e.event().Invoke(); }>("Invoke");
    b.Class<Button>("Button")
        .Base<Selectable>()
        .Property<[](Button& btn) { return ButtonClickedEvent{Handle<Button>(&btn)}; }>("onClick");

    BindEvent<SliderEvent, std::function<void(float)>>(b, "SliderEvent");
    b.Class<Slider>("Slider")
        .Base<Selectable>()
        .Method<&Slider::SetValueWithoutNotify>("SetValueWithoutNotify")
        .Property<[](Slider& s) { return SliderEvent{Handle<Slider>(&s)}; }>("onValueChanged");

    BindEvent<ScrollRectEvent, std::function<void(Vector2)>>(b, "ScrollRectEvent");
    b.Class<ScrollRect>("ScrollRect")
        .Base<Component>()
        .Property<[](ScrollRect& s) { return s.normalizedPosition(); },
                  [](ScrollRect& s, Vector2 v) { s.SetNormalizedPosition(v); }>("normalizedPosition")
        .Method<&ScrollRect::StopMovement>("StopMovement")
        .Property<[](ScrollRect& s) { return ScrollRectEvent{Handle<ScrollRect>(&s)}; }>("onValueChanged")
        .Enum<MovementType>("MovementType", {{"Unrestricted", MovementType::Unrestricted},
                                             {"Elastic", MovementType::Elastic},
                                             {"Clamped", MovementType::Clamped}});

    b.Class<ContentSizeFitter>("ContentSizeFitter").Base<Component>();

    b.Class<PointerEventView>("PointerEventData")
        .Value()
        .ReadOnlyField<&PointerEventView::position>("position")
        .ReadOnlyField<&PointerEventView::delta>("delta")
        .ReadOnlyField<&PointerEventView::pressPosition>("pressPosition")
        .ReadOnlyField<&PointerEventView::scrollDelta>("scrollDelta")
        .ReadOnlyField<&PointerEventView::pointerId>("pointerId")
        .ReadOnlyField<&PointerEventView::button>("button")
        .ReadOnlyField<&PointerEventView::clickCount>("clickCount")
        .ReadOnlyField<&PointerEventView::dragging>("dragging")
        .Property<[](const PointerEventView& v) { return v.pointerPress.get(); }>("pointerPress")
        .Property<[](const PointerEventView& v) { return v.pointerDrag.get(); }>("pointerDrag")
        .Property<[](const PointerEventView& v) { return v.pointerEnter.get(); }>("pointerEnter")
        .Property<[](const PointerEventView& v) { return v.pointerCurrentRaycast.get(); }>("pointerCurrentRaycast");

    b.Class<EventTrigger>("EventTrigger")
        .Base<Component>()
        .Method<[](EventTrigger& t, EventTriggerType type, std::function<void(PointerEventView)> fn) {
            t.Add(type, [fn = std::move(fn)](BaseEventData& e) { fn(ViewOf(e)); });
        }>("AddListener")
        .Method<[](EventTrigger& t) { t.triggers.clear(); }>("ClearTriggers")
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
                                 {"Cancel", EventTriggerType::Cancel}});

    b.Class<EventSystem>("EventSystem")
        .Base<Component>()
        .StaticProperty<&EventSystem::current>("current")
        .Property<&EventSystem::currentSelectedGameObject>("currentSelectedGameObject")
        .Method<[](EventSystem& es, Node* node) { es.SetSelectedGameObject(node); }>("SetSelectedGameObject")
        .Method<[](const EventSystem& es, std::optional<int> id) { return es.IsPointerOverGameObject(id.value_or(-1)); }>(
            "IsPointerOverGameObject");

    b.Class<InputApi>("Input")
        .StaticProperty<[] { return Vector3(Input::mousePosition().x, Input::mousePosition().y, 0); }>("mousePosition")
        .StaticProperty<&Input::touchCount>("touchCount")
        .StaticProperty<&Input::multiTouchEnabled, &Input::SetMultiTouchEnabled>("multiTouchEnabled")
        .Static<&Input::GetMouseButton>("GetMouseButton")
        .Static<&Input::GetMouseButtonDown>("GetMouseButtonDown")
        .Static<&Input::GetMouseButtonUp>("GetMouseButtonUp");
}

} // namespace

void RegisterUiToolkitBindings() { lua::AddBinding("UiToolkit", &BindUiToolkit); }

} // namespace tb
