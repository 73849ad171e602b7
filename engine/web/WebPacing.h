#pragma once
// In a fixed-step run frames cost no wall time, so a transfer would span
// thousands of frames or none at all. While requests are in flight, each frame
// then lasts at least its fixed step in wall time (ending early when one
// finishes): network time maps onto frames as it would on a device. Reads of
// file addresses are waited for at the start of the frame after the one that
// started them, and no request reads as done in the frame that started it, so a
// result is seen in the same frame in every run.
#include "engine/loop/Engine.h"

namespace tb {

// Adds the pacing hook to `engine` (nothing in real-time mode); returns its id
// for Engine::RemoveFrameHook, or 0.
int InstallWebPacing(Engine& engine);

} // namespace tb
