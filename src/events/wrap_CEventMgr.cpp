// The event bus for scripts. A handler is a Lua function receiving the parameter table:
// the broadcast's table, or the one it was registered with (the same table, not a copy).

#include "src/events/CEventMgr.h"
#include "src/events/ScriptEventParams.h"
#include "src/lua/Bind.h"

#include <algorithm>
#include <vector>

namespace tb {
namespace {

// The list is created on first use, so it exists whenever a binding file registers its type.
std::vector<ScriptParamCall>& NativeParams() {
    static std::vector<ScriptParamCall> calls;
    return calls;
}

// Tries a script table first, then the registered native types in order of registration. A
// parameter that none of them recognises, or an empty one, leads to a call without arguments.
void CallHandler(const lua::LuaFunction& fn, const ObjectArray& params) {
    if (const auto* table = std::any_cast<lua::LuaRef>(&params)) {
        fn.Call(*table);
        return;
    }
    if (params.has_value())
        for (ScriptParamCall call : NativeParams())
            if (call(fn, params)) return;
    fn.Call();
}

// A handler's error goes on to the broadcaster, saying which event it handled.
EventCallback ScriptHandler(lua::LuaFunction fn, int eventKey) {
    // The key is captured because the callback receives only parameters. Only LuaException is
    // caught; the new one keeps the original traceback, and other exceptions pass through
    // unchanged.
    return [fn = std::move(fn), eventKey](const ObjectArray& params) {
        try {
            CallHandler(fn, params);
        } catch (const LuaException& e) {
            throw LuaException("CEventMgr: handler of event " + std::to_string(eventKey) + ": " + e.Message(),
                               e.Traceback());
        }
    };
}

// A missing or empty reference must become an empty array, not an array holding an empty
// reference: DoEvent tests has_value() to decide whether to fall back to the table given at
// registration.
ObjectArray ScriptParams(std::optional<lua::LuaRef> param) {
    if (!param || param->IsEmpty()) return {};
    return ObjectArray(std::move(*param));
}

int RegisterEvent(CEventMgr& mgr, int eventKey, lua::LuaFunction action, std::optional<lua::LuaRef> param) {
    return mgr.RegisterEvent(eventKey, ScriptHandler(std::move(action), eventKey), ScriptParams(std::move(param)));
}

// Scripts may leave out both trailing arguments: isRemove then counts as false, and each handler
// gets its own registered table.
void BroadcastEvent(CEventMgr& mgr, int eventKey, std::optional<bool> isRemove, std::optional<lua::LuaRef> param) {
    mgr.BroadcastEvent(eventKey, isRemove.value_or(false), ScriptParams(std::move(param)));
}

// RegisterEvent and BroadcastEvent are bound through the free functions above, which turn Lua
// functions and tables into the bus's callback and array types; the other methods are bound
// directly.
void BindEvents(lua::Binder& b) {
    b.Class<CEventMgr>("CEventMgr")
        .Doc("The event bus: handlers registered under integer keys, called in registration order by a broadcast")
        .Base<Component>()
        .StaticProperty<&CEventMgr::Instance>("Instance")
        .Doc("The one event manager")
        .Method<&CEventMgr::Init>("Init")
        .Doc("Prepares the manager (the framework calls it at start)")
        .Method<&RegisterEvent>("RegisterEvent")
        .Doc("Registers fn(param...) under a key; returns the registration's unique id", "eventKey, fn, param")
        .Method<&CEventMgr::RemoveByUniqueId>("RemoveByUniqueId")
        .Doc("Removes one registration", "uniqueId")
        .Method<&CEventMgr::RemoveByEventKey>("RemoveByEventKey")
        .Doc("Removes every registration of a key", "eventKey")
        .Method<&BroadcastEvent>("BroadcastEvent")
        .Doc("Calls the key's handlers with param; isRemove drops them afterwards; a handler's error reaches the caller",
             "eventKey, isRemove, param")
        .Method<&CEventMgr::Clear>("Clear")
        .Doc("Removes every registration");
}

} // namespace

void AddScriptEventParam(ScriptParamCall call) {
    auto& calls = NativeParams();
    // Each type T has its own function, so comparing pointers is enough to keep a repeated
    // registration from being listed twice.
    if (std::find(calls.begin(), calls.end(), call) == calls.end()) calls.push_back(call);
}

void RegisterEventTypes() {
    TypeRegistry::Register<CEventMgr>();
    lua::AddBinding("CEventMgr", &BindEvents);
}

} // namespace tb
