#include "src/app/StartScene.h"

#include "engine/log/Log.h"
#include "src/app/CMain.h"

namespace tb {

StartScene BuildStartScene() {
    StartScene scene;
    Node* root = Node::Create("Main");
    root->AddComponent<CMain>();
    scene.root = root;
    // The start-up flow (panel, extraction, hot update) replaces the direct Init here.
    scene.initAfterFirstFrame = true;
    return scene;
}

void AfterFirstFrame(const StartScene& scene) {
    if (!scene.initAfterFirstFrame) return;
    CMain* main = CMain::Instance();
    if (main == nullptr) {
        Log::Error("the start scene has no application root");
        return;
    }
    try {
        main->Init();
    } catch (const std::exception& e) {
        Log::Exception(std::string("framework start failed: ") + e.what());
    }
}

} // namespace tb
