#pragma once
// How a placed source sounds from the listener: distance attenuation by roll-off mode
// and equal-power panning. Pure functions, computed on the main thread once per frame.
#include "engine/core/Math.h"

#include <span>
#include <vector>

namespace tb {

enum class AudioRolloffMode : int { Logarithmic = 0, Linear = 1, Custom = 2 };

// A point of a custom roll-off curve: distance as a fraction of the maximum distance, gain.
struct RolloffKey {
    float distance = 0;
    float gain = 1;
};

// The curve a source carries until a custom one is given: full up to a tenth of the
// maximum distance, then falling off steeply (about the inverse distance) to silence.
[[nodiscard]] const std::vector<RolloffKey>& DefaultRolloffCurve();

// Gain of a source `distance` away. Linear: full at or inside minDistance, silent at
// maxDistance. Logarithmic: minDistance / distance beyond minDistance. Custom: the curve
// at distance / maxDistance (its last gain beyond it; linear between keys).
[[nodiscard]] float RolloffGain(AudioRolloffMode mode, float distance, float minDistance, float maxDistance,
                                std::span<const RolloffKey> curve);

struct StereoGain {
    float left = 1, right = 1;
};

// Equal-power pan, pan in [-1 (left), 1 (right)]: left^2 + right^2 = 2 everywhere, and
// both sides at 1 in the centre (so a source in front sounds as loud as a flat one).
[[nodiscard]] StereoGain EqualPowerPan(float pan);

struct ListenerPose {
    Vector3 position{};
    Vector3 right{1, 0, 0};
};

// Per-channel gains of a source: `volume`, blended by spatialBlend between flat (0) and
// fully placed (1) at `position` relative to the listener.
[[nodiscard]] StereoGain SpatialGain(float volume, float spatialBlend, Vector3 position, const ListenerPose& listener,
                                     AudioRolloffMode mode, float minDistance, float maxDistance,
                                     std::span<const RolloffKey> curve);

} // namespace tb
