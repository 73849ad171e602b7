/*
 * Starts tweens on a node's transform, shakes and punches included, and ties the shared tween
 * library to the engine's frame loop. Plain transform tweens bind a reader and a writer through
 * TweenHandle, while vibrations work out a list of offsets in advance and tween a progress value
 * along it. Both reach the library through Tweens(), which installs the per-frame hook; a tween
 * begun directly on Tweener::Main() stands still until that hook exists. g_Hooked remembers which
 * engine carries the hook, and g_ShakeSeed gives successive shakes different paths.
 */
#include "engine/tween/NodeTweens.h"

#include "engine/core/Node.h"
#include "engine/log/Log.h"
#include "engine/loop/Engine.h"
#include "engine/tween/HandleAccessor.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>

namespace tb {
namespace {

// The pointer alone cannot tell a new engine from an old one that lived at the same address. The
// token can, since it expires when the old engine's hook is destroyed.
struct Hooked {
    Engine* engine = nullptr;
    std::weak_ptr<int> alive;  // expires with the engine's hook
};

Hooked g_Hooked;

Vector3 LocalPositionOf(const Node& n) { return n.transform().localPosition(); }
void SetLocalPositionOf(Node& n, Vector3 v) { n.transform().SetLocalPosition(v); }
Vector3 PositionOf(const Node& n) { return n.transform().position(); }
void SetPositionOf(Node& n, Vector3 v) { n.transform().SetPosition(v); }
Vector3 LocalScaleOf(const Node& n) { return n.transform().localScale(); }
void SetLocalScaleOf(Node& n, Vector3 v) { n.transform().SetLocalScale(v); }
Quaternion RotationOf(const Node& n) { return n.transform().rotation(); }
void SetRotationOf(Node& n, Quaternion q) { n.transform().SetRotation(q); }
Quaternion LocalRotationOf(const Node& n) { return n.transform().localRotation(); }
void SetLocalRotationOf(Node& n, Quaternion q) { n.transform().SetLocalRotation(q); }

template <auto Read, auto Write, class Value>
Tween Start(Node& node, TweenValueKind kind, const Value& end, float duration) {
    return tween_detail::TweenHandle<Node, Value, Read, Write>(node, kind, end, duration);
}

} // namespace

Tweener& Tweens() {
    Tweener& main = Tweener::Main();
    Engine* engine = Engine::TryCurrent();
    // Without an engine the library is returned unhooked: tweens can be made, but they do not
    // advance until a later call finds an engine.
    if (engine == nullptr) return main;
    if (g_Hooked.engine != engine || g_Hooked.alive.expired()) {
        // The pointer is still null at the first hook, so tweens made before there was an engine
        // survive it.
        if (g_Hooked.engine != nullptr) main.KillAll();  // they belonged to the previous engine
        // The static initialiser runs once per process, which is enough because Main() returns the
        // same library for each engine.
        static bool errorsToLog = [&main] {
            main.SetErrorHandler([](const char* what) { Log::Exception(std::string("tween callback: ") + what); });
            return true;
        }();
        (void)errorsToLog;
        auto token = std::make_shared<int>(0);
        engine->AddFrameHook(FramePhase::Update, [token] { Tweener::Main().Update(Time::deltaTime()); }, 100);
        g_Hooked.engine = engine;
        // Only the hook's lambda may own the token. A strong reference kept here would stop it
        // from expiring, and a new engine at the old address would be left without a hook.
        g_Hooked.alive = token;
    }
    return main;
}

Tween TweenLocalPosition(Node& node, Vector3 end, float duration) {
    return Start<&LocalPositionOf, &SetLocalPositionOf>(node, TweenValueKind::Float3, end, duration);
}

Tween TweenPosition(Node& node, Vector3 end, float duration) {
    return Start<&PositionOf, &SetPositionOf>(node, TweenValueKind::Float3, end, duration);
}

Tween TweenLocalScale(Node& node, Vector3 end, float duration) {
    return Start<&LocalScaleOf, &SetLocalScaleOf>(node, TweenValueKind::Float3, end, duration);
}

// The angles become a quaternion before the tween starts, so whole turns are lost: from no
// rotation, an end of 360 degrees shows no turn and 270 turns 90 degrees the other way.
Tween TweenRotation(Node& node, Vector3 eulerDegrees, float duration) {
    return Start<&RotationOf, &SetRotationOf>(node, TweenValueKind::Rotation, Quaternion::Euler(eulerDegrees),
                                              duration);
}

Tween TweenLocalRotation(Node& node, Vector3 eulerDegrees, float duration) {
    return Start<&LocalRotationOf, &SetLocalRotationOf>(node, TweenValueKind::Rotation,
                                                        Quaternion::Euler(eulerDegrees), duration);
}

} // namespace tb

namespace tb {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
std::uint32_t g_ShakeSeed = 0x2545F491u;

// Xorshift maps 0 to 0, so the state must not be zero; ShakePoints replaces a zero seed with 1.
std::uint32_t NextRandom(std::uint32_t& state) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

// In [-1, 1].
float Signed(std::uint32_t& state) { return static_cast<float>(NextRandom(state) % 20001u) / 10000.0f - 1.0f; }

// At least 2 swings, so that one moving point lies between the two zero ends. 10 per second over
// 0.5 s gives 5; over 0.1 s it gives 1, raised to 2.
int SwingCount(float duration, int vibrato) {
    return std::max(2, static_cast<int>(std::lround(static_cast<double>(std::max(vibrato, 1)) * duration)));
}

// Walks the node's value along offsets (evenly spaced in progress) from its value at the start.
struct VibrationAccessor {
    Handle<Node> node;
    std::shared_ptr<const std::vector<Vector3>> points;  // first and last are zero
    VibrationChannel channel = VibrationChannel::LocalPosition;
    Vector3 base{};
    Quaternion baseRotation = Quaternion::identity();

    // Reading has a side effect that Set depends on: it stores the pose to swing around. This
    // happens when the tween starts, after any delay, and the value handed back is the progress,
    // 0.
    bool Get(float* out) {
        Node* n = node.get();
        if (n == nullptr) return false;
        Transform& t = n->transform();
        base = channel == VibrationChannel::LocalPosition ? t.localPosition() : t.localScale();
        baseRotation = t.localRotation();
        out[0] = 0.0f;
        return true;
    }
    bool Set(const float* in) {
        Node* n = node.get();
        if (n == nullptr) return false;
        const auto& p = *points;
        // With 6 points, progress 0.5 gives s = 2.5, halfway between points 2 and 3. At progress
        // 1, s is 5 but i is held at 4, so p[i + 1] stays in range and the blend lands on the last
        // point. The clamp keeps overshooting eases inside the list.
        const float s = std::clamp(in[0], 0.0f, 1.0f) * static_cast<float>(p.size() - 1);
        const auto i = std::min(static_cast<std::size_t>(s), p.size() - 2);
        const Vector3 offset = Vector3::Lerp(p[i], p[i + 1], s - static_cast<float>(i));
        Transform& t = n->transform();
        switch (channel) {
        case VibrationChannel::LocalPosition: t.SetLocalPosition(base + offset); break;
        case VibrationChannel::LocalScale: t.SetLocalScale(base + offset); break;
        case VibrationChannel::LocalRotation: t.SetLocalRotation(baseRotation * Quaternion::Euler(offset)); break;
        }
        return true;
    }
};

Tween Vibrate(Node& node, VibrationChannel channel, float duration, std::vector<Vector3> points) {
    const float one = 1.0f;
    VibrationAccessor accessor{Handle<Node>(&node), std::make_shared<const std::vector<Vector3>>(std::move(points)),
                               channel};
    return Tweens().ToAccessor(std::move(accessor), TweenValueKind::Float1, &one, duration, &node);
}

} // namespace

std::vector<Vector3> ShakePoints(float duration, const ShakeOptions& o, std::uint32_t seed) {
    std::uint32_t state = seed ? seed : 1u;
    const int swings = SwingCount(duration, o.vibrato);
    const float spread = std::clamp(o.randomness, 0.0f, 180.0f) * kDeg2Rad;
    std::vector<Vector3> points;
    points.reserve(static_cast<std::size_t>(swings) + 1);
    points.push_back({});
    // Each swing heads roughly back the way the last one came, turned by up to `randomness`.
    float heading = Signed(state) * kPi;
    for (int i = 0; i < swings - 1; ++i) {
        // With 5 swings the sizes are 1, 0.8, 0.6 and 0.4, and the closing zero point takes the
        // place of the fifth.
        const float size = o.fadeOut ? 1.0f - static_cast<float>(i) / static_cast<float>(swings) : 1.0f;
        // Half the spread keeps the tilt within 90 degrees even at randomness 180, so cos(tilt)
        // does not turn negative and flip the heading.
        const float tilt = Signed(state) * spread * 0.5f;
        const Vector3 dir{std::cos(heading) * std::cos(tilt), std::sin(heading) * std::cos(tilt), std::sin(tilt)};
        points.push_back({dir.x * o.strength.x * size, dir.y * o.strength.y * size, dir.z * o.strength.z * size});
        heading += kPi + Signed(state) * spread;
    }
    points.push_back({});
    return points;
}

// Even points go out along the punch and odd ones swing back, scaled by the elasticity. With 5
// swings and elasticity 0.5 the factors are 1, -0.4, 0.6, -0.2, then the closing zero.
std::vector<Vector3> PunchPoints(float duration, const PunchOptions& o) {
    const int swings = SwingCount(duration, o.vibrato);
    const float back = std::clamp(o.elasticity, 0.0f, 1.0f);
    std::vector<Vector3> points;
    points.reserve(static_cast<std::size_t>(swings) + 1);
    points.push_back({});
    for (int i = 0; i < swings - 1; ++i) {
        const float size = 1.0f - static_cast<float>(i) / static_cast<float>(swings);
        points.push_back(o.punch * (i % 2 == 0 ? size : -size * back));
    }
    points.push_back({});
    return points;
}

Tween TweenShake(Node& node, VibrationChannel channel, float duration, ShakeOptions options) {
    // Stepping the seed on each call makes successive shakes differ, while a run that starts the
    // same shakes in the same order repeats them.
    g_ShakeSeed = g_ShakeSeed * 1664525u + 1013904223u;
    return Vibrate(node, channel, duration, ShakePoints(duration, options, g_ShakeSeed));
}

Tween TweenPunch(Node& node, VibrationChannel channel, float duration, PunchOptions options) {
    return Vibrate(node, channel, duration, PunchPoints(duration, options));
}

} // namespace tb
