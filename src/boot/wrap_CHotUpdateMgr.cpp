// Script binding of CHotUpdateMgr: scripts read activeUpdateTag and stage a
// background update with StartRequestServerFileInfo(callback, false).
#include "src/lua/Bind.h"

#include "src/boot/CHotUpdateMgr.h"

namespace tb {
namespace {

void BindHotUpdate(lua::Binder& b) {
    // The two callbacks use separate code sets: 1 from StartRequestServerFileInfo means done and
    // must not be read as a StartCheckUpdate result. Instance is a static property, so scripts
    // read it without calling it.
    b.Class<CHotUpdateMgr>("CHotUpdateMgr")
        .Doc("Checks the server's version and downloads changed files")
        .Base<Component>()
        .StaticProperty<&CHotUpdateMgr::Instance>("Instance")
        .Doc("The one hot-update manager (made on first use)")
        .Method<&CHotUpdateMgr::StartCheckUpdate>("StartCheckUpdate")
        .Doc("Checks the version; fn gets -1, 1, 2 or 3", "fn")
        .Method<&CHotUpdateMgr::StartRequestServerFileInfo>("StartRequestServerFileInfo")
        .Doc("Compares file lists and downloads; fn gets 0 begins, 1 done, 2 nothing, 3 failed", "fn, isAuto")
        .Method<&CHotUpdateMgr::DoHotUpdate>("DoHotUpdate")
        .Doc("Starts downloading the files that differ")
        .Method<&CHotUpdateMgr::ContinueDownloadFiles>("ContinueDownloadFiles")
        .Doc("Retries from the file that failed");
}

} // namespace

// Registered under "boot", not the class name. RegisterBootTypes.cpp repeats this declaration by
// hand, so a changed signature must be changed there too.
void RegisterBootBindings() { lua::AddBinding("boot", &BindHotUpdate); }

} // namespace tb
