#pragma once
// A service with one instance per engine (a physics world, the immediate-mode interface):
// made on first use and owned by the engine frame hook that steps it, so it goes when
// the engine goes.
#include "engine/loop/Engine.h"

#include <memory>

namespace tb::detail {

template <class World> class EngineService {
public:
    // The current engine's instance; null without an engine, or when there is none yet and
    // !create. `step` is called with it every frame in `phase`, at hook order `order`.
    template <class Step> std::shared_ptr<World> Get(bool create, FramePhase phase, int order, Step step) {
        Engine* engine = Engine::TryCurrent();
        if (engine == nullptr) return nullptr;
        if (engine_ == engine)
            if (auto w = world_.lock()) return w;
        if (!create) return nullptr;
        auto world = std::make_shared<World>();
        engine->AddFrameHook(phase, [world, step] { step(*world); }, order);
        engine_ = engine;
        world_ = world;
        return world;
    }

private:
    Engine* engine_ = nullptr;
    std::weak_ptr<World> world_;
};

} // namespace tb::detail
