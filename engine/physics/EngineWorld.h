#pragma once
// One physics world per engine (internal to engine/physics): made on first use and owned by
// the engine's fixed-step hook, so it goes when the engine goes.
#include "engine/loop/Engine.h"

#include <memory>

namespace tb::detail {

template <class World> class EngineWorld {
public:
    // The current engine's world; null without an engine, or when there is none yet and !create.
    // `step` is called with the world on every fixed step, at hook order `order`.
    template <class Step> std::shared_ptr<World> Get(bool create, int order, Step step) {
        Engine* engine = Engine::TryCurrent();
        if (engine == nullptr) return nullptr;
        if (engine_ == engine)
            if (auto w = world_.lock()) return w;
        if (!create) return nullptr;
        auto world = std::make_shared<World>();
        engine->AddFrameHook(FramePhase::FixedUpdate, [world, step] { step(*world); }, order);
        engine_ = engine;
        world_ = world;
        return world;
    }

private:
    Engine* engine_ = nullptr;
    std::weak_ptr<World> world_;
};

} // namespace tb::detail
