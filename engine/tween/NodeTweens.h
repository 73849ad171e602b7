#pragma once
// The tween library as the running engine uses it: Tweens() is advanced once per
// frame on scaled time in the update phase (after the components' Update), and the
// helpers tween a node's transform. Their target (for Tweener::KillTarget) is the
// node; a tween whose node is destroyed ends quietly.
#include "engine/core/Math.h"
#include "engine/tween/Tweener.h"

#include <cstdint>
#include <vector>

namespace tb {

class Node;

// The engine's tween library, hooked into the current engine on first use. When a
// new engine takes over, the tweens of the previous one are killed.
[[nodiscard]] Tweener& Tweens();

Tween TweenLocalPosition(Node& node, Vector3 end, float duration);
Tween TweenPosition(Node& node, Vector3 end, float duration);
Tween TweenLocalScale(Node& node, Vector3 end, float duration);
// World rotation to Euler angles (degrees), the shortest way round.
Tween TweenRotation(Node& node, Vector3 eulerDegrees, float duration);
Tween TweenLocalRotation(Node& node, Vector3 eulerDegrees, float duration);

} // namespace tb

namespace tb {

// Shakes and punches: the node's value swings round where it stood when the tween
// started and comes back to it exactly at the end. The tween's value is its progress
// (0 to 1), so eases, loops and delays apply as to any tween.
enum class VibrationChannel : std::uint8_t { LocalPosition, LocalScale, LocalRotation };

struct ShakeOptions {
    Vector3 strength{1, 1, 1};  // the largest swing per axis (degrees for rotations)
    int vibrato = 10;           // swings per second
    float randomness = 90;      // degrees each swing may turn away from straight back
    bool fadeOut = true;        // swings shrink towards the end
};

struct PunchOptions {
    Vector3 punch{1, 1, 1};     // the first swing
    int vibrato = 10;           // swings per second
    float elasticity = 1;       // 0: no swing back past the start; 1: back as far
};

Tween TweenShake(Node& node, VibrationChannel channel, float duration, ShakeOptions options = {});
Tween TweenPunch(Node& node, VibrationChannel channel, float duration, PunchOptions options = {});

// The offsets a vibration passes through, evenly spaced in progress, starting and
// ending at zero (exposed for tests).
[[nodiscard]] std::vector<Vector3> ShakePoints(float duration, const ShakeOptions& options, std::uint32_t seed);
[[nodiscard]] std::vector<Vector3> PunchPoints(float duration, const PunchOptions& options);

} // namespace tb
