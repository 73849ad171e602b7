/*
 * Puts both particle components in the type registry and registers the hidden shader.
 */
#include "engine/particles/ParticleSystem.h"

namespace tb {

void RegisterParticleTypes() {
    TypeRegistry::Register<ParticleSystem>();
    TypeRegistry::Register<ParticleSystemRenderer>();
    RegisterHiddenParticleShader();
}

} // namespace tb
