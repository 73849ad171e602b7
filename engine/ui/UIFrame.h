#pragma once
// Puts the interface into the frame loop: input (injected pointer events,
// then the event system) at the start of the frame, colour fades with the
// updates, and layout and geometry rebuilds before the frame ends.

namespace tb {

class Engine;

// Adds the interface's frame hooks to the engine once; canvases and event
// systems call it for the current engine when they are enabled.
void AttachUiToEngine(Engine& engine);
void EnsureUiAttached();

} // namespace tb
