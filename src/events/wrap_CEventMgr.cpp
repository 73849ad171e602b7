// The event bus for scripts. A handler is a Lua function receiving the parameter table:
// the broadcast's table, or the one it was registered with (the same table, not a copy).

#include "src/events/CEventMgr.h"
#include "src/events/ScriptEventParams.h"
#include "src/lua/Bind.h"

#include <algorithm>
#include <vector>

namespace tb {
namespace {

std::vector<ScriptParamCall>& NativeParams() {
    static std::vector<ScriptParamCall> calls;
    return calls;
}

EventCallback ScriptHandler(lua::LuaFunction fn) {
    return [fn = std::move(fn)](const ObjectArray& params) {
        if (const auto* table = std::any_cast<lua::LuaRef>(&params)) {
            fn.Call(*table);
            return;
        }
        if (params.has_value())
            for (ScriptParamCall call : NativeParams())
                if (call(fn, params)) return;
        fn.Call();
    };
}

ObjectArray ScriptParams(std::optional<lua::LuaRef> param) {
    if (!param || param->IsEmpty()) return {};
    return ObjectArray(std::move(*param));
}

int RegisterEvent(CEventMgr& mgr, int eventKey, lua::LuaFunction action, std::optional<lua::LuaRef> param) {
    return mgr.RegisterEvent(eventKey, ScriptHandler(std::move(action)), ScriptParams(std::move(param)));
}

void BroadcastEvent(CEventMgr& mgr, int eventKey, std::optional<bool> isRemove, std::optional<lua::LuaRef> param) {
    mgr.BroadcastEvent(eventKey, isRemove.value_or(false), ScriptParams(std::move(param)));
}

void BindEvents(lua::Binder& b) {
    b.Class<CEventMgr>("CEventMgr")
        .Base<Component>()
        .StaticProperty<&CEventMgr::Instance>("Instance")
        .Method<&CEventMgr::Init>("Init")
        .Method<&RegisterEvent>("RegisterEvent")
        .Method<&CEventMgr::RemoveByUniqueId>("RemoveByUniqueId")
        .Method<&CEventMgr::RemoveByEventKey>("RemoveByEventKey")
        .Method<&BroadcastEvent>("BroadcastEvent")
        .Method<&CEventMgr::Clear>("Clear");
}

} // namespace

void AddScriptEventParam(ScriptParamCall call) {
    auto& calls = NativeParams();
    if (std::find(calls.begin(), calls.end(), call) == calls.end()) calls.push_back(call);
}

void RegisterEventTypes() {
    TypeRegistry::Register<CEventMgr>();
    lua::AddBinding("CEventMgr", &BindEvents);
}

} // namespace tb
