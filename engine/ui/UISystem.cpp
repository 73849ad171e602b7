#include "engine/ui/UISystem.h"

#include "engine/core/Node.h"
#include "engine/log/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

#include <algorithm>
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
    graphics_.push_back(&g);
}

void UISystem::RemoveGraphic(Graphic& g) {
    if (g.registered_) {
        g.registered_ = false;
        std::erase(graphics_, &g);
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
    for (Canvas* c : std::vector<Canvas*>(canvases_)) c->FitToScreen();

    // Layout first (sizes), parents before children, then geometry for the new sizes.
    for (int pass = 0; pass < 4 && !layoutQueue_.empty(); ++pass) {
        std::vector<Component*> layout;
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
                Log::Exception(e.what());
            }
        }
    }
    for (int pass = 0; pass < 4 && !graphicQueue_.empty(); ++pass) {
        std::vector<Graphic*> queue;
        queue.swap(graphicQueue_);
        for (Graphic* g : queue) g->queued_ = false;
        for (Graphic* g : queue) {
            if (!g->isActiveAndEnabled()) continue;
            try {
                g->Rebuild();
            } catch (const std::exception& e) {
                Log::Exception(e.what());
            }
        }
    }
    rebuilding_ = false;
}

void UISystem::StepFades(float scaledDt, float unscaledDt) {
    for (Graphic* g : std::vector<Graphic*>(graphics_))
        if (g->crossFading()) g->StepCrossFade(scaledDt, unscaledDt);
}

namespace {

struct Walk {
    Vector2 point;
    std::vector<GraphicHit>& out;
    int depth = 0;

    void Visit(Node& n, Canvas* canvas, int sorting) {
        if (!n.activeInHierarchy()) return;
        for (const auto& owned : n.components()) {
            Component* c = owned.get();
            if (!c->isActiveAndEnabled()) continue;
            if (auto* cv = dynamic_cast<Canvas*>(c)) {
                canvas = cv;
                if (cv->overrideSorting()) sorting = cv->sortingOrder();
                continue;
            }
            auto* g = dynamic_cast<Graphic*>(c);
            if (g == nullptr) continue;
            const int d = depth++;
            g->SetDepth(d);
            if (!g->raycastTarget()) continue;
            RectTransform* rt = g->rectTransform();
            if (rt == nullptr) continue;
            Vector2 local;
            if (!ScreenPointToLocalPointInRectangle(*rt, point, local)) continue;
            const Rect r = rt->rect();
            const Vector4 pad = g->raycastPadding();
            if (local.x < r.xMin() + pad.x || local.x > r.xMax() - pad.z || local.y < r.yMin() + pad.y ||
                local.y > r.yMax() - pad.w)
                continue;
            if (!g->Raycast(point)) continue;
            out.push_back({g, canvas, d, sorting});
        }
        for (int i = 0; i < n.childCount(); ++i) Visit(*n.GetChild(i), canvas, sorting);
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
        walk.Visit(*root->node(), root, root->sortingOrder());
    }
    std::stable_sort(out.begin(), out.end(), [](const GraphicHit& a, const GraphicHit& b) {
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
        if (a.canvas != b.canvas && a.canvas->rootCanvas() != b.canvas->rootCanvas())
            return a.canvas->rootCanvas()->order_ > b.canvas->rootCanvas()->order_;
        return a.depth > b.depth;
    });
}

} // namespace tb
