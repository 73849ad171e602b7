/*
 * Keeps each graphic's mesh, colour, tint and hit rules, and tells UISystem when something must be
 * rebuilt. A change marks the graphic dirty and queues it; Rebuild later fills a shared
 * VertexHelper through OnPopulateMesh and copies the result into the graphic's own mesh. Cross
 * fades change only the tint, which renderColor combines with the colour and the alpha of canvas
 * groups. Hit filters and group alpha are both found by walking from the node up to its root.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Node.h"
#include "engine/log/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UISystem.h"

#include <algorithm>
#include <cmath>

namespace tb {

void VertexHelper::AddUIVertexQuad(const std::array<UIVertex, 4>& quad) {
    // Taken before the corners are added. With 4 vertices present, the triangles are 4, 5, 6 and
    // 6, 7, 4, which share one diagonal.
    const int start = currentVertCount();
    for (const auto& v : quad) verts_.push_back(v);
    AddTriangle(start, start + 1, start + 2);
    AddTriangle(start + 2, start + 3, start);
}

void VertexHelper::FillMesh(UIMesh& mesh) const {
    mesh.vertices = verts_;
    mesh.indices = indices_;
}

void Graphic::Declare(TypeBuilder<Graphic>& t) {
    t.Property("color", &Graphic::color, &Graphic::SetColor)
        .Doc("Its colour, drawn times the state tint and the canvas groups' alpha")
        .Property("alpha", &Graphic::alpha, &Graphic::SetAlpha)
        .Doc("The alpha of its colour, 0 to 1")
        .Property("raycastTarget", &Graphic::raycastTarget, &Graphic::SetRaycastTarget)
        .Doc("Takes pointer hits (off: presses go to what lies below)")
        .Property("raycastPadding", &Graphic::raycastPadding, &Graphic::SetRaycastPadding)
        .Doc("Inset of its hit area (left, bottom, right, top); negative widens it")
        .ReadOnly("depth", &Graphic::depth)
        .Doc("Drawing-order index in its root canvas, higher on top; set by hit tests (-1 before)");
}

RectTransform* Graphic::rectTransform() const {
    // Null when the node has a plain transform; UpdateGeometry then leaves the mesh empty.
    return node() != nullptr ? dynamic_cast<RectTransform*>(&node()->transform()) : nullptr;
}

Canvas* Graphic::canvas() const {
    // Walks the components in place: graphics ask for their canvas on every rebuild.
    for (Node* n = node(); n != nullptr; n = n->parent())
        for (const auto& component : n->components())
            if (auto* c = dynamic_cast<Canvas*>(component.get()); c && c->isActiveAndEnabled()) return c;
    return nullptr;
}

void Graphic::SetColor(Color c) {
    if (c == color_) return;
    color_ = c;
    SetVerticesDirty();
}

void Graphic::SetAllDirty() {
    SetLayoutDirty();
    SetVerticesDirty();
    SetMaterialDirty();
}

// The flag is set even while the graphic is disabled, but only an active one is queued. OnEnable
// marks everything dirty again, which queues it then.
void Graphic::SetVerticesDirty() {
    verticesDirty_ = true;
    if (isActiveAndEnabled()) UISystem::Instance().QueueGraphic(*this);
}

void Graphic::SetLayoutDirty() {
    if (node() == nullptr || !isActiveAndEnabled()) return;
    // The node's own list, walked in place: enabling a graphic allocates nothing.
    for (const auto& c : node()->components())
        if (dynamic_cast<ILayoutController*>(c.get()) != nullptr && c->isActiveAndEnabled())
            UISystem::Instance().QueueLayout(*c);
}

void Graphic::Rebuild() {
    ++rebuildCount_;
    // Cleared before the geometry is built, so a change made during the build marks the graphic
    // dirty again instead of being lost.
    verticesDirty_ = false;
    UpdateGeometry();
}

void Graphic::UpdateGeometry() {
    // One helper for every rebuild (they run one at a time): its storage is kept.
    static VertexHelper vh;
    vh.Clear();
    if (rectTransform() != nullptr) OnPopulateMesh(vh);
    vh.FillMesh(mesh_);
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    const Rect r = rectTransform()->rect();
    const Color c = color_;
    vh.AddUIVertexQuad({UIVertex{{r.xMin(), r.yMin(), 0}, c, {0, 0}}, UIVertex{{r.xMin(), r.yMax(), 0}, c, {0, 1}},
                        UIVertex{{r.xMax(), r.yMax(), 0}, c, {1, 1}}, UIVertex{{r.xMax(), r.yMin(), 0}, c, {1, 0}}});
}

// Checks the filters only, not the graphic's own rectangle. One active filter that refuses is
// enough to reject the hit.
bool Graphic::Raycast(Vector2 screenPoint) {
    if (!isActiveAndEnabled()) return false;
    bool ignoreParentGroups = false;
    for (Node* n = node(); n != nullptr; n = n->parent()) {
        bool stop = false;
        for (const auto& owned : n->components()) {
            Component* c = owned.get();
            // A canvas with its own sorting ends the walk, but only after the remaining filters on
            // its node have been asked.
            if (auto* cv = dynamic_cast<Canvas*>(c); cv != nullptr && cv->isActiveAndEnabled() && cv->overrideSorting())
                stop = true;
            auto* filter = dynamic_cast<ICanvasRaycastFilter*>(c);
            if (filter == nullptr || !c->isActiveAndEnabled()) continue;
            if (auto* group = dynamic_cast<CanvasGroup*>(c)) {
                if (ignoreParentGroups) continue;
                // This group is still asked below; groups met after it are skipped, while filters
                // of other kinds keep their say.
                if (group->ignoreParentGroups) ignoreParentGroups = true;
            }
            if (!filter->IsRaycastLocationValid(screenPoint)) return false;
        }
        if (stop) break;
    }
    return true;
}

// Starts from the present tint, so a fade that interrupts another doesn't jump.
void Graphic::CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha) {
    if (!useAlpha) target.a = tint_.a;
    tintStart_ = tint_;
    tintTarget_ = target;
    fadeIgnoreTimeScale_ = ignoreTimeScale;
    // Nothing to fade, or no registration: the target applies at once. A duration of zero also
    // never reaches the division in StepCrossFade.
    if (duration <= 0 || tint_ == target || !registered_) {
        tint_ = target;
        fadeDuration_ = 0;
        fadeElapsed_ = 0;
        SetVerticesDirty();
        return;
    }
    fadeDuration_ = duration;
    fadeElapsed_ = 0;
}

// Keeps the present red, green and blue, so a colour fade still running stops where it is.
void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    Color target = tint_;
    target.a = alpha;
    CrossFadeColor(target, duration, ignoreTimeScale, true);
}

void Graphic::StepCrossFade(float scaledDt, float unscaledDt) {
    if (!crossFading()) return;
    fadeElapsed_ += fadeIgnoreTimeScale_ ? unscaledDt : scaledDt;
    // A fade of 0.2 seconds that has run for 0.05 gives 0.25; the cap keeps a long frame from
    // overshooting.
    const float t = std::min(1.0f, fadeElapsed_ / fadeDuration_);
    tint_ = Color::Lerp(tintStart_, tintTarget_, t);
    if (t >= 1.0f) {
        // Sets the exact target, free of rounding from the blend, and the zero duration ends the
        // fade.
        tint_ = tintTarget_;
        fadeDuration_ = 0;
    }
    SetVerticesDirty();
}

float Graphic::GetInheritedAlpha() const {
    float a = 1;
    for (Node* n = node(); n != nullptr; n = n->parent())
        for (CanvasGroup* g : n->GetComponents<CanvasGroup>()) {
            if (!g->isActiveAndEnabled()) continue;
            a *= g->alpha();
            // The group's own alpha is already counted. Groups of 0.5 and 0.5 give 0.25, but 0.5
            // if the nearer one ignores its parents.
            if (g->ignoreParentGroups) return a;
        }
    return a;
}

Color Graphic::renderColor() const {
    Color c = color_ * tint_;
    c.a *= GetInheritedAlpha();
    return c;
}

Vector2 Graphic::PixelAdjustPoint(Vector2 point) const {
    Canvas* c = canvas();
    // World-space units aren't screen pixels, so rounding there would visibly move the point.
    if (c == nullptr || !c->pixelPerfect() || c->renderMode() == RenderMode::WorldSpace) return point;
    // Round in screen pixels, then back into local space.
    const Matrix4x4 m = transform().localToWorldMatrix();
    const Vector3 world = m.MultiplyPoint({point.x, point.y, 0});
    const Vector3 snapped{std::round(world.x), std::round(world.y), world.z};
    const Vector3 local = m.inverse().MultiplyPoint(snapped);
    return {local.x, local.y};
}

void Graphic::Awake() {
    if (node() != nullptr) EnsureRectTransform(*node());
}

// Marking everything dirty also picks up changes made while disabled, which were flagged but not
// queued.
void Graphic::OnEnable() {
    UISystem::Instance().AddGraphic(*this);
    SetAllDirty();
}

void Graphic::OnDisable() { UISystem::Instance().RemoveGraphic(*this); }

void Graphic::OnDestroy() { UISystem::Instance().RemoveGraphic(*this); }

} // namespace tb
