#include "engine/web/WebPacing.h"

#include "engine/web/WebRequest.h"

#include <memory>

namespace tb {

namespace {
// A local read this slow is a broken disk: the frame goes on and the read lands later.
constexpr double kLocalReadLimitSeconds = 30;
} // namespace

int InstallWebPacing(Engine& engine) {
    if (!engine.deterministic()) return 0;
    const double step = *engine.options().fixedFrameTime;
    // Held by the hook: the gate stays open exactly as long as the hook is installed.
    struct Gate {
        Gate() { WebRequest::OpenFrameGate(); }
        ~Gate() { WebRequest::CloseFrameGate(); }
        Gate(const Gate&) = delete;
        Gate& operator=(const Gate&) = delete;
    };
    auto gate = std::make_shared<Gate>();
    // At the start of the frame, before anything polls: a request started anywhere in
    // the frame before (end-of-frame routines included) is waited for here, and from
    // here on reads as done.
    return engine.AddFrameHook(FramePhase::Input,
                               [step, gate] {
                                   // Local reads have no network time to map onto frames: they
                                   // land at the next frame. Network transfers are paced.
                                   WebRequest::WaitForLocal(kLocalReadLimitSeconds);
                                   WebRequest::WaitForAny(step);
                                   WebRequest::NextFrame();
                               },
                               -1000);
}

} // namespace tb
