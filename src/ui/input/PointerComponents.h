#pragma once
// Small components that receive or shape pointer input:
//   CUIDrag                 forwards drag begin / drag / end with position and delta to a script
//   CUIPointerUpAndDown     runs actions on press and release over its object
//   UIRayCast               passes the events it receives to the next handler below it
//   CUIAlphaIsAcceptRaycast lets hits on an image count only where its pixel is opaque enough
//   CUICollider             an invisible hit area over its rectangle (or a polygon in it)
#include "engine/core/Node.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "src/lua/ScriptInterfaces.h"

#include <functional>
#include <memory>
#include <vector>

namespace tb {

class Image;

class CUIDrag final : public Declared<CUIDrag>, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    static constexpr const char* TypeName = "CUIDrag";

    // Null: forward nothing.
    void Init(std::unique_ptr<IUIDragListening> listener) { m_Listening = std::move(listener); }
    [[nodiscard]] bool hasListener() const noexcept { return static_cast<bool>(m_Listening); }

    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;

private:
    std::unique_ptr<IUIDragListening> m_Listening;
};

class CUIPointerUpAndDown final : public Declared<CUIPointerUpAndDown> {
public:
    static constexpr const char* TypeName = "CUIPointerUpAndDown";

    // Each call appends an entry to the object's event trigger (the first call replaces the
    // template's entries); every entry of a kind runs the action given last.
    void OnAddPointerDownListener(std::function<void()> action);
    void OnAddPointerUpListener(std::function<void()> action);

private:
    EventTrigger& Trigger();
    Handle<EventTrigger> m_Trigger;
    std::function<void()> m_UpAC, m_DownAC;
};

class UIRayCast final : public Declared<UIRayCast>,
                        public IPointerClickHandler, public IPointerDownHandler, public IPointerUpHandler,
                        public IPointerEnterHandler, public IPointerExitHandler, public IScrollHandler,
                        public IMoveHandler, public ISelectHandler, public IDeselectHandler, public ISubmitHandler,
                        public IInitializePotentialDragHandler, public IBeginDragHandler, public IDragHandler,
                        public IEndDragHandler {
public:
    static constexpr const char* TypeName = "UIRayCast";
    static void Declare(TypeBuilder<UIRayCast>& t);

    Handle<Node> currentObj;  // the receiver of the current drag
    int maxLayers = 1;        // hits below the first that are examined
    bool enableDrag = false;

    // Hit-tests the interface at the pointer and delivers the event to the first receiver
    // of its kind among the kept hits that is not `obj`; returns it, or null.
    Node* RaycastThrough(BaseEventData& eventData, EventKind kind, Node* obj);

    void OnPointerClick(PointerEventData& e) override { RaycastThrough(e, EventKind::PointerClick, node()); }
    void OnPointerDown(PointerEventData& e) override { RaycastThrough(e, EventKind::PointerDown, node()); }
    void OnPointerUp(PointerEventData& e) override { RaycastThrough(e, EventKind::PointerUp, node()); }
    void OnPointerEnter(PointerEventData& e) override { RaycastThrough(e, EventKind::PointerEnter, node()); }
    void OnPointerExit(PointerEventData& e) override { RaycastThrough(e, EventKind::PointerExit, node()); }
    void OnScroll(PointerEventData& e) override { RaycastThrough(e, EventKind::Scroll, node()); }
    void OnMove(AxisEventData& e) override { RaycastThrough(e, EventKind::Move, node()); }
    void OnSelect(BaseEventData& e) override { RaycastThrough(e, EventKind::Select, node()); }
    void OnDeselect(BaseEventData& e) override { RaycastThrough(e, EventKind::Deselect, node()); }
    void OnSubmit(BaseEventData& e) override { RaycastThrough(e, EventKind::Submit, node()); }
    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;

private:
    std::vector<RaycastResult> m_Hits;
};

class CUIAlphaIsAcceptRaycast final : public Declared<CUIAlphaIsAcceptRaycast>, public ICanvasRaycastFilter {
public:
    static constexpr const char* TypeName = "CUIAlphaIsAcceptRaycast";

    static constexpr float kThreshold = 0.1f;  // a hit needs more alpha than this

    void Start() override;
    // True where the image's sampled alpha is above the threshold; an image without a
    // readable texture lets every hit through (reported once, at start).
    [[nodiscard]] bool IsRaycastLocationValid(Vector2 screenPoint) override;

private:
    Handle<Image> m_Image;
};

class CUICollider final : public Declared<CUICollider, Graphic>, public ICanvasRaycastFilter {
public:
    static constexpr const char* TypeName = "CUICollider";
    static void Declare(TypeBuilder<CUICollider>& t) {
        t.Field("points", &CUICollider::points)
            .Doc("Hit polygon in the rectangle's local space (fewer than 3 points: the whole rectangle)");
    }

    // A polygon in the rectangle's local space; fewer than 3 points: the whole rectangle is the hit area.
    std::vector<Vector2> points;

    [[nodiscard]] Node* gameObject() const noexcept { return node(); }
    [[nodiscard]] RectTransform* cachedTransform();
    [[nodiscard]] bool IsRaycastLocationValid(Vector2 screenPoint) override;

protected:
    // Draws nothing: it is only hit-tested.
    void OnPopulateMesh(VertexHelper& vh) override { vh.Clear(); }

private:
    Handle<RectTransform> m_Transform;
};

} // namespace tb
