#pragma once
// Instanced draw groups. A group holds registered meshes and materials and batches
// (a graphics buffer with per-instance data, the byte offset of each shader property
// in it, and an optional window size). Every frame, for every camera, the renderer
// calls the group's culling callback, which answers with draw commands: each draws
// `visibleCount` instances of one mesh with one material from one batch.
//
// Per-instance property values carry kPerInstanceBit: the property is an array in the
// batch's window starting at the low bits' byte offset (instance i at offset + i × size);
// without the bit, the value is the byte offset of one value shared by all instances.

#include "engine/bundle/Mesh.h"
#include "engine/render/GraphicsBuffer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tb {

inline constexpr std::uint32_t kPerInstanceBit = 0x80000000u;

struct MetadataValue {
    std::string name;     // the shader property ("_ObjectToWorld", "_BaseColor", ...)
    std::uint32_t value;  // byte offset in the window, with kPerInstanceBit for arrays
};

using BatchID = std::uint32_t;
using MeshID = std::uint32_t;
using MaterialID = std::uint32_t;
inline constexpr std::uint32_t kInvalidID = 0;

struct DrawFilterSettings {
    std::uint32_t renderingLayerMask = 1;
    int layer = 0;
    bool castShadows = false;
    bool receiveShadows = true;
    bool staticShadowCaster = false;
    bool allDepthSorted = false;
};

struct DrawRange {
    int drawCommandsBegin = 0;
    int drawCommandsCount = 0;
    DrawFilterSettings filter;
};

struct DrawCommand {
    BatchID batch = kInvalidID;
    MaterialID material = kInvalidID;
    MeshID mesh = kInvalidID;
    int submesh = 0;
    int visibleOffset = 0;  // first entry of `visibleInstances` this command draws
    int visibleCount = 0;
    std::uint32_t splitVisibilityMask = 0xff;
    std::uint32_t flags = 0;
    int sortingPosition = 0;
};

// What a culling callback writes; cleared before each call.
struct DrawCommandOutput {
    std::vector<DrawRange> ranges;
    std::vector<DrawCommand> commands;
    std::vector<int> visibleInstances;  // instance slots within the batch window
};

struct CullingContext {
    Matrix4x4 worldToCamera;
    Matrix4x4 projection;
    int cullingMask = -1;
    int cameraIndex = 0;
};

class DrawGroup {
public:
    using CullingCallback = std::function<void(const CullingContext&, DrawCommandOutput&)>;

    explicit DrawGroup(CullingCallback onPerformCulling);
    ~DrawGroup();
    DrawGroup(const DrawGroup&) = delete;
    DrawGroup& operator=(const DrawGroup&) = delete;

    [[nodiscard]] MeshID RegisterMesh(std::shared_ptr<Mesh> mesh);
    void UnregisterMesh(MeshID id);
    [[nodiscard]] MaterialID RegisterMaterial(std::shared_ptr<Material> material);
    void UnregisterMaterial(MaterialID id);
    // windowSize 0: the whole buffer from `offset` is one window (storage buffers);
    // otherwise the batch reads `windowSize` bytes from `offset` (constant buffers).
    [[nodiscard]] BatchID AddBatch(std::vector<MetadataValue> metadata, std::shared_ptr<GraphicsBuffer> buffer,
                                   std::uint32_t offset = 0, std::uint32_t windowSize = 0);
    void RemoveBatch(BatchID id);
    void SetGlobalBounds(Bounds bounds) noexcept { bounds_ = bounds; }
    [[nodiscard]] Bounds globalBounds() const noexcept { return bounds_; }

    struct Batch {
        std::vector<MetadataValue> metadata;
        std::shared_ptr<GraphicsBuffer> buffer;
        std::uint32_t offset = 0;
        std::uint32_t windowSize = 0;
    };
    [[nodiscard]] const Batch* FindBatch(BatchID id) const;
    [[nodiscard]] std::shared_ptr<Mesh> FindMesh(MeshID id) const;
    [[nodiscard]] std::shared_ptr<Material> FindMaterial(MaterialID id) const;
    [[nodiscard]] std::size_t batchCount() const noexcept;

    // Calls the culling callback (the renderer does, once per camera and frame).
    void PerformCulling(const CullingContext& context, DrawCommandOutput& out) const;

    // Live groups in order of creation.
    [[nodiscard]] static const std::vector<DrawGroup*>& all();

private:
    CullingCallback cull_;
    Bounds bounds_{};
    std::vector<std::pair<MeshID, std::shared_ptr<Mesh>>> meshes_;
    std::vector<std::pair<MaterialID, std::shared_ptr<Material>>> materials_;
    std::vector<std::pair<BatchID, Batch>> batches_;
    std::uint32_t nextId_ = 1;
};

} // namespace tb
