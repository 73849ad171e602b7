#pragma once
// Canvases: the roots of interface trees. An overlay canvas covers the screen:
// its rectangle is the screen size divided by its scale factor and one world
// unit is one screen pixel, so world corners are screen positions.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Graphic.h"

namespace tb {

enum class RenderMode : int { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas : public Declared<Canvas> {
public:
    static constexpr const char* TypeName = "Canvas";
    static void Declare(TypeBuilder<Canvas>& t);

    [[nodiscard]] RenderMode renderMode() const noexcept { return renderMode_; }
    void SetRenderMode(RenderMode m);
    [[nodiscard]] float scaleFactor() const noexcept { return scaleFactor_; }
    void SetScaleFactor(float s);
    [[nodiscard]] float referencePixelsPerUnit() const noexcept { return referencePixelsPerUnit_; }
    void SetReferencePixelsPerUnit(float v) noexcept { referencePixelsPerUnit_ = v; }
    [[nodiscard]] int sortingOrder() const noexcept { return sortingOrder_; }
    void SetSortingOrder(int v) noexcept { sortingOrder_ = v; }
    [[nodiscard]] bool overrideSorting() const noexcept { return overrideSorting_; }
    void SetOverrideSorting(bool v) noexcept { overrideSorting_ = v; }
    [[nodiscard]] bool pixelPerfect() const noexcept { return pixelPerfect_; }
    void SetPixelPerfect(bool v) noexcept { pixelPerfect_ = v; }

    [[nodiscard]] bool isRootCanvas() const;
    // Order in which the canvas was enabled: ties of sorting order draw in it.
    [[nodiscard]] int registrationOrder() const noexcept { return order_; }
    [[nodiscard]] Canvas* rootCanvas();
    // Sorting order used for drawing and hits: a nested canvas shares its root's unless it overrides.
    [[nodiscard]] int effectiveSortingOrder();

    // Puts an overlay root canvas's rectangle over the screen.
    void FitToScreen();

    // Runs pending layout and geometry rebuilds of every canvas now.
    static void ForceUpdateCanvases();

    void OnEnable() override;
    void OnDisable() override;

private:
    RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
    float scaleFactor_ = 1;
    float referencePixelsPerUnit_ = 100;
    int sortingOrder_ = 0;
    bool overrideSorting_ = false;
    bool pixelPerfect_ = false;
    friend class UISystem;
    int order_ = 0; // registration order, for canvases with equal sorting
};

enum class ScaleMode : int { ConstantPixelSize = 0, ScaleWithScreenSize = 1, ConstantPhysicalSize = 2 };
enum class ScreenMatchMode : int { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

// Sets the canvas scale factor from the screen size.
class CanvasScaler : public Declared<CanvasScaler> {
public:
    static constexpr const char* TypeName = "CanvasScaler";
    static void Declare(TypeBuilder<CanvasScaler>& t);

    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1;
    Vector2 referenceResolution{800, 600};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0;
    float referencePixelsPerUnit = 100;

    // The scale factor this scaler gives for a screen size.
    [[nodiscard]] float ComputeScaleFactor(Vector2 screen) const;
    void Handle();

    void OnEnable() override { Handle(); }
    void Update() override { Handle(); }
};

// Opacity and interaction of a whole subtree.
class CanvasGroup : public Declared<CanvasGroup>, public ICanvasRaycastFilter {
public:
    static constexpr const char* TypeName = "CanvasGroup";
    static void Declare(TypeBuilder<CanvasGroup>& t);

    [[nodiscard]] float alpha() const noexcept { return alpha_; }
    void SetAlpha(float a);
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    [[nodiscard]] bool IsRaycastLocationValid(Vector2) override { return blocksRaycasts; }

private:
    float alpha_ = 1;
};

// Marks a canvas as hit-testable; a canvas without one is hit-tested too, and
// a disabled raycaster switches hits off for its canvas.
class GraphicRaycaster : public Declared<GraphicRaycaster> {
public:
    static constexpr const char* TypeName = "GraphicRaycaster";
    static void Declare(TypeBuilder<GraphicRaycaster>& t);
    bool ignoreReversedGraphics = true;
};

// The screen size the interface lays out for (the platform's, else 1080 × 1920).
[[nodiscard]] Vector2 ScreenSize();

} // namespace tb
