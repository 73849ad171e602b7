#pragma once
// The interface's per-frame work: pending layout and geometry rebuilds,
// colour fades, and the canvases in drawing order for hit testing. Components
// register themselves; the frame loop calls Rebuild before the frame ends.

#include "engine/core/Math.h"

#include <vector>

namespace tb {

class Canvas;
class Graphic;
class ILayoutController;
class Component;
class Node;

class Transform;

// Interface transforms are affine (last row 0 0 0 1): the product skips that row.
[[nodiscard]] Matrix4x4 MulAffine(const Matrix4x4& a, const Matrix4x4& b);
// A node's local matrix, built directly when it has no rotation (the common case).
[[nodiscard]] Matrix4x4 FastLocalMatrix(const Transform& t);

struct GraphicHit {
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
    int depth = 0;
    int sortingOrder = 0;
};

class UISystem {
public:
    // Main-thread registry shared by every canvas of the process.
    [[nodiscard]] static UISystem& Instance();

    void AddCanvas(Canvas& c);
    void RemoveCanvas(Canvas& c);
    void AddGraphic(Graphic& g);
    void RemoveGraphic(Graphic& g);
    void QueueGraphic(Graphic& g);
    void QueueLayout(Component& controller);
    void RemoveLayout(Component& controller);

    // Layout, then geometry; then every canvas takes the screen size.
    void Rebuild();
    // Fades of selectable transitions.
    void StepFades(float scaledDt, float unscaledDt);

    // Every graphic under the screen point that accepts the hit, nearest first
    // (higher sorting order, then later in drawing order).
    void RaycastAll(Vector2 screenPoint, std::vector<GraphicHit>& out);

    [[nodiscard]] const std::vector<Canvas*>& canvases() const noexcept { return canvases_; }
    [[nodiscard]] std::size_t pendingGraphics() const noexcept { return graphicQueue_.size(); }

private:
    std::vector<Canvas*> canvases_;
    std::vector<Graphic*> graphics_; // enabled graphics, for fades
    std::vector<Graphic*> graphicQueue_;
    std::vector<Component*> layoutQueue_;
    std::vector<Graphic*> graphicScratch_;
    std::vector<Component*> layoutScratch_;
    int canvasCounter_ = 0;
    bool rebuilding_ = false;
};

} // namespace tb
