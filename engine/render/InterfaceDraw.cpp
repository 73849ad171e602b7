/*
 * Turns the active screen canvases into interface vertices, indices and draw calls appended to the
 * frame. AppendInterfaceDraws picks and sorts the canvases, Inherited works out the alpha and clip
 * a nested one starts with, and Walk::Visit then goes down its nodes depth first, passing matrix,
 * clip and alpha by value or const reference so siblings do not affect each other. Emit writes one
 * graphic and joins it to the last draw call when their state matches. Draw order is therefore the
 * order of the walk, and later graphics cover earlier ones.
 */
#include "engine/render/InterfaceDraw.h"

#include "engine/core/Node.h"
#include "engine/log/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

#include <algorithm>
#include <cmath>

namespace tb {

namespace {

// Rounds to nearest: 0.5 gives 127.5 + 0.5, stored as 128.
std::uint8_t ToByte(float v) noexcept { return std::uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// `r` holds two corners (x0, y0, x1, y1), while ClipRect holds a corner and a size. A clip of {0,
// 0, 100, 50} cut by (60, 10, 160, 90) gives {60, 10, 40, 40}. Rectangles that do not meet give a
// zero size but stay enabled, which Emit takes as nothing to draw, not as no clipping.
ClipRect Intersect(const ClipRect& a, Vector4 r) {
    float x0 = r.x, y0 = r.y, x1 = r.z, y1 = r.w;
    if (a.enabled) {
        x0 = std::max(x0, a.x);
        y0 = std::max(y0, a.y);
        x1 = std::min(x1, a.x + a.width);
        y1 = std::min(y1, a.y + a.height);
    }
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0), true};
}

// State for the walk over all canvases of one frame. The component types are looked up once here
// because Visit tests every enabled component against them.
struct Walk {
    RenderFrame& frame;
    const ShaderInfo& defaultShader;
    const ComponentType& canvasType = TypeOf<Canvas>();
    const ComponentType& graphicType = TypeOf<Graphic>();
    const ComponentType& groupType = TypeOf<CanvasGroup>();
    const ComponentType& maskType = TypeOf<RectMask2D>();
    const ComponentType& fullMaskType = TypeOf<Mask>();

    // Falls back to the default shader both for no material and for a shader name the registry
    // does not know.
    const ShaderInfo& ShaderOf(const Material* m) {
        if (m == nullptr) return defaultShader;
        if (const ShaderInfo* s = ShaderRegistry::Instance().Find(m->Shader())) return *s;
        return defaultShader;
    }

    // Appends one graphic, or leaves the frame as it was if nothing of it would show. The cheap
    // tests on alpha and clip run before any vertex is written.
    void Emit(Graphic& g, const Matrix4x4& world, const ClipRect& clip, float alpha, std::int64_t source) {
        const UIMesh& mesh = g.mesh();
        if (mesh.vertices.empty() || mesh.indices.empty()) return;
        Color mul = g.tintColor();
        mul.a *= alpha;
        if (mul.a <= 0) return;
        if (clip.enabled && (clip.width <= 0 || clip.height <= 0)) return;

        auto& verts = frame.interfaceVertices;
        // Vertices go straight into the frame's array; `base` is where this graphic starts, and
        // also the size to return to if it is dropped.
        const std::size_t base = verts.size();
        verts.resize(base + mesh.vertices.size());
        float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
        bool visible = false;
        const bool bounds = clip.enabled;
        // The first index of `m` is the column, so m[3] is the translation. Only x and y are
        // computed, with no divide by w, so the matrix must be affine.
        const float m00 = world.m[0][0], m01 = world.m[0][1], m10 = world.m[1][0], m11 = world.m[1][1];
        const float m20 = world.m[2][0], m21 = world.m[2][1], m30 = world.m[3][0], m31 = world.m[3][1];
        // Graphics mostly give every vertex one colour: convert each colour once.
        Color lastIn{-1, -1, -1, -1};
        std::uint8_t rgba[4] = {0, 0, 0, 0};
        for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
            const UIVertex& v = mesh.vertices[i];
            InterfaceVertex& o = verts[base + i];
            o.x = m00 * v.position.x + m10 * v.position.y + m20 * v.position.z + m30;
            o.y = m01 * v.position.x + m11 * v.position.y + m21 * v.position.z + m31;
            o.u = v.uv0.x;
            o.v = v.uv0.y;
            if (v.color.r != lastIn.r || v.color.g != lastIn.g || v.color.b != lastIn.b || v.color.a != lastIn.a) {
                lastIn = v.color;
                rgba[0] = ToByte(v.color.r * mul.r);
                rgba[1] = ToByte(v.color.g * mul.g);
                rgba[2] = ToByte(v.color.b * mul.b);
                rgba[3] = ToByte(v.color.a * mul.a);
                // Tested after rounding to a byte: a graphic counts as visible once one of its
                // colours has an alpha of at least 1/255.
                visible |= rgba[3] != 0;
            }
            o.r = rgba[0];
            o.g = rgba[1];
            o.b = rgba[2];
            o.a = rgba[3];
            if (bounds) {
                x0 = std::min(x0, o.x);
                y0 = std::min(y0, o.y);
                x1 = std::max(x1, o.x);
                y1 = std::max(y1, o.y);
            }
        }
        // Touching edges count as outside: with a clip from x 0 to 100, a graphic starting at
        // exactly 100 is dropped.
        const bool outside = clip.enabled && (x1 <= clip.x || y1 <= clip.y || x0 >= clip.x + clip.width || y0 >= clip.y + clip.height);
        if (!visible || outside) {
            // This has to happen before any index is appended, since indices refer to the vertices
            // removed here.
            verts.resize(base);
            return;
        }

        std::shared_ptr<Texture> texture = g.mainTexture();
        if (texture && IsNullAsset(texture.get())) texture.reset();
        const std::shared_ptr<Material>& material = g.material();
        const Material* mat = material && !IsNullAsset(material.get()) ? material.get() : nullptr;
        const ShaderInfo& shader = ShaderOf(mat);

        auto& indices = frame.interfaceIndices;
        const std::size_t indexBase = indices.size();
        indices.resize(indexBase + mesh.indices.size());
        // Mesh indices start at 0 for each graphic; adding `base` makes them refer to the frame's
        // whole array, so index 2 with base 40 becomes 42. Merged graphics need this, as they
        // share one draw.
        for (std::size_t i = 0; i < mesh.indices.size(); ++i)
            indices[indexBase + i] = std::uint32_t(base) + std::uint32_t(mesh.indices[i]);

        if (!frame.draws.empty()) {
            DrawCall& last = frame.draws.back();
            // Only the last draw is compared, since joining an earlier one would change what
            // covers what. Vertices and indices were appended right behind that draw's own, so
            // raising its counts is enough. The merged draw keeps the `source` of its first
            // graphic.
            if (last.pass == RenderPass::Interface && last.material.get() == mat && last.texture == texture &&
                last.clip == clip && last.shader == &shader) {
                last.vertexCount += int(mesh.vertices.size());
                last.indexCount += int(mesh.indices.size());
                return;
            }
        }
        DrawCall d;
        d.pass = RenderPass::Interface;
        d.shader = &shader;
        // A null asset is stored as no material, which lets the merge test above compare with
        // `mat` directly.
        if (mat != nullptr) d.material = material;
        d.texture = std::move(texture);
        d.vertexStart = int(base);
        d.vertexCount = int(mesh.vertices.size());
        d.indexStart = int(indexBase);
        d.indexCount = int(mesh.indices.size());
        d.clip = clip;
        d.source = source;
        frame.draws.push_back(std::move(d));
    }

    // Draws a node before its children, so children cover their parent. `layerRoot` is true only
    // for the canvas the walk started from, which must not be skipped as a nested one.
    void Visit(Node& n, const Matrix4x4& parentWorld, ClipRect clip, float alpha, bool layerRoot) {
        if (!n.activeInHierarchy()) return;
        const Matrix4x4 world = MulAffine(parentWorld, FastLocalMatrix(n.transform()));
        // A mask narrows `childClip` only: the node's own graphics still draw with the clip from
        // above.
        ClipRect childClip = clip;
        bool drawGraphics = true;
        // One pass over the components; graphics draw after the node's groups and masks apply.
        Graphic* graphics[4];
        int graphicCount = 0;
        for (const auto& owned : n.components()) {
            Component* c = owned.get();
            if (!c->isActiveAndEnabled()) continue;
            const ComponentType& type = c->GetType();
            if (type.IsA(graphicType)) {
                if (graphicCount < 4) graphics[graphicCount] = static_cast<Graphic*>(c);
                ++graphicCount;
            } else if (type.IsA(canvasType)) {
                if (!layerRoot && static_cast<Canvas*>(c)->overrideSorting()) return; // drawn as its own canvas
            } else if (type.IsA(groupType)) {
                const auto* group = static_cast<CanvasGroup*>(c);
                // Groups of 0.5 and then 0.8 give 0.4; if the inner one ignores its parents, the
                // result is 0.8.
                alpha = group->ignoreParentGroups ? group->alpha() : alpha * group->alpha();
            } else if (type.IsA(maskType)) {
                childClip = Intersect(childClip, static_cast<RectMask2D*>(c)->ScreenRect());
                if (type.IsA(fullMaskType) && !static_cast<Mask*>(c)->showMaskGraphic) drawGraphics = false;
            }
        }
        if (drawGraphics && graphicCount <= 4) {
            for (int i = 0; i < graphicCount; ++i) Emit(*graphics[i], world, clip, alpha, n.GetInstanceID());
        } else if (drawGraphics) {
            // More graphics than the array holds: the count went on but the pointers were not
            // kept, so the components are scanned again.
            for (const auto& owned : n.components())
                if (owned->isActiveAndEnabled() && owned->GetType().IsA(graphicType))
                    Emit(*static_cast<Graphic*>(owned.get()), world, clip, alpha, n.GetInstanceID());
        }
        for (int i = 0; i < n.childCount(); ++i) Visit(*n.GetChild(i), world, childClip, alpha, false);
    }
};

// Alpha and clip that a nested canvas takes from the nodes above it.
void Inherited(Node& top, float& alpha, ClipRect& clip) {
    alpha = 1;
    clip = {};
    std::vector<Node*> chain;
    // Starts at the parent because Visit applies the top node's own groups and masks. Going up
    // gives the nearest node first, so the list is read backwards, from the root down; a group
    // that ignores its parents then discards only what lies above it.
    for (Node* n = top.parent(); n != nullptr; n = n->parent()) chain.push_back(n);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        for (CanvasGroup* g : (*it)->GetComponents<CanvasGroup>())
            if (g->isActiveAndEnabled()) alpha = g->ignoreParentGroups ? g->alpha() : alpha * g->alpha();
        for (RectMask2D* m : (*it)->GetComponents<RectMask2D>())
            if (m->isActiveAndEnabled()) clip = Intersect(clip, m->ScreenRect());
    }
}

} // namespace

void AppendInterfaceDraws(RenderFrame& frame, const ShaderInfo& defaultShader) {
    std::vector<Canvas*> layers;
    for (Canvas* c : UISystem::Instance().canvases()) {
        if (!c->isActiveAndEnabled() || c->renderMode() == RenderMode::WorldSpace) continue;
        // A nested canvas without its own sorting is left out here, as the walk of the canvas
        // above draws it.
        if (c->isRootCanvas() || c->overrideSorting()) layers.push_back(c);
    }
    std::stable_sort(layers.begin(), layers.end(), [](Canvas* a, Canvas* b) {
        const int sa = a->effectiveSortingOrder(), sb = b->effectiveSortingOrder();
        return sa != sb ? sa < sb : a->registrationOrder() < b->registrationOrder();
    });
    Walk walk{frame, defaultShader};
    for (Canvas* layer : layers) {
        Node& top = *layer->node();
        // Only the parent's matrix, since Visit multiplies in the top node's local one.
        const Matrix4x4 parentWorld =
            top.parent() != nullptr ? top.parent()->transform().localToWorldMatrix() : Matrix4x4::identity();
        float alpha = 1;
        ClipRect clip;
        if (top.parent() != nullptr) Inherited(top, alpha, clip);
        walk.Visit(top, parentWorld, clip, alpha, true);
    }
}

} // namespace tb
