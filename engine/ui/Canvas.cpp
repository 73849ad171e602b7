/*
 * Sizes interface canvases to the screen and decides how they scale, nest and sort. A scaler
 * computes a factor from the screen size when enabled and on each update, then hands it to the
 * canvas on its node, which refits its rectangle and marks the graphics below it for new geometry.
 * Fitting applies only to a root canvas outside world space, so root status, worked out by walking
 * the parent nodes on each call, decides both layout and sorting. Registration with the UI system
 * follows enabling and disabling.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/Node.h"
#include "engine/platform/Platform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIFrame.h"
#include "engine/ui/UISystem.h"

#include <algorithm>
#include <cmath>

namespace tb {

// Falls back to a fixed portrait size when no platform is current, so layout code can divide by
// the result and still get a usable rectangle.
Vector2 ScreenSize() {
    if (Platform* p = Platform::TryCurrent()) return {float(p->screenWidth()), float(p->screenHeight())};
    return {1080, 1920};
}

void Canvas::Declare(TypeBuilder<Canvas>& t) {
    t.Property("renderMode", &Canvas::renderMode, &Canvas::SetRenderMode)
        .Doc("0 screen overlay, 1 screen camera (laid out as overlay), 2 world space (not fitted to the screen, not drawn by the interface)")
        .Property("scaleFactor", &Canvas::scaleFactor, &Canvas::SetScaleFactor)
        .Doc("Screen pixels per canvas unit (default 1; zero, negative or infinite values are ignored)")
        .Property("referencePixelsPerUnit", &Canvas::referencePixelsPerUnit, &Canvas::SetReferencePixelsPerUnit)
        .Doc("A sprite with this many pixels per unit shows one pixel per canvas unit (default 100)")
        .Property("sortingOrder", &Canvas::sortingOrder, &Canvas::SetSortingOrder)
        .Doc("Drawing and hit order among canvases, higher on top; a nested canvas needs overrideSorting")
        .Property("overrideSorting", &Canvas::overrideSorting, &Canvas::SetOverrideSorting)
        .Doc("A nested canvas draws as a layer of its own at its own sortingOrder")
        .Property("pixelPerfect", &Canvas::pixelPerfect, &Canvas::SetPixelPerfect)
        .Doc("Snaps its texts to whole screen pixels (not on world-space canvases)");
}

// Switching to world space leaves the rectangle as the last fit set it, because the fit returns
// early in that mode.
void Canvas::SetRenderMode(RenderMode m) {
    renderMode_ = m;
    FitToScreen();
}

void Canvas::SetScaleFactor(float s) {
    // Written as !(s > 0) so that NaN is rejected too; s <= 0 would let it through.
    if (!(s > 0) || !std::isfinite(s)) return; // a zero or broken scale would collapse the interface
    // The scaler calls this on each update, so without this exit the whole subtree would be
    // rebuilt every frame.
    if (s == scaleFactor_) return;
    scaleFactor_ = s;
    FitToScreen();
    // Texts are generated in pixels: a new scale means new geometry.
    if (node() != nullptr)
        for (Graphic* g : node()->GetComponentsInChildren<Graphic>()) g->SetVerticesDirty();
}

// The walk starts at the parent, so other canvases on the same node don't count. Disabled or
// inactive ancestors are skipped: a nested canvas becomes a root while the canvases above it are
// off. A canvas without a node counts as a root.
bool Canvas::isRootCanvas() const {
    for (Node* n = node() != nullptr ? node()->parent() : nullptr; n != nullptr; n = n->parent())
        for (Canvas* c : n->GetComponents<Canvas>())
            if (c->isActiveAndEnabled()) return false;
    return true;
}

Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    for (Node* n = node() != nullptr ? node()->parent() : nullptr; n != nullptr; n = n->parent())
        for (Canvas* c : n->GetComponents<Canvas>())
            if (c->isActiveAndEnabled()) root = c;
    return root;
}

int Canvas::effectiveSortingOrder() {
    if (overrideSorting_ || isRootCanvas()) return sortingOrder_;
    return rootCanvas()->sortingOrder_;
}

void Canvas::FitToScreen() {
    // A nested canvas keeps the rectangle its own layout gives it; only the root is tied to the
    // screen.
    if (node() == nullptr || renderMode_ == RenderMode::WorldSpace || !isRootCanvas()) return;
    auto* rt = dynamic_cast<RectTransform*>(&node()->transform());
    if (rt == nullptr) rt = &node()->ReplaceTransform<RectTransform>();
    const Vector2 screen = ScreenSize();
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({0, 0});
    rt->SetPivot({0.5f, 0.5f});
    // Size and scale cancel out: on a 1080 × 1920 screen at scale 2 the rectangle is 540 × 960
    // units, drawn twice as large and centred at (540, 960), so it covers the screen exactly.
    rt->SetSizeDelta({screen.x / scaleFactor_, screen.y / scaleFactor_});
    rt->SetLocalScale({scaleFactor_, scaleFactor_, scaleFactor_});
    rt->SetLocalRotation(Quaternion::identity());
    rt->SetPosition({screen.x / 2, screen.y / 2, 0});
}

void Canvas::ForceUpdateCanvases() { UISystem::Instance().Rebuild(); }

// Fitting here also catches up with a screen size that changed while the canvas was disabled.
void Canvas::OnEnable() {
    EnsureUiAttached();
    UISystem::Instance().AddCanvas(*this);
    FitToScreen();
}

void Canvas::OnDisable() { UISystem::Instance().RemoveCanvas(*this); }

void CanvasScaler::Declare(TypeBuilder<CanvasScaler>& t) {
    t.Field("uiScaleMode", &CanvasScaler::uiScaleMode)
        .Doc("0 constant pixel size (scaleFactor), 1 scale with screen size, 2 constant physical size (as 0)")
        .Field("scaleFactor", &CanvasScaler::scaleFactor)
        .Doc("Canvas scale in the constant size modes (default 1)")
        .Field("referenceResolution", &CanvasScaler::referenceResolution)
        .Doc("Screen size in pixels the layout is made for, when scaling with the screen (default 800 × 600)")
        .Field("screenMatchMode", &CanvasScaler::screenMatchMode)
        .Doc("0 blends width and height by matchWidthOrHeight, 1 expands (fits both), 2 shrinks (fills both)")
        .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
        .Doc("0 scales by the width, 1 by the height, between blends them (clamped to 0..1)")
        .Field("referencePixelsPerUnit", &CanvasScaler::referencePixelsPerUnit)
        .Doc("Given to the canvas's referencePixelsPerUnit every frame (default 100)");
}

float CanvasScaler::ComputeScaleFactor(Vector2 screen) const {
    switch (uiScaleMode) {
    case ScaleMode::ScaleWithScreenSize: {
        // Keeps zero out of the divisions and zero or negative ratios out of the logarithms below.
        if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
        const float w = screen.x / referenceResolution.x;
        const float h = screen.y / referenceResolution.y;
        switch (screenMatchMode) {
        // With the default 800 × 600 reference on a 1080 × 1920 screen, w is 1.35 and h is 3.2.
        // Expand takes 1.35, giving a canvas of 800 × 1422 units, never smaller than the
        // reference; Shrink takes 3.2, giving 337.5 × 600, never larger.
        case ScreenMatchMode::Expand: return std::min(w, h);
        case ScreenMatchMode::Shrink: return std::max(w, h);
        case ScreenMatchMode::MatchWidthOrHeight:
        default: {
            // Interpolate in log space so that doubling one side and halving the
            // other weigh the same.
            const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
            // For w = 2, h = 0.5 and m = 0.5 the logs are 1 and -1, their blend 0 and the scale 1;
            // a plain average would give 1.25.
            const float lw = std::log2(w), lh = std::log2(h);
            return std::pow(2.0f, lw + (lh - lw) * m);
        }
        }
    }
    case ScaleMode::ConstantPhysicalSize: return scaleFactor; // no display density on this desktop
    case ScaleMode::ConstantPixelSize:
    default: return scaleFactor;
    }
}

// Overwrites the canvas's own scale factor, so a value set directly on the canvas lasts only until
// the next call here.
void CanvasScaler::Handle() {
    if (node() == nullptr) return;
    Canvas* c = node()->GetComponent<Canvas>();
    if (c == nullptr || !c->isRootCanvas() || c->renderMode() == RenderMode::WorldSpace) return;
    c->SetReferencePixelsPerUnit(referencePixelsPerUnit);
    // A zero, negative or non-finite result is refused by the setter, and the canvas keeps its
    // previous scale.
    c->SetScaleFactor(ComputeScaleFactor(ScreenSize()));
}

void CanvasGroup::Declare(TypeBuilder<CanvasGroup>& t) {
    // Alpha goes through a setter because a change must dirty the graphics below; the other
    // settings are plain fields that can be written without one.
    t.Property("alpha", &CanvasGroup::alpha, &CanvasGroup::SetAlpha)
        .Doc("Opacity multiplied into every graphic below, 0 to 1 (clamped)")
        .Field("interactable", &CanvasGroup::interactable)
        .Doc("Off makes the controls below not interactable")
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Doc("Off: the graphics below take no pointer hits")
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups)
        .Doc("The groups above no longer apply below it (alpha, interactable, hits)");
}

void CanvasGroup::SetAlpha(float a) {
    // Clamping comes before the comparison, so setting 1.5 on a group already at 1 counts as no
    // change and rebuilds nothing.
    a = std::clamp(a, 0.0f, 1.0f);
    if (a == alpha_) return;
    alpha_ = a;
    if (node() != nullptr)
        for (Graphic* g : node()->GetComponentsInChildren<Graphic>()) g->SetVerticesDirty();
}

void GraphicRaycaster::Declare(TypeBuilder<GraphicRaycaster>& t) {
    t.Summary("Hit-tests its canvas for pointers; disabled, the canvas takes no hits")
        .Field("ignoreReversedGraphics", &GraphicRaycaster::ignoreReversedGraphics)
        .Doc("Kept for templates; graphics seen from behind take hits too");
}

} // namespace tb
