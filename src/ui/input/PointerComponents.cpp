/*
 * Contains pointer helpers of two kinds. Some pass events on: to a listener object, to script
 * callbacks, or from an overlay to a node beneath it. The others decide whether a screen point
 * counts as a hit, by the sprite's alpha or by a polygon, after converting the point to the
 * rectangle's local space. For drags, the overlay picks the receiver once, when a drag becomes
 * possible, and keeps it in currentObj so that the later drag events reach the same node.
 */
#include "src/ui/input/PointerComponents.h"

#include "engine/core/Node.h"
#include "engine/log/Log.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Input.h"

#include <algorithm>

namespace tb {

// ---- CUIDrag ---------------------------------------------------------------------------

void CUIDrag::OnBeginDrag(PointerEventData& e) {
    if (m_Listening) m_Listening->onBeginDrag(e.position, e.delta);
}
void CUIDrag::OnDrag(PointerEventData& e) {
    if (m_Listening) m_Listening->onDrag(e.position, e.delta);
}
void CUIDrag::OnEndDrag(PointerEventData& e) {
    if (m_Listening) m_Listening->onEndDrag(e.position, e.delta);
}

// ---- CUIPointerUpAndDown ---------------------------------------------------------------

EventTrigger& CUIPointerUpAndDown::Trigger() {
    if (EventTrigger* t = m_Trigger.get()) return *t;
    EventTrigger* t = node()->GetComponent<EventTrigger>();
    if (t == nullptr) t = node()->AddComponent<EventTrigger>();
    // Runs only until m_Trigger is cached. Clearing on each call would wipe the pointer-down entry
    // as soon as the pointer-up listener was added.
    t->triggers.clear();  // the scripts' entries replace the template's
    m_Trigger = t;
    return *t;
}

void CUIPointerUpAndDown::OnAddPointerDownListener(std::function<void()> action) {
    m_DownAC = std::move(action);
    // The trigger is a separate component that may outlive this one, so its entry holds a Handle
    // and checks it on each event.
    Handle<CUIPointerUpAndDown> me(this);
    Trigger().Add(EventTriggerType::PointerDown, [me](BaseEventData&) {
        if (CUIPointerUpAndDown* s = me.get(); s != nullptr && s->m_DownAC) s->m_DownAC();
    });
}

void CUIPointerUpAndDown::OnAddPointerUpListener(std::function<void()> action) {
    m_UpAC = std::move(action);
    Handle<CUIPointerUpAndDown> me(this);
    Trigger().Add(EventTriggerType::PointerUp, [me](BaseEventData&) {
        if (CUIPointerUpAndDown* s = me.get(); s != nullptr && s->m_UpAC) s->m_UpAC();
    });
}

// ---- UIRayCast -------------------------------------------------------------------------

namespace {
// Overlays passing an event on right now: a stack of overlays must not hand an event
// back and forth for ever, so none of them receives it again while it is passed.
std::vector<Node*>& Passing() {
    static std::vector<Node*> passing;
    return passing;
}
} // namespace

void UIRayCast::Declare(TypeBuilder<UIRayCast>& t) {
    t.Field("currentObj", &UIRayCast::currentObj).Doc("The node the current drag is passed to (nil between drags)")
        .Field("maxLayers", &UIRayCast::maxLayers).Doc("Hits below the topmost that are examined, default 1")
        .Field("enableDrag", &UIRayCast::enableDrag).Doc("Passes drags through too (off: only clicks, presses and the like)");
}

// Passes the event to the first suitable node under the pointer and returns that node, or null
// when nobody took it. obj is the node to leave out, normally the overlay itself.
Node* UIRayCast::RaycastThrough(BaseEventData& eventData, EventKind kind, Node* obj) {
    EventSystem* es = EventSystem::current();
    if (es == nullptr) return nullptr;
    PointerEventData probe;
    probe.position = Input::mousePosition();
    es->RaycastAll(probe, m_Hits);
    // The topmost hit is kept in addition to maxLayers: 1 keeps two hits, and a negative value is
    // treated as 0 and keeps one.
    const std::size_t kept = std::min(m_Hits.size(), static_cast<std::size_t>(std::max(0, maxLayers) + 1));
    auto& passing = Passing();
    for (std::size_t i = 0; i < kept; ++i) {
        Node* receiver = ExecuteEvents::GetEventHandler(m_Hits[i].node.get(), kind);
        if (receiver == nullptr || receiver == obj) continue;
        if (std::find(passing.begin(), passing.end(), receiver) != passing.end()) continue;
        // Registers this overlay for the length of the call, so that another overlay receiving the
        // event skips it.
        passing.push_back(node());
        try {
            ExecuteEvents::Execute(receiver, eventData, kind);
        } catch (...) {
            // The list is static and shared by all overlays. Without this pop, an exception would
            // leave the node in it and shut it out of later events.
            passing.pop_back();
            throw;
        }
        passing.pop_back();
        return receiver;
    }
    return nullptr;
}

void UIRayCast::OnInitializePotentialDrag(PointerEventData& e) {
    // With enableDrag off no receiver is looked up, and the drag handlers below do nothing while
    // currentObj is null.
    if (enableDrag) currentObj = RaycastThrough(e, EventKind::InitializePotentialDrag, node());
}

void UIRayCast::OnBeginDrag(PointerEventData& e) {
    if (Node* n = currentObj.get()) ExecuteEvents::Execute(n, e, EventKind::BeginDrag);
}

void UIRayCast::OnDrag(PointerEventData& e) {
    if (Node* n = currentObj.get()) ExecuteEvents::Execute(n, e, EventKind::Drag);
}

void UIRayCast::OnEndDrag(PointerEventData& e) {
    if (Node* n = currentObj.get()) {
        ExecuteEvents::Execute(n, e, EventKind::EndDrag);
        currentObj = nullptr;
    }
}

// ---- CUIAlphaIsAcceptRaycast -----------------------------------------------------------

namespace {
constexpr const char* kNeedsReadable = "This script need an Image with a readbale Texture2D to work.";

// Pixels kept in memory: a texture whose pixels were dropped (destroyed, or never kept) is not readable.
bool Readable(const Texture& t) {
    // Four bytes per pixel: 64 x 64 needs at least 16384. The casts come before the product so
    // that large sizes don't overflow int.
    return t.Width() > 0 && t.Height() > 0 &&
           t.Pixels().size() >= static_cast<std::size_t>(t.Width()) * static_cast<std::size_t>(t.Height()) * 4;
}
} // namespace

void CUIAlphaIsAcceptRaycast::Start() {
    Image* image = node()->GetComponent<Image>();
    m_Image = image;
    const std::shared_ptr<Sprite> sprite = image != nullptr ? image->sprite() : nullptr;
    const std::shared_ptr<Texture> texture = sprite ? sprite->GetTexture() : nullptr;
    if (!texture) {
        Log::Error(kNeedsReadable);
        return;
    }
    if (!Readable(*texture)) {
        Log::Error("Texture '" + texture->Name() + "' is not readable: its pixels are not kept");
        Log::Error(kNeedsReadable);
    }
}

bool CUIAlphaIsAcceptRaycast::IsRaycastLocationValid(Vector2 screenPoint) {
    Image* image = m_Image.get();
    if (image == nullptr) image = node()->GetComponent<Image>();
    const std::shared_ptr<Sprite> sprite = image != nullptr ? image->sprite() : nullptr;
    const std::shared_ptr<Texture> texture = sprite ? sprite->GetTexture() : nullptr;
    // Without pixels to test, the whole rectangle accepts the hit.
    if (!texture || !Readable(*texture)) return true;
    RectTransform* rt = image->rectTransform();
    Vector2 local;
    if (rt == nullptr || !ScreenPointToLocalPointInRectangle(*rt, screenPoint, local)) return false;
    const Rect r = rt->rect();
    // An empty rectangle can't be hit, and its size is a divisor below.
    if (r.width <= 0 || r.height <= 0) return false;
    const Vector2 pivot = rt->pivot();
    const SpriteRect s = sprite->Rect();
    // Maps the point from the rectangle to the sprite's part of the texture. With pivot 0.5, local
    // x 25 and width 100 the fraction is 0.75; a sprite at x 64, 32 wide, in a texture 256 wide
    // gives (64 + 24) / 256 = 0.34375.
    const float u = (s.x + (pivot.x + local.x / r.width) * s.width) / float(texture->Width());
    const float v = (s.y + (pivot.y + local.y / r.height) * s.height) / float(texture->Height());
    return SampleAlphaBilinear(*texture, u, v) > kThreshold;
}

// ---- CUICollider -----------------------------------------------------------------------

RectTransform* CUICollider::cachedTransform() {
    if (m_Transform.get() == nullptr) m_Transform = rectTransform();
    return m_Transform.get();
}

bool CUICollider::IsRaycastLocationValid(Vector2 screenPoint) {
    // Fewer than three points enclose no area, so the outline is ignored and the hit accepted.
    if (points.size() < 3) return true;
    RectTransform* rt = cachedTransform();
    Vector2 p;
    if (rt == nullptr || !ScreenPointToLocalPointInRectangle(*rt, screenPoint, p)) return false;
    // Even-odd rule: a ray to the right crosses the outline an odd number of times inside.
    bool inside = false;
    for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
        const Vector2 a = points[i], b = points[j];
        // The first test picks edges with one end above p.y and the other not, so b.y - a.y is
        // never zero in the division. For a square from 0 to 10 and the point (5, 5), only the
        // right edge, at x 10, lies to the right: one flip, so inside.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

} // namespace tb
