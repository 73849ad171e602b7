#include "engine/ui/UISystem.h"

#include "engine/core/Node.h"
#include "engine/log/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace tb {

UISystem& UISystem::Instance() {
    static UISystem system;
    return system;
}

void UISystem::AddCanvas(Canvas& c) {
    if (std::find(canvases_.begin(), canvases_.end(), &c) != canvases_.end()) return;
    c.order_ = ++canvasCounter_;
    canvases_.push_back(&c);
}

void UISystem::RemoveCanvas(Canvas& c) { std::erase(canvases_, &c); }

void UISystem::AddGraphic(Graphic& g) {
    if (g.registered_) return;
    g.registered_ = true;
    g.slot_ = graphics_.size();
    graphics_.push_back(&g);
}

void UISystem::RemoveGraphic(Graphic& g) {
    if (g.registered_) {
        // Swap with the last: order does not matter here, and thousands of graphics go at once.
        g.registered_ = false;
        Graphic* last = graphics_.back();
        graphics_[g.slot_] = last;
        last->slot_ = g.slot_;
        graphics_.pop_back();
    }
    if (g.queued_) {
        g.queued_ = false;
        std::erase(graphicQueue_, &g);
    }
}

void UISystem::QueueGraphic(Graphic& g) {
    if (g.queued_) return;
    g.queued_ = true;
    graphicQueue_.push_back(&g);
}

void UISystem::QueueLayout(Component& controller) {
    if (std::find(layoutQueue_.begin(), layoutQueue_.end(), &controller) == layoutQueue_.end())
        layoutQueue_.push_back(&controller);
}

void UISystem::RemoveLayout(Component& controller) { std::erase(layoutQueue_, &controller); }

void UISystem::Rebuild() {
    if (rebuilding_) return; // a rebuild step that asks for another waits for the next frame
    rebuilding_ = true;
    for (std::size_t i = 0; i < canvases_.size(); ++i) canvases_[i]->FitToScreen();

    // Layout first (sizes), parents before children, then geometry for the new sizes.
    for (int pass = 0; pass < 4 && !layoutQueue_.empty(); ++pass) {
        // The queues trade storage with scratch lists: a steady frame allocates nothing.
        std::vector<Component*>& layout = layoutScratch_;
        layout.clear();
        layout.swap(layoutQueue_);
        const auto depthOf = [](Component* c) {
            int d = 0;
            for (Node* n = c->node(); n != nullptr; n = n->parent()) ++d;
            return d;
        };
        std::stable_sort(layout.begin(), layout.end(),
                         [&](Component* a, Component* b) { return depthOf(a) < depthOf(b); });
        for (Component* c : layout) {
            auto* controller = dynamic_cast<ILayoutController*>(c);
            if (controller == nullptr || !c->isActiveAndEnabled()) continue;
            try {
                controller->SetLayoutHorizontal();
                controller->SetLayoutVertical();
            } catch (const std::exception& e) {
                Log::Failure("layout of " + std::string(c->GetType().name()) + " on " + c->node()->name(), e);
            }
        }
    }
    for (int pass = 0; pass < 4 && !graphicQueue_.empty(); ++pass) {
        std::vector<Graphic*>& queue = graphicScratch_;
        queue.clear();
        queue.swap(graphicQueue_);
        for (Graphic* g : queue) g->queued_ = false;
        for (Graphic* g : queue) {
            if (!g->isActiveAndEnabled()) continue;
            try {
                g->Rebuild();
            } catch (const std::exception& e) {
                Log::Failure("rebuild of " + std::string(g->GetType().name()) + " on " + g->node()->name(), e);
            }
        }
    }
    rebuilding_ = false;
}

void UISystem::StepFades(float scaledDt, float unscaledDt) {
    // A fade step only marks its graphic dirty, so the list is walked in place: no copy of
    // every graphic each frame.
    for (Graphic* g : graphics_)
        if (g->crossFading()) g->StepCrossFade(scaledDt, unscaledDt);
}

Matrix4x4 MulAffine(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 out;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 3; ++r)
            out.m[c][r] = a.m[0][r] * b.m[c][0] + a.m[1][r] * b.m[c][1] + a.m[2][r] * b.m[c][2] +
                          (c == 3 ? a.m[3][r] : 0.0f);
    return out;
}

Matrix4x4 FastLocalMatrix(const Transform& t) {
    const Quaternion q = t.localRotation();
    if (q.x != 0 || q.y != 0 || q.z != 0) return t.localMatrix();
    Matrix4x4 m;
    const Vector3 s = t.localScale(), p = t.localPosition();
    m.m[0][0] = s.x;
    m.m[1][1] = s.y;
    m.m[2][2] = s.z;
    m.m[3][0] = p.x;
    m.m[3][1] = p.y;
    m.m[3][2] = p.z;
    return m;
}

namespace {

// True when the screen point lies in the rectangle drawn by `world` (cast along +z):
// the projected rectangle is a parallelogram, so solve for its two edge coordinates.
inline bool HitsProjected(const Matrix4x4& w, const Rect& r, Vector2 p) {
    // Only x and y of the corner and the two edges matter for a cast along z.
    const float ox = w.m[0][0] * r.x + w.m[1][0] * r.y + w.m[3][0];
    const float oy = w.m[0][1] * r.x + w.m[1][1] * r.y + w.m[3][1];
    const Vector2 ex{w.m[0][0] * r.width, w.m[0][1] * r.width};
    const Vector2 ey{w.m[1][0] * r.height, w.m[1][1] * r.height};
    const Vector2 o{ox, oy};
    const float det = ex.x * ey.y - ex.y * ey.x;
    if (std::fabs(det) < 1e-12f) return false; // edge-on or empty
    const float dx = p.x - o.x, dy = p.y - o.y;
    const float a = (dx * ey.y - dy * ey.x) / det;
    const float b = (ex.x * dy - ex.y * dx) / det;
    return a >= 0 && a <= 1 && b >= 0 && b <= 1;
}

// Depth-first over a canvas tree in drawing order, carrying the world matrix and
// the parent's rectangle down so each graphic costs one matrix product.
struct Walk {
    Vector2 point;
    std::vector<GraphicHit>& out;
    int depth = 0;

    // Type checks through the declarations: a pointer walk instead of a dynamic_cast per component.
    const ComponentType& canvasType = TypeOf<Canvas>();
    const ComponentType& graphicType = TypeOf<Graphic>();
    const ComponentType& rectType = TypeOf<RectTransform>();

    void Visit(Node& n, const Matrix4x4& parentWorld, const Rect& parentRect, Canvas* canvas, int sorting) {
        if (!n.activeInHierarchy()) return;
        Transform& t = n.transform();
        const Matrix4x4 world = MulAffine(parentWorld, FastLocalMatrix(t));
        RectTransform* rt = t.GetType().IsA(rectType) ? static_cast<RectTransform*>(&t) : nullptr;
        const Rect rect = rt != nullptr ? rt->RectWithin(parentRect) : Rect{};
        for (const auto& owned : n.components()) {
            Component* c = owned.get();
            if (!c->isActiveAndEnabled()) continue;
            const ComponentType& type = c->GetType();
            if (type.IsA(canvasType)) {
                auto* cv = static_cast<Canvas*>(c);
                canvas = cv;
                if (cv->overrideSorting()) sorting = cv->sortingOrder();
                continue;
            }
            if (!type.IsA(graphicType)) continue;
            auto* g = static_cast<Graphic*>(c);
            const int d = depth++;
            g->SetDepth(d);
            if (!g->raycastTarget() || rt == nullptr) continue;
            const Vector4 pad = g->raycastPadding();
            const Rect padded{rect.x + pad.x, rect.y + pad.y, rect.width - pad.x - pad.z, rect.height - pad.y - pad.w};
            if (!HitsProjected(world, padded, point)) continue;
            if (!g->Raycast(point)) continue;
            out.push_back({g, canvas, d, sorting});
        }
        for (int i = 0; i < n.childCount(); ++i) Visit(*n.GetChild(i), world, rect, canvas, sorting);
    }
};

} // namespace

void UISystem::RaycastAll(Vector2 screenPoint, std::vector<GraphicHit>& out) {
    out.clear();
    std::vector<Canvas*> roots;
    for (Canvas* c : canvases_)
        if (c->isActiveAndEnabled() && c->isRootCanvas()) roots.push_back(c);
    std::stable_sort(roots.begin(), roots.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder() < b->sortingOrder(); });
    for (Canvas* root : roots) {
        if (auto* rc = root->node()->GetComponent<GraphicRaycaster>(); rc != nullptr && !rc->enabled()) continue;
        Walk walk{screenPoint, out};
        Node* top = root->node();
        const Transform* parent = top->parent() != nullptr ? &top->parent()->transform() : nullptr;
        const Matrix4x4 parentWorld = parent != nullptr ? parent->localToWorldMatrix() : Matrix4x4::identity();
        const auto* rt = dynamic_cast<const RectTransform*>(&top->transform());
        const Rect parentRect = rt != nullptr ? rt->parentRect() : Rect{};
        walk.Visit(*top, parentWorld, parentRect, root, root->sortingOrder());
    }
    std::stable_sort(out.begin(), out.end(), [](const GraphicHit& a, const GraphicHit& b) {
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
        if (a.canvas != b.canvas && a.canvas->rootCanvas() != b.canvas->rootCanvas())
            return a.canvas->rootCanvas()->order_ > b.canvas->rootCanvas()->order_;
        return a.depth > b.depth;
    });
}

} // namespace tb
