#include "engine/render/Lighting.h"

#include "engine/core/Transform.h"

#include <algorithm>

namespace tb {

namespace {
std::vector<Light*>& Enabled() {
    static std::vector<Light*> lights;
    return lights;
}
} // namespace

void Light::Declare(TypeBuilder<Light>& t) {
    t.Field("type", &Light::type).Field("color", &Light::color).Field("intensity", &Light::intensity);
}

Vector3 Light::direction() const { return transform().forward(); }

Light* Light::main() {
    Light* best = nullptr;
    for (Light* l : Enabled())
        if (best == nullptr || l->intensity > best->intensity) best = l;
    return best;
}

void Light::OnEnable() { Enabled().push_back(this); }
void Light::OnDisable() { std::erase(Enabled(), this); }

} // namespace tb
