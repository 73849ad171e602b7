/*
 * Keeps the list of enabled lights, which OnEnable and OnDisable maintain and Light::main searches
 * on each call, so a change of intensity takes effect at the next call.
 */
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
    t.Summary("A directional light along its node's +z; the brightest enabled one lights the scene")
        .Field("type", &Light::type)
        .Doc("1, directional (the only kind)")
        .Field("color", &Light::color)
        .Doc("Light colour")
        .Field("intensity", &Light::intensity)
        .Doc("Brightness multiplier (default 1)");
}

Vector3 Light::direction() const { return transform().forward(); }

Light* Light::main() {
    Light* best = nullptr;
    // The strict comparison lets the light enabled first win a tie: intensities 1, 2, 2 pick the
    // second. With no light enabled the result is null.
    for (Light* l : Enabled())
        if (best == nullptr || l->intensity > best->intensity) best = l;
    return best;
}

void Light::OnEnable() { Enabled().push_back(this); }
void Light::OnDisable() { std::erase(Enabled(), this); }

} // namespace tb
