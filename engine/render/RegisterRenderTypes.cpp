/*
 * Enters the camera, renderer, mesh filter and light components in the type registry with one
 * call; each type needs its own line.
 */
#include "engine/core/ComponentType.h"
#include "engine/render/Camera.h"
#include "engine/render/Lighting.h"
#include "engine/render/Renderer.h"

namespace tb {

void RegisterRenderTypes() {
    TypeRegistry::Register<Camera>();
    TypeRegistry::Register<Renderer>();
    TypeRegistry::Register<MeshFilter>();
    TypeRegistry::Register<MeshRenderer>();
    TypeRegistry::Register<SkinnedMeshRenderer>();
    TypeRegistry::Register<Light>();
}

} // namespace tb
