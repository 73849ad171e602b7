#include "engine/tween/NodeTweens.h"

#include "engine/core/Node.h"
#include "engine/log/Log.h"
#include "engine/loop/Engine.h"
#include "engine/tween/HandleAccessor.h"

#include <memory>
#include <string>

namespace tb {
namespace {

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
