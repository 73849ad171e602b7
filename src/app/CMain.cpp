/*
 * Chooses how the interface scales to the screen, starts the game's managers on request and then
 * ticks the action manager. Awake publishes the instance that the start scene's launcher looks up,
 * so it has to run before Init can be reached that way. m_IsInitFramework ties the rest together:
 * StartFramework raises it after its last manager is up, Init refuses a second start because of
 * it, and Update does nothing until it is set.
 */
#include "src/app/CMain.h"

#include "engine/log/Log.h"
#include "engine/loop/Engine.h"
#include "engine/platform/Platform.h"
#include "src/actions/CActionMgr.h"
#include "src/audio/CAudioMgr.h"
#include "src/events/CEventMgr.h"
#include "src/lua/CXLuaMgr.h"
#include "src/lua/LuaException.h"
#include "src/native/CAnalyticsSDK.h"
#include "src/native/CJavaNativeAccessBridge.h"
#include "src/resources/CResourceMgr.h"
#include "src/ui/text/TextLanguage.h"

#include <algorithm>
#include <cctype>

namespace tb {

void CMain::Declare(TypeBuilder<CMain>& t) {
    t.Field("canvasScaler", &CMain::canvasScaler)
        .Doc("The start scene's CanvasScaler: on wake its matchWidthOrHeight is set from the screen shape");
    t.Field("m_IsInitFramework", &CMain::m_IsInitFramework);
}

// The ratio test is strict, so 9:16 itself gives 0: 1080x1920 is exactly 0.5625, while 1536x2048
// is 0.75 and gives 1. An iPad model name wins before the size is looked at; a height of zero or
// less gives 0 instead of dividing by it.
float CMain::ChooseMatchFactor(const std::string& deviceModel, int width, int height, bool checkDeviceModel) {
    if (checkDeviceModel) {
        std::string lower = deviceModel;
        // Taking unsigned char matters: tolower is undefined for the negative values a plain char
        // can hold.
        std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        if (lower.find("ipad") != std::string::npos) return 1.0f;
    }
    if (height <= 0) return 0.0f;
    return float(width) / float(height) > 0.5625f ? 1.0f : 0.0f;
}

void CMain::Awake() {
    auto& platform = Platform::Current();
    platform.SetSleepTimeout(kSleepTimeoutNeverSleep);
    Component* scaler = canvasScaler.get();
    // The model name counts only when there is a scaler to set; without one the factor comes from
    // the ratio alone.
    m_MatchFactor = ChooseMatchFactor(platform.deviceModel(), platform.screenWidth(), platform.screenHeight(),
                                      scaler != nullptr);
    if (scaler == nullptr) {
        Log::Error("CMain: canvasScaler is not set in the start scene");
    } else if (const FieldInfo* f = scaler->GetType().FindField("matchWidthOrHeight"); f != nullptr && f->writable()) {
        f->set(*scaler, Value(double(m_MatchFactor)));
    } else {
        Log::Error("CMain: canvasScaler has no matchWidthOrHeight field");
    }
    CJavaNativeAccessBridge::Init();
    s_Instance = Handle<CMain>(this);
}

void CMain::Update() {
    if (m_IsInitFramework) CActionMgr::Instance()->Update();
}

// A failed start leaves the flag down, so only a completed start blocks later calls.
void CMain::Init() {
    if (m_IsInitFramework) {
        Log::Error("重复初始化");
        return;
    }
    try {
        StartFramework();
    } catch (const std::exception& e) {
        // Nothing can run without the framework: say why once, then end the run.
        const auto* lua = dynamic_cast<const LuaException*>(&e);
        Log::Write(LogLevel::Error, std::string("the framework failed to start: ") + (lua ? lua->Message() : e.what()),
                   lua ? lua->Traceback() : std::string());
        // Without a current engine there is nothing to quit, and the log entry is the only result.
        if (Engine* engine = Engine::TryCurrent()) engine->RequestQuit(kStartFailureExitCode);
    }
}

void CMain::StartFramework() {
    // An exception from any step (a Lua error in the script's init) stops here and passes on.
    CActionMgr::Instance()->Init();
    CEventMgr::Instance()->Init();
    CResourceMgr::Instance()->Init();
    CAudioMgr::Instance()->Init();
    // Lua comes last because its scripts can call the managers set up above.
    CXLuaMgr::Instance()->Init();
    // Reached only if every step returned, so code run by those steps still reads false.
    m_IsInitFramework = true;
    CVandrelAnalyticsSDK::CustomEvent(MilestoneEvent(24, "所有初始化完成"));
}

void RegisterMainBinding();

void RegisterAppTypes() {
    TypeRegistry::Register<CMain>();
    RegisterMainBinding();
    // Text components resolve their text keys through the scripts' configuration table.
    SetLanguageLookup([](int id) { return CLuaBridge::GetLanguage(id).value_or(""); });
}

} // namespace tb
