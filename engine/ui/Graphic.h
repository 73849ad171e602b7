#pragma once
// Graphics: interface components that build their own vertices. Changing what
// a graphic shows marks its vertices (and, for a new size, its layout) dirty;
// the interface rebuilds every dirty graphic once before the frame ends.

#include "engine/bundle/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"

#include <array>
#include <memory>
#include <vector>

namespace tb {

class Canvas;

struct UIVertex {
    Vector3 position;
    Color color = Color::white();
    Vector2 uv0;
};

struct UIMesh {
    std::vector<UIVertex> vertices;
    std::vector<int> indices; // triangles
};

// Collects the vertices a graphic emits while it rebuilds.
class VertexHelper {
public:
    void Clear() noexcept { verts_.clear(); indices_.clear(); }
    [[nodiscard]] int currentVertCount() const noexcept { return static_cast<int>(verts_.size()); }
    [[nodiscard]] int currentIndexCount() const noexcept { return static_cast<int>(indices_.size()); }
    void AddVert(const UIVertex& v) { verts_.push_back(v); }
    void AddVert(Vector3 position, Color color, Vector2 uv) { verts_.push_back({position, color, uv}); }
    void AddTriangle(int a, int b, int c) { indices_.insert(indices_.end(), {a, b, c}); }
    // Four corners in order (clockwise or anticlockwise): two triangles.
    void AddUIVertexQuad(const std::array<UIVertex, 4>& quad);
    [[nodiscard]] const UIVertex& GetVert(int i) const { return verts_.at(static_cast<std::size_t>(i)); }
    void SetVert(int i, const UIVertex& v) { verts_.at(static_cast<std::size_t>(i)) = v; }
    void FillMesh(UIMesh& mesh) const;
    [[nodiscard]] const std::vector<UIVertex>& vertices() const noexcept { return verts_; }

private:
    std::vector<UIVertex> verts_;
    std::vector<int> indices_;
};

// Components that can veto a pointer hit on their node (and the nodes below it).
class ICanvasRaycastFilter {
public:
    virtual ~ICanvasRaycastFilter() = default;
    [[nodiscard]] virtual bool IsRaycastLocationValid(Vector2 screenPoint) = 0;
};

// Components that report a size for content-size fitting.
class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    [[nodiscard]] virtual float minWidth() { return 0; }
    [[nodiscard]] virtual float minHeight() { return 0; }
    [[nodiscard]] virtual float preferredWidth() = 0;
    [[nodiscard]] virtual float preferredHeight() = 0;
};

// Components that set rectangle sizes when the layout is rebuilt.
class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
};

class Graphic : public Declared<Graphic> {
public:
    static constexpr const char* TypeName = "Graphic";
    static void Declare(TypeBuilder<Graphic>& t);

    [[nodiscard]] Color color() const noexcept { return color_; }
    virtual void SetColor(Color c);
    [[nodiscard]] float alpha() const noexcept { return color_.a; }
    void SetAlpha(float a) { SetColor({color_.r, color_.g, color_.b, a}); }
    [[nodiscard]] bool raycastTarget() const noexcept { return raycastTarget_; }
    void SetRaycastTarget(bool v) noexcept { raycastTarget_ = v; }
    // Extra margin (left, bottom, right, top) subtracted from the hit area.
    [[nodiscard]] Vector4 raycastPadding() const noexcept { return raycastPadding_; }
    void SetRaycastPadding(Vector4 v) noexcept { raycastPadding_ = v; }

    [[nodiscard]] RectTransform* rectTransform() const;
    // The nearest enabled canvas above (or on) this node.
    [[nodiscard]] Canvas* canvas() const;
    // Position in the drawing order of its canvas after the last rebuild; -1 when not drawn.
    [[nodiscard]] int depth() const noexcept { return depth_; }
    void SetDepth(int d) noexcept { depth_ = d; }

    virtual void SetAllDirty();
    virtual void SetVerticesDirty();
    virtual void SetLayoutDirty();
    virtual void SetMaterialDirty() {}

    // What the renderer draws this graphic with: its material (null: the interface's
    // default shader) and its main texture (null: white).
    [[nodiscard]] const std::shared_ptr<Material>& material() const noexcept { return material_; }
    void SetMaterial(std::shared_ptr<Material> material) {
        material_ = std::move(material);
        SetMaterialDirty();
    }
    [[nodiscard]] virtual std::shared_ptr<Texture> mainTexture() const {
        return material_ ? material_->GetTexture("_MainTex") : nullptr;
    }
    [[nodiscard]] bool verticesDirty() const noexcept { return verticesDirty_; }

    // Builds the geometry now (the interface calls it for dirty graphics).
    virtual void Rebuild();
    [[nodiscard]] const UIMesh& mesh() const noexcept { return mesh_; }
    [[nodiscard]] int rebuildCount() const noexcept { return rebuildCount_; }

    // A hit at the screen point is accepted by this graphic and the filters
    // (canvas groups and the like) of its node and its ancestors.
    [[nodiscard]] virtual bool Raycast(Vector2 screenPoint);

    // The tint drawn over `color` by selectable transitions, fading over `duration` seconds.
    void CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha);
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    [[nodiscard]] Color tintColor() const noexcept { return tint_; }
    [[nodiscard]] Color tintTarget() const noexcept { return tintTarget_; }
    // Advances a running cross fade; the interface calls it every frame.
    void StepCrossFade(float scaledDt, float unscaledDt);
    [[nodiscard]] bool crossFading() const noexcept { return fadeDuration_ > 0 && fadeElapsed_ < fadeDuration_; }

    // Product of the alphas of the canvas groups above (stopping at one that ignores its parents).
    [[nodiscard]] float GetInheritedAlpha() const;
    // color × tint × inherited alpha: what the renderer draws.
    [[nodiscard]] Color renderColor() const;

    // Snaps a point to whole pixels when the canvas is pixel perfect.
    [[nodiscard]] Vector2 PixelAdjustPoint(Vector2 point) const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    // Fills the vertex helper with this graphic's geometry; the default is one
    // quad over the rectangle in the graphic's colour.
    virtual void OnPopulateMesh(VertexHelper& vh);
    virtual void UpdateGeometry();

    Color color_ = Color::white();
    std::shared_ptr<Material> material_;
    bool raycastTarget_ = true;
    Vector4 raycastPadding_{};

private:
    friend class UISystem;
    friend struct GraphicDepthAccess;
    UIMesh mesh_;
    int depth_ = -1;
    int rebuildCount_ = 0;
    bool verticesDirty_ = false;
    bool queued_ = false;
    bool registered_ = false;
    std::size_t slot_ = 0;
    Color tint_ = Color::white();
    Color tintStart_ = Color::white();
    Color tintTarget_ = Color::white();
    float fadeDuration_ = 0;
    float fadeElapsed_ = 0;
    bool fadeIgnoreTimeScale_ = true;
};

} // namespace tb
