#include "engine/ui/UIFrame.h"

#include "engine/core/Node.h"
#include "engine/log/Log.h"
#include "engine/loop/Engine.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Input.h"
#include "engine/ui/UISystem.h"

#include <memory>

namespace tb {

namespace {
struct Attachment {
    Engine* engine = nullptr;
    // The hooks own the token; it expires with the engine's hook lists, so a
    // new engine at the same address is not mistaken for an attached one.
    std::weak_ptr<int> token;
};
Attachment& Current() {
    static Attachment a;
    return a;
}
} // namespace

void AttachUiToEngine(Engine& engine) {
    Attachment& a = Current();
    if (a.engine == &engine && !a.token.expired()) return;
    auto token = std::make_shared<int>(0);
    a.engine = &engine;
    a.token = token;
    engine.AddFrameHook(
        FramePhase::Input,
        [token] {
            Input::BeginFrame();
            EventSystem* es = EventSystem::current();
            if (es == nullptr && !Input::frameEvents().empty() && !UISystem::Instance().canvases().empty()) {
                // Pointer input over an interface that has no event system: give it
                // one, as building an interface in the editor would.
                Log::Info("Pointer input without an event system: created \"EventSystem\"");
                es = Node::Create("EventSystem")->AddComponent<EventSystem>();
            }
            if (es != nullptr) es->Process();
        },
        0);
    engine.AddFrameHook(
        FramePhase::Update,
        [token] {
            UISystem::Instance().StepFades(Time::deltaTime(), Time::unscaledDeltaTime());
        },
        100);
    engine.AddFrameHook(FramePhase::EndOfFrame, [token] { UISystem::Instance().Rebuild(); }, 100);
}

void EnsureUiAttached() {
    if (Engine* e = Engine::TryCurrent()) AttachUiToEngine(*e);
}

} // namespace tb
