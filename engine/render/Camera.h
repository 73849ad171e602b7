#pragma once
// Cameras: what the world pass draws from. Enabled cameras draw in order of `depth`
// (then of enabling); each clears, then draws the renderers whose node layer is in its
// culling mask. The interface draws over all cameras.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <vector>

namespace tb {

enum class CameraClearFlags : int { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

class Camera : public Declared<Camera> {
public:
    static constexpr const char* TypeName = "Camera";
    static void Declare(TypeBuilder<Camera>& t);

    bool orthographic = false;
    float orthographicSize = 5;  // half the view's height in world units
    float fieldOfView = 60;      // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    float depth = 0;
    int cullingMask = -1;        // bit n: layer n is drawn
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};

    [[nodiscard]] bool SeesLayer(int layer) const noexcept {
        return layer >= 0 && layer < 32 && ((static_cast<unsigned>(cullingMask) >> layer) & 1u) != 0;
    }
    // Looks down its node's +z axis, y up.
    [[nodiscard]] Matrix4x4 worldToCameraMatrix() const;
    // GL clip space (z in -1..1) for a view of the given width / height.
    [[nodiscard]] Matrix4x4 ProjectionMatrix(float aspect) const;
    // Screen pixels (origin bottom-left, z the world distance along the view) of a world point.
    [[nodiscard]] Vector3 WorldToScreenPoint(Vector3 world, Vector2 screen) const;

    // Enabled cameras in drawing order.
    [[nodiscard]] static std::vector<Camera*> allCameras();
    // The first enabled camera whose node is tagged "MainCamera" by name, else the first one.
    [[nodiscard]] static Camera* main();

    void OnEnable() override;
    void OnDisable() override;

private:
    std::uint64_t order_ = 0;
};

} // namespace tb
