#pragma once
// Native event parameters that reach script handlers as bound objects. A module whose
// components broadcast a native record registers its type once (from its binding file);
// a handler then receives that record where it would receive a script's table.
#include "src/events/CEventHandler.h"
#include "src/lua/Bind.h"

namespace tb {

// Calls `fn` with the parameter when it holds the caller's type; false otherwise.
using ScriptParamCall = bool (*)(const lua::LuaFunction& fn, const ObjectArray& params);
void AddScriptEventParam(ScriptParamCall call);

// T is the exact type the broadcast stores (for example std::shared_ptr<SlideParam>).
template <class T> void AddScriptEventParam() {
    AddScriptEventParam([](const lua::LuaFunction& fn, const ObjectArray& params) {
        const T* value = std::any_cast<T>(&params);
        if (value == nullptr) return false;
        fn.Call(*value);
        return true;
    });
}

} // namespace tb
