#pragma once
// The scene the runtime starts with: the start-up panel with its flow, and the application
// root, which the flow starts (CMain::Init) once the game's files are ready.
#include "engine/core/Node.h"

namespace tb {

// Builds the start scene in the current engine; returns the node holding CMain.
Node* BuildStartScene();

} // namespace tb
