/*
 * Builds view and projection matrices from a camera's transform and fields, and tracks which
 * cameras are enabled. WorldToScreenPoint chains both matrices to get pixels. OnEnable and
 * OnDisable maintain a process-wide list of raw pointers, which allCameras copies and sorts and
 * main searches. In the matrices the first index is the column and the second the row.
 */
#include "engine/render/Camera.h"

#include "engine/core/Node.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tb {

namespace {
std::vector<Camera*>& Enabled() {
    // A function-local static is built on first use, so it exists even if a camera is enabled
    // during static initialisation.
    static std::vector<Camera*> cameras;
    return cameras;
}
std::uint64_t g_nextOrder = 0;
} // namespace

void Camera::Declare(TypeBuilder<Camera>& t) {
    t.Field("orthographic", &Camera::orthographic)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Doc("Nearest distance drawn, in world units (default 0.3)")
        .Field("farClipPlane", &Camera::farClipPlane)
        .Doc("Farthest distance drawn, in world units (default 1000)")
        .Field("depth", &Camera::depth)
        .Doc("Drawing order among cameras, lower first")
        .Field("cullingMask", &Camera::cullingMask)
        .Doc("Layers it draws, bit n for layer n (-1: all)")
        .Field("clearFlags", &Camera::clearFlags)
        .Doc("What it clears first: 1 skybox (as solid colour), 2 solid colour, 3 depth only, 4 nothing")
        .Field("backgroundColor", &Camera::backgroundColor)
        .Doc("Colour the skybox and solid colour clears fill with");
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    // Unit scale is used so that the node's own scale does not stretch the view.
    Matrix4x4 view = Matrix4x4::TRS(t.position(), t.rotation(), Vector3::one()).inverse();
    // The scene looks along +z; GL's view space along -z.
    for (int c = 0; c < 4; ++c) view.m[c][2] = -view.m[c][2];
    return view;
}

Matrix4x4 Camera::ProjectionMatrix(float aspect) const {
    Matrix4x4 p;
    const float n = nearClipPlane, f = farClipPlane;
    if (orthographic) {
        const float h = orthographicSize, w = orthographicSize * aspect;
        p.m[0][0] = 1 / w;
        p.m[1][1] = 1 / h;
        // These two terms map the near plane to -1 and the far plane to 1. With n = 1 and f = 3
        // they are -1 and -2, so view z -1 gives -1 and -3 gives 1.
        p.m[2][2] = -2 / (f - n);
        p.m[3][2] = -(f + n) / (f - n);
        return p;
    }
    // The field of view is the full vertical angle in degrees; dividing by 360 halves it and
    // converts to radians. 60 degrees gives tan 30, so cot is about 1.73.
    const float cot = 1.0f / std::tan(fieldOfView * std::numbers::pi_v<float> / 360.0f);
    p.m[0][0] = cot / aspect;
    p.m[1][1] = cot;
    p.m[2][2] = -(f + n) / (f - n);
    // Unlike the orthographic case, w becomes -z here, so dividing by it shrinks distant things.
    p.m[2][3] = -1;
    p.m[3][2] = -2 * f * n / (f - n);
    p.m[3][3] = 0;
    return p;
}

Vector3 Camera::WorldToScreenPoint(Vector3 world, Vector2 screen) const {
    const Matrix4x4 view = worldToCameraMatrix();
    const Matrix4x4 proj = ProjectionMatrix(screen.y > 0 ? screen.x / screen.y : 1);
    const Vector3 v = view.MultiplyPoint(world);
    const float x = proj.m[0][0] * v.x + proj.m[1][0] * v.y + proj.m[2][0] * v.z + proj.m[3][0];
    const float y = proj.m[0][1] * v.x + proj.m[1][1] * v.y + proj.m[2][1] * v.z + proj.m[3][1];
    const float w = proj.m[0][3] * v.x + proj.m[1][3] * v.y + proj.m[2][3] * v.z + proj.m[3][3];
    // A perspective point level with the camera has no projection, and this avoids dividing by
    // zero.
    if (w == 0) return {0, 0, -v.z};
    // Maps -1..1 to 0..screen, so x = 0 on a 1080 wide screen is 540. The third value is the
    // distance ahead, negative behind the camera.
    return {(x / w * 0.5f + 0.5f) * screen.x, (y / w * 0.5f + 0.5f) * screen.y, -v.z};
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out = Enabled();
    // Equal depths fall back to enabling order, which keeps the result stable between calls.
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) {
        return a->depth != b->depth ? a->depth < b->depth : a->order_ < b->order_;
    });
    return out;
}

Camera* Camera::main() {
    const auto cams = allCameras();
    // The first match in drawing order wins; without one, the lowest camera stands in.
    for (Camera* c : cams)
        if (c->node()->name() == "MainCamera" || c->node()->name() == "Main Camera") return c;
    return cams.empty() ? nullptr : cams.front();
}

void Camera::OnEnable() {
    // A fresh number on every enable puts a re-enabled camera after others of equal depth.
    order_ = ++g_nextOrder;
    Enabled().push_back(this);
}

void Camera::OnDisable() { std::erase(Enabled(), this); }

} // namespace tb
