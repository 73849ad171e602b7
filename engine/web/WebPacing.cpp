#include "engine/web/WebPacing.h"

#include "engine/web/WebRequest.h"

namespace tb {

namespace {
// A local read this slow is a broken disk: the frame goes on and the read lands later.
constexpr double kLocalReadLimitSeconds = 30;
} // namespace

int InstallWebPacing(Engine& engine) {
    if (!engine.deterministic()) return 0;
    const double step = *engine.options().fixedFrameTime;
    // At the start of the frame, before anything polls: a request started anywhere in
    // the frame before, end-of-frame routines included, is waited for here.
    return engine.AddFrameHook(FramePhase::Input,
                               [step] {
                                   // Local reads have no network time to map onto frames: they
                                   // land at the next frame. Network transfers are paced.
                                   WebRequest::WaitForLocal(kLocalReadLimitSeconds);
                                   WebRequest::WaitForAny(step);
                               },
                               -1000);
}

} // namespace tb
