#include "src/app/StartScene.h"

#include "engine/audio/AudioSource.h"
#include "engine/log/Log.h"
#include "engine/ui/Canvas.h"
#include "src/app/CMain.h"
#include "src/boot/CGamePreparedMgr.h"
#include "src/boot/PreparedPanel.h"
#include "src/io/BootEnv.h"

namespace tb {

Node* BuildStartScene() {
    // The start-up flow (panel, extraction, hot update) ends by calling CMain::Init.
    CGamePreparedMgr* flow = BuildPreparedPanel(CurrentBootEnv().appContentPath);
    CGamePreparedMgr::SetLauncher([] {
        if (CMain* main = CMain::Instance()) main->Init();
        else Log::Error("the start scene has no application root");
    });
    // Placed sounds are heard from where the camera stands.
    Node::Create("Main Camera")->AddComponent<AudioListener>();
    Node* root = Node::Create("Main");
    root->SetActive(false);  // the scaler reference is set before CMain wakes
    CMain* main = root->AddComponent<CMain>();
    main->canvasScaler = Handle<Component>(flow->node()->parent()->GetComponent<CanvasScaler>());
    root->SetActive(true);
    return root;
}

} // namespace tb
