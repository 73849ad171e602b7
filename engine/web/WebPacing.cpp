#include "engine/web/WebPacing.h"

#include "engine/web/WebRequest.h"

namespace tb {

int InstallWebPacing(Engine& engine) {
    if (!engine.deterministic()) return 0;
    const double step = *engine.options().fixedFrameTime;
    return engine.AddFrameHook(FramePhase::EndOfFrame, [step] { WebRequest::WaitForAny(step); }, 1000);
}

} // namespace tb
