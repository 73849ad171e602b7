// Script binding of CHotUpdateMgr: scripts read activeUpdateTag and stage a
// background update with StartRequestServerFileInfo(callback, false).
#include "src/lua/Bind.h"

#include "src/boot/CHotUpdateMgr.h"

namespace tb {
namespace {

void BindHotUpdate(lua::Binder& b) {
    b.Class<CHotUpdateMgr>("CHotUpdateMgr")
        .Base<Component>()
        .StaticProperty<&CHotUpdateMgr::Instance>("Instance")
        .Method<&CHotUpdateMgr::StartCheckUpdate>("StartCheckUpdate")
        .Method<&CHotUpdateMgr::StartRequestServerFileInfo>("StartRequestServerFileInfo")
        .Method<&CHotUpdateMgr::DoHotUpdate>("DoHotUpdate")
        .Method<&CHotUpdateMgr::ContinueDownloadFiles>("ContinueDownloadFiles");
}

} // namespace

void RegisterBootBindings() { lua::AddBinding("boot", &BindHotUpdate); }

} // namespace tb
