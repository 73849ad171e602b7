/*
 * Registers every 3D and 2D rigidbody and collider type listed below with TypeRegistry in one
 * call, and keeps no state of its own.
 */
#include "engine/core/Node.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Physics2D.h"

namespace tb {

// Every physics component type by name (templates, scripts).
void RegisterPhysicsTypes() {
    TypeRegistry::Register<Rigidbody>();
    TypeRegistry::Register<BoxCollider>();
    TypeRegistry::Register<SphereCollider>();
    TypeRegistry::Register<CapsuleCollider>();
    TypeRegistry::Register<MeshCollider>();
    TypeRegistry::Register<Rigidbody2D>();
    TypeRegistry::Register<BoxCollider2D>();
    TypeRegistry::Register<CircleCollider2D>();
    TypeRegistry::Register<PolygonCollider2D>();
    // A new physics component needs its own line in this list to be registered here.
    TypeRegistry::Register<EdgeCollider2D>();
}

} // namespace tb
