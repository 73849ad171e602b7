// The renderer components as scripts use them: a mesh filter's mesh, a renderer's
// materials (shared, or its own copy), a skinned renderer's mesh and bones. Their
// declared fields (lightmapIndex, lightmapScaleOffset, sortingOrder) read as fields too.

#include "engine/render/Renderer.h"
#include "src/resources/LuaAssets.h"

namespace tb {
namespace {

// Turns a script's asset pointer into shared ownership through the asset's own control block. Nil
// gives an empty pointer and no error, which is how a script clears a mesh or material. The static
// cast is sound because the argument already has type T.
template <class T> std::shared_ptr<T> Shared(T* asset) {
    return asset ? std::static_pointer_cast<T>(asset->shared_from_this()) : nullptr;
}

}  // namespace

// Mesh setters assign the component's field directly, while a material goes through
// SetSharedMaterial so the renderer can react.
void BindRenderers(lua::Binder& b) {
    b.Class<MeshFilter>("MeshFilter")
        .Doc("Holds the mesh a node's renderer draws")
        .Base<Component>()
        .Property<[](const MeshFilter& f) { return f.sharedMesh; }, [](MeshFilter& f, Mesh* m) { f.sharedMesh = Shared(m); }>("sharedMesh")
        .Doc("The mesh (nil for none)");
    // The material getter takes a non-const renderer because reading it can create the copy; use
    // sharedMaterial to look without that effect. It has no setter.
    b.Class<Renderer>("Renderer")
        .Doc("Draws a node with materials")
        .Base<Component>()
        .Property<[](const Renderer& r) { return r.sharedMaterial(); },
                  [](Renderer& r, Material* m) { r.SetSharedMaterial(Shared(m)); }>("sharedMaterial")
        .Doc("The material shared with other renderers")
        .Property<[](Renderer& r) { return r.material(); }>("material")
        .Doc("This renderer's own copy of its material (made on first read)");
    b.Class<MeshRenderer>("MeshRenderer").Base<Renderer>()
        .Doc("Draws the mesh of the node's mesh filter");
    b.Class<SkinnedMeshRenderer>("SkinnedMeshRenderer")
        .Doc("Draws a mesh deformed by bone nodes")
        .Base<Renderer>()
        .Property<[](const SkinnedMeshRenderer& r) { return r.sharedMesh; },
                  [](SkinnedMeshRenderer& r, Mesh* m) { r.sharedMesh = Shared(m); }>("sharedMesh")
        .Doc("The skinned mesh")
        .Property<[](const SkinnedMeshRenderer& r) {
            // A handle whose node is gone adds a null entry and is not skipped, so later bones
            // keep their positions: with the second of three destroyed, the third is still third.
            // The setter replaces the whole list.
            std::vector<Node*> out;
            for (const auto& h : r.bones) out.push_back(h.get());
            return out;
        }, [](SkinnedMeshRenderer& r, std::vector<Node*> bones) { r.bones.assign(bones.begin(), bones.end()); }>("bones")
        .Doc("The bone nodes, in the mesh's bone order");
}

}  // namespace tb
