/*
 * Computes left and right gains for a source from its volume, its offset to the listener and a
 * roll-off rule. SpatialGain drives the rest: RolloffGain turns distance into attenuation,
 * EqualPowerPan turns direction into a left/right pair, and the blend mixes that result with the
 * flat volume. No state is kept between calls.
 */
#include "engine/audio/Spatial.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tb {

const std::vector<RolloffKey>& DefaultRolloffCurve() {
    static const std::vector<RolloffKey> curve{{0.0f, 1.0f}, {0.1f, 1.0f}, {0.2f, 0.5f}, {0.4f, 0.25f},
                                               {0.6f, 0.12f}, {0.8f, 0.05f}, {1.0f, 0.0f}};
    return curve;
}

namespace {
// Finds the first key at or beyond t and interpolates from the one before it, so keys must be in
// ascending distance. On the default curve t = 0.3 lies between gains 0.5 and 0.25 and gives
// 0.375. An empty curve means full gain.
float CurveAt(std::span<const RolloffKey> curve, float t) {
    if (curve.empty()) return 1.0f;
    if (t <= curve.front().distance) return curve.front().gain;
    for (std::size_t i = 1; i < curve.size(); ++i) {
        const RolloffKey& a = curve[i - 1];
        const RolloffKey& b = curve[i];
        if (t <= b.distance) {
            const float span = b.distance - a.distance;
            return span <= 0 ? b.gain : a.gain + (b.gain - a.gain) * (t - a.distance) / span;
        }
    }
    return curve.back().gain;
}
} // namespace

float RolloffGain(AudioRolloffMode mode, float distance, float minDistance, float maxDistance,
                  std::span<const RolloffKey> curve) {
    minDistance = std::max(minDistance, 0.0f);
    // With both distances equal, Linear becomes a plain step and never reaches its division.
    maxDistance = std::max(maxDistance, minDistance);
    float gain = 1.0f;
    switch (mode) {
    case AudioRolloffMode::Linear:
        if (distance <= minDistance) gain = 1.0f;
        else if (distance >= maxDistance) gain = 0.0f;
        else gain = (maxDistance - distance) / (maxDistance - minDistance);
        break;
    case AudioRolloffMode::Logarithmic: {
        // Past maxDistance the gain stops falling but is not silent: with a range of 1 to 500 it
        // stays at 0.002.
        const float d = std::min(distance, maxDistance);
        gain = d <= minDistance || d <= 0 ? 1.0f : minDistance / d;
        break;
    }
    case AudioRolloffMode::Custom:
        gain = CurveAt(curve, maxDistance > 0 ? distance / maxDistance : 1.0f);
        break;
    }
    return std::clamp(gain, 0.0f, 1.0f);
}

StereoGain EqualPowerPan(float pan) {
    const float angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * float(std::numbers::pi / 4);
    return {std::numbers::sqrt2_v<float> * std::cos(angle), std::numbers::sqrt2_v<float> * std::sin(angle)};
}

StereoGain SpatialGain(float volume, float spatialBlend, Vector3 position, const ListenerPose& listener,
                       AudioRolloffMode mode, float minDistance, float maxDistance, std::span<const RolloffKey> curve) {
    volume = std::clamp(volume, 0.0f, 1.0f);
    const float blend = std::clamp(spatialBlend, 0.0f, 1.0f);
    if (blend == 0.0f) return {volume, volume};
    const Vector3 offset = position - listener.position;
    const float distance = offset.magnitude();
    const float attenuation = RolloffGain(mode, distance, minDistance, maxDistance, curve);
    // At almost zero distance there is no direction to normalise, so the source is centred.
    const float pan = distance > 1e-6f ? Vector3::Dot(offset * (1.0f / distance), listener.right.normalized()) : 0.0f;
    const StereoGain placed = EqualPowerPan(pan);
    // At volume 1, blend 0.5, attenuation 0.5 and centre pan, each side gets 0.5 + 0.5 * 0.5 =
    // 0.75.
    return {volume * ((1.0f - blend) + blend * attenuation * placed.left),
            volume * ((1.0f - blend) + blend * attenuation * placed.right)};
}

} // namespace tb
