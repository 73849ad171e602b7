#include "src/app/StartScene.h"

#include "engine/log/Log.h"
#include "engine/ui/Canvas.h"
#include "src/app/CMain.h"
#include "src/boot/CGamePreparedMgr.h"
#include "src/boot/PreparedPanel.h"
#include "src/io/BootEnv.h"

namespace tb {

StartScene BuildStartScene() {
    StartScene scene;
    // The start-up flow (panel, extraction, hot update) ends by calling CMain::Init.
    CGamePreparedMgr* flow = BuildPreparedPanel(CurrentBootEnv().appContentPath);
    CGamePreparedMgr::SetLauncher([] {
        if (CMain* main = CMain::Instance()) main->Init();
        else Log::Error("the start scene has no application root");
    });
    Node* root = Node::Create("Main");
    root->SetActive(false);  // the scaler reference is set before CMain wakes
    CMain* main = root->AddComponent<CMain>();
    main->canvasScaler = Handle<Component>(flow->node()->parent()->GetComponent<CanvasScaler>());
    root->SetActive(true);
    scene.root = root;
    scene.initAfterFirstFrame = false;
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
