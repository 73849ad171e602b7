#pragma once
// The scene the runtime starts with: the application root and what boots the game.
#include "engine/core/Node.h"

namespace tb {

struct StartScene {
    Node* root = nullptr;          // the node holding CMain
    bool initAfterFirstFrame = true; // no start-up flow in the scene: call CMain::Init directly
};

// Builds the start scene in the current engine.
StartScene BuildStartScene();

// Runs once after the first frame: CMain::Init when the scene has no start-up flow. A failure
// is logged as an exception and leaves the framework not started.
void AfterFirstFrame(const StartScene& scene);

} // namespace tb
