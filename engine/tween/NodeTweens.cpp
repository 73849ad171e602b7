#include "engine/tween/NodeTweens.h"

#include "engine/core/Node.h"
#include "engine/log/Log.h"
#include "engine/loop/Engine.h"

#include <memory>
#include <string>

namespace tb {
namespace {

struct Hooked {
    Engine* engine = nullptr;
    std::weak_ptr<int> alive;  // expires with the engine's hook
};

Hooked g_Hooked;

// Reads and writes one transform value of a node through a handle.
template <auto Read, auto Write, class Value> struct TransformAccessor {
    Handle<Node> node;
    bool Get(float* out) const {
        Node* n = node.get();
        if (n == nullptr) return false;
        TweenValueTraits<Value>::Write(Read(n->transform()), out);
        return true;
    }
    bool Set(const float* in) const {
        Node* n = node.get();
        if (n == nullptr) return false;
        Write(n->transform(), TweenValueTraits<Value>::Read(in));
        return true;
    }
};

Vector3 LocalPositionOf(const Transform& t) { return t.localPosition(); }
void SetLocalPositionOf(Transform& t, Vector3 v) { t.SetLocalPosition(v); }
Vector3 PositionOf(const Transform& t) { return t.position(); }
void SetPositionOf(Transform& t, Vector3 v) { t.SetPosition(v); }
Vector3 LocalScaleOf(const Transform& t) { return t.localScale(); }
void SetLocalScaleOf(Transform& t, Vector3 v) { t.SetLocalScale(v); }
Quaternion RotationOf(const Transform& t) { return t.rotation(); }
void SetRotationOf(Transform& t, Quaternion q) { t.SetRotation(q); }
Quaternion LocalRotationOf(const Transform& t) { return t.localRotation(); }
void SetLocalRotationOf(Transform& t, Quaternion q) { t.SetLocalRotation(q); }

template <auto Read, auto Write, class Value>
Tween Start(Node& node, TweenValueKind kind, const Value& end, float duration) {
    float e[4] = {};
    TweenValueTraits<Value>::Write(end, e);
    return Tweens().ToAccessor(TransformAccessor<Read, Write, Value>{Handle<Node>(&node)}, kind, e, duration, &node);
}

} // namespace

Tweener& Tweens() {
    Tweener& main = Tweener::Main();
    Engine* engine = Engine::TryCurrent();
    if (engine == nullptr) return main;
    if (g_Hooked.engine != engine || g_Hooked.alive.expired()) {
        if (g_Hooked.engine != nullptr) main.KillAll();  // they belonged to the previous engine
        static bool errorsToLog = [&main] {
            main.SetErrorHandler([](const char* what) { Log::Exception(std::string("tween callback: ") + what); });
            return true;
        }();
        (void)errorsToLog;
        auto token = std::make_shared<int>(0);
        engine->AddFrameHook(FramePhase::Update, [token] { Tweener::Main().Update(Time::deltaTime()); }, 100);
        g_Hooked.engine = engine;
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

Tween TweenRotation(Node& node, Vector3 eulerDegrees, float duration) {
    return Start<&RotationOf, &SetRotationOf>(node, TweenValueKind::Rotation, Quaternion::Euler(eulerDegrees),
                                              duration);
}

Tween TweenLocalRotation(Node& node, Vector3 eulerDegrees, float duration) {
    return Start<&LocalRotationOf, &SetLocalRotationOf>(node, TweenValueKind::Rotation,
                                                        Quaternion::Euler(eulerDegrees), duration);
}

} // namespace tb
