#pragma once
// One frame's draw list, as the renderer hands it to a backend: the camera views,
// then every draw in order (each camera's world draws, then the interface), with the
// interface's vertices for the whole frame in one array.

#include "engine/bundle/Mesh.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawGroup.h"
#include "engine/render/GraphicsBuffer.h"
#include "engine/render/Shader.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tb {

enum class RenderPass : std::uint8_t { World = 0, Interface = 1 };

// Screen pixels, origin at the bottom-left corner.
struct ClipRect {
    float x = 0, y = 0, width = 0, height = 0;
    bool enabled = false;
    friend bool operator==(const ClipRect&, const ClipRect&) = default;
};

// 20 bytes per interface vertex: screen position, UV, colour.
struct InterfaceVertex {
    float x = 0, y = 0;
    float u = 0, v = 0;
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
};
static_assert(sizeof(InterfaceVertex) == 20);

struct DrawCall {
    RenderPass pass = RenderPass::World;
    int camera = -1;                     // index into RenderFrame::cameras; -1 for the interface
    const ShaderInfo* shader = nullptr;  // never null in a built frame
    std::shared_ptr<Material> material;  // null: the shader's defaults (interface graphics without one)
    std::shared_ptr<Texture> texture;    // the main texture ("_MainTex" or the graphic's)
    // Interface draws: ranges of RenderFrame::interfaceVertices / interfaceIndices.
    // World draws: the mesh's sub-mesh (indexStart 0, indexCount its length).
    std::shared_ptr<Mesh> mesh;
    int submesh = 0;
    int vertexStart = 0, vertexCount = 0;
    int indexStart = 0, indexCount = 0;
    int instanceCount = 1;
    int skinned = -1;                    // index into RenderFrame::skinned: this frame's vertices
    Matrix4x4 model;                     // object to world (identity for skinned and interface)
    ClipRect clip;
    int lightmapIndex = -1;
    Vector4 lightmapScaleOffset{1, 1, 0, 0};
    // Instanced draws: the batch's buffer window and property offsets, and the instance slots.
    std::vector<BufferBinding> buffers;
    std::vector<MetadataValue> metadata;
    int visibleStart = 0;                // into RenderFrame::visibleInstances
    float viewDepth = 0;                 // distance along the view, for back-to-front order
    std::int64_t source = 0;             // instance id of the node that asked for the draw
};

struct CameraView {
    std::string name;
    Matrix4x4 worldToCamera;
    Matrix4x4 projection;
    Vector3 position;
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color backgroundColor;
    int cullingMask = -1;
    int firstDraw = 0, drawCount = 0;
};

struct SkinnedGeometry {
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
};

struct FrameLighting {
    bool hasLight = false;
    Vector3 direction{0, 0, 1};  // the way the light shines
    Color color = Color::white();
    float intensity = 1;
    Color ambient{0.2f, 0.2f, 0.2f, 1};
    std::vector<std::shared_ptr<Texture>> lightmaps;
};

struct RenderFrame {
    std::int64_t frame = 0;
    int width = 0, height = 0;
    Color clearColor = Color::black();  // cleared to before the cameras (and with none)
    std::vector<CameraView> cameras;
    std::vector<DrawCall> draws;
    std::vector<InterfaceVertex> interfaceVertices;
    std::vector<std::uint32_t> interfaceIndices;
    std::vector<SkinnedGeometry> skinned;
    std::vector<int> visibleInstances;
    FrameLighting lighting;

    void Clear();
    [[nodiscard]] int CountDraws(RenderPass pass) const;
};

} // namespace tb
