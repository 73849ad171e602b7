// CMain for scripts: the application root and its start-up state.
#include "src/app/CMain.h"
#include "src/lua/Bind.h"

namespace tb {
namespace {

// Scripts may read the start-up flag but not set it, since CMain's Init and Update both branch on
// it. CMain::Init catches standard exceptions itself, so a script calling it sees no error from
// such a failure and has to read m_IsInitFramework afterwards.
void BindMain(lua::Binder& b) {
    b.Class<CMain>("CMain")
        .Doc("The application root: screen scaling at start, the framework's start-up, the action system's frame")
        .Base<Component>()
        .StaticProperty<&CMain::Instance>("Instance")
        .Doc("The application root of the start scene (nil before it is made)")
        .Method<&CMain::Init>("Init")
        .Doc("Starts the framework once; a second call only logs")
        .ReadOnlyField<&CMain::m_IsInitFramework>("m_IsInitFramework")
        .Doc("Whether the framework has started")
        .ReadOnlyField<&CMain::m_MatchFactor>("m_MatchFactor")
        .Doc("The interface scaler's width/height match chosen at start")
        .Static<&CMain::ChooseMatchFactor>("ChooseMatchFactor")
        .Doc("1 (by height) for an iPad or a screen wider than 9:16, else 0", "deviceModel, width, height, checkDeviceModel")
        .StaticProperty<[] { return CMain::kStartFailureExitCode; }>("START_FAILURE_EXIT_CODE")
        .Doc("Exit status of a run whose framework failed to start");
}

} // namespace

// Must stay outside the unnamed namespace: CMain.cpp declares this function itself and calls it
// from RegisterAppTypes, so a changed signature has to be changed there too.
void RegisterMainBinding() { lua::AddBinding("CMain", &BindMain); }

} // namespace tb
