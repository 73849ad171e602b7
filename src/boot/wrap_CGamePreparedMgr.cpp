// CGamePreparedMgr for scripts: the start-up flow's public operations (the
// component is reached with node:GetComponent("CGamePreparedMgr")).
#include "src/boot/CGamePreparedMgr.h"
#include "src/lua/Bind.h"

namespace tb {
namespace {

// Describes the class to the binder in one chained expression. Order counts: each Doc belongs to
// the entry just before it, and its second text names that method's parameters. The methods are
// template arguments, so removing or renaming one in CGamePreparedMgr stops the build here, while
// editing a quoted name changes what scripts must call.
void BindPrepared(lua::Binder& b) {
    using M = CGamePreparedMgr;
    using S = M::PreparedState;
    // The PreparedState values are listed by hand, so a new state stays unknown to scripts until
    // it is added here. CountFiles is bound as a static and needs no component.
    b.Class<M>("CGamePreparedMgr")
        .Doc("The start-up flow: language, panel, dynamic parameters, extraction, hot update, launch")
        .Base<Component>()
        .Enum<S>("PreparedState", {{"None", S::None},
                                   {"Decompression", S::Decompression},
                                   {"CopyHotUpdateFiles", S::CopyHotUpdateFiles},
                                   {"CheckVersion", S::CheckVersion},
                                   {"HotUpdate", S::HotUpdate},
                                   {"Prepared", S::Prepared}})
        .Doc("Steps of the start-up flow")
        .Method<&M::GetLanguageStr>("GetLanguageStr")
        .Doc("The start-up language table's text for a key in the current language", "key")
        .Method<&M::InitLanguageTag>("InitLanguageTag")
        .Doc("Chooses the start-up language tag from the system language")
        .Method<&M::EnterHotUpdateLogic>("EnterHotUpdateLogic")
        .Doc("Starts the version check")
        .Method<&M::CheckUpdateCallback>("CheckUpdateCallback")
        .Doc("The version check's answer: opens the matching pop-up or launches", "code")
        .Method<&M::HotUpdateFileStepCallback>("HotUpdateFileStepCallback")
        .Doc("A download step's answer", "code")
        .Method<&M::HotUpdateFinish>("HotUpdateFinish")
        .Doc("Ends the flow and launches the framework (once)")
        .Method<&M::OpenPopPanel>("OpenPopPanel")
        .Doc("Shows the pop-up of a kind", "type")
        .Method<&M::BindPanelData>("BindPanelData")
        .Doc("Fills the panel's texts")
        .Method<&M::CheckExtractResource>("CheckExtractResource")
        .Doc("Extracts the packaged files when the application version is new")
        .Method<&M::HotUpdateFolderIsExist>("HotUpdateFolderIsExist")
        .Doc("Applies a staged update, then checks the version")
        .Static<&M::CountFiles>("CountFiles")
        .Doc("Files under a folder", "path");
}

} // namespace

// BindPrepared is local to this file, so this is how RegisterBootTypes reaches it. That file
// declares the function by hand; change both together.
void RegisterPreparedBindings() { lua::AddBinding("CGamePreparedMgr", &BindPrepared); }

} // namespace tb
