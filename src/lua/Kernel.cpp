/*
 * Builds Lua states and the metatables through which scripts reach C++ objects, and carries errors
 * across the border both ways. PrepareClass makes a metatable and class table, the Set functions
 * fill them, and LinkType then copies inherited entries down and installs __index and __newindex,
 * so members bound later need another LinkClasses. Index and NewIndex look keys up in those tables
 * and call the getter or setter found. PushException turns a C++ exception into a Lua message, and
 * TakeError turns a failed PCall into a LuaException. Type records and the binding list are
 * process-wide under mutexes; metatables, proxy cache and references belong to one state.
 */
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <typeindex>
#include <unordered_map>

#include "src/lua/Bind.h"
#include "src/lua/EngineBindings.h"

namespace tb::lua {

namespace {
// Only the addresses of these constants matter: they serve as light userdata keys in the registry
// and in metatables. Distinct objects have distinct addresses, so the equal values do not clash,
// and no string key of a script can match them.
const char kCacheKey = 0;
const char kTracebackKey = 0;
const char kInnerKey = 0;
const char kTypeKey = 0;
const char kClassTable = 0;
const char kLinked = 0;
// Atomic because states on different threads may read the mode while another thread sets it.
std::atomic<bool> g_Strict{false};

// Guards both type maps below. A function-local static is built on first use, so a type can be
// registered even while other static objects are still being initialized.
std::mutex& TypesMutex() {
    static std::mutex m;
    return m;
}
// Shared by all states of the process; the entries point at records owned elsewhere, which
// therefore have to outlive the map's use.
std::unordered_map<std::type_index, TypeInfo*>& TypesByCpp() {
    static std::unordered_map<std::type_index, TypeInfo*> map;
    return map;
}
std::unordered_map<std::string, TypeInfo*>& TypesByName() {
    static std::unordered_map<std::string, TypeInfo*> map;
    return map;
}

// The nearest record on the chain that handles field records.
template <class Fn>
const TypeInfo* WithFieldHook(const TypeInfo* t, Fn has) {
    // The search starts at the record itself, so a hook on a derived record wins over its
    // parent's.
    for (; t; t = t->parent)
        if (has(t)) return t;
    return nullptr;
}

// Pushes the metatable of `type` in L; false (nothing pushed) when unbound.
bool PushMetatable(lua_State* L, const TypeInfo* type) noexcept {
    // The metatable is filed under the address of its type record, so the same record can be bound
    // in several states, each with its own metatable.
    if (lua_rawgetp(L, LUA_REGISTRYINDEX, type) == LUA_TTABLE) return true;
    lua_pop(L, 1);
    return false;
}

// Runs as message handler while the failed stack still exists, which is the only time a traceback
// can be taken. It leaves a string message as its result and puts the traceback in the registry
// for TakeError to collect.
int TracebackImpl(lua_State* L) {
    if (lua_type(L, 1) != LUA_TSTRING) {
        // Error objects that are not strings are reduced to text here: their __tostring is used if
        // it yields a string, otherwise a note with the type name stands in. Whatever
        // luaL_callmeta left above slot 1 is dropped by the settop that follows.
        if (luaL_callmeta(L, 1, "__tostring") && lua_type(L, -1) == LUA_TSTRING)
            lua_replace(L, 1);
        else
            lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1)), lua_replace(L, 1);
    }
    lua_settop(L, 1);
    // Level 1 leaves this handler itself out of the traceback.
    luaL_traceback(L, L, nullptr, 1);
    // An error that came out of a callback a bound function made (a handler, a
    // listener) carries the callback's own traceback: kept below this one.
    if (lua_rawgetp(L, LUA_REGISTRYINDEX, &kInnerKey) == LUA_TTABLE) {
        lua_rawgeti(L, -1, 1);
        // The record is a pair {message, traceback} stored by PushException. It may be a leftover
        // from an error a script caught with pcall, so it is used only when its message equals the
        // current one.
        if (lua_rawequal(L, -1, 1)) {
            lua_pop(L, 1);
            lua_pushliteral(L, "\nraised in a callback:\n");
            lua_rawgeti(L, -2, 2);
            // The stack is message, traceback, pair, heading, inner traceback. Taking the pair out
            // leaves the three strings next to each other for the concat.
            lua_remove(L, -3);
            lua_concat(L, 3);
        } else {
            lua_pop(L, 2);
        }
        // The pair is cleared whether it matched or not, so it cannot attach itself to a later
        // error with the same text.
        lua_pushnil(L);
        lua_rawsetp(L, LUA_REGISTRYINDEX, &kInnerKey);
    } else {
        lua_pop(L, 1);
    }
    lua_rawsetp(L, LUA_REGISTRYINDEX, &kTracebackKey);
    return 1;
}

// String keys of the tables at the given indices.
std::vector<std::string> KeysOf(lua_State* L, std::initializer_list<int> tables) {
    // The indices must be absolute or upvalue indices, since the keys pushed during the walk would
    // shift a relative one.
    std::vector<std::string> keys;
    for (int t : tables) {
        if (lua_type(L, t) != LUA_TTABLE) continue;
        lua_pushnil(L);
        while (lua_next(L, t) != 0) {
            lua_pop(L, 1);
            // The type check comes before lua_tostring because that call converts a number key in
            // place, which would confuse the next lua_next.
            if (lua_type(L, -1) == LUA_TSTRING) keys.emplace_back(lua_tostring(L, -1));
        }
    }
    return keys;
}

// "Counter has no field 'cont' (did you mean 'count'?)" on top; key at 2.
void PushUnknownField(lua_State* L, const std::string& owner, int setters) {
    // The C++ strings live only inside this function. The caller raises with lua_error after it
    // has returned, so the jump out of Lua skips no destructor.
    std::string key = lua_tostring(L, 2);
    std::string text = owner + " has no field '" + key + "'" + DidYouMean(key, KeysOf(L, {setters}));
    luaL_where(L, 1);
    lua_pushlstring(L, text.data(), text.size());
    lua_concat(L, 2);
}

// "Counter has no member 'Incremnt' (did you mean 'Increment'?)", with the
// script position, on top; the key is at 2.
void PushUnknownMember(lua_State* L, const std::string& owner, int a, int b) {
    std::string key = lua_tostring(L, 2);
    std::string text = owner + " has no member '" + key + "'" + DidYouMean(key, KeysOf(L, {a, b}));
    // Level 1 is the function that called the running metamethod, so the position points at the
    // script line that read the member.
    luaL_where(L, 1);
    lua_pushlstring(L, text.data(), text.size());
    lua_concat(L, 2);
}

int GetTable(lua_State* L) {
    lua_gettable(L, 1);
    return 1;
}

// __index of instances: methods, then property getters, then dynamic members.
// Upvalues: methods, getters, type record.
int Index(lua_State* L) {
    // The getters and hooks called below rely on the object at 1 and the key at 2 with nothing
    // unexpected above.
    if (lua_gettop(L) != 2) lua_settop(L, 2); // as a metamethod it always gets two
    lua_pushvalue(L, 2);
    // Raw lookup is enough, because LinkType has already copied the inherited methods into this
    // table; no parent is searched here.
    int first = lua_rawget(L, lua_upvalueindex(1));
    if (first == LUA_TLIGHTUSERDATA) {
        // a field record kept beside the methods (records made at run time)
        // the record stays on the stack: the hook reads 1 and pushes its result
        const void* field = lua_touserdata(L, -1);
        auto* type = static_cast<const TypeInfo*>(lua_touserdata(L, lua_upvalueindex(3)));
        if (auto* t = WithFieldHook(type, [](const TypeInfo* x) { return x->fieldGet != nullptr; }))
            return t->fieldGet(L, field);
        lua_pushnil(L);
        return 1;
    }
    if (first != LUA_TNIL) return 1;
    lua_pop(L, 1);
    lua_pushvalue(L, 2);
    int kind = lua_rawget(L, lua_upvalueindex(2));
    if (kind == LUA_TFUNCTION) {
        // The getter is called as a plain C function inside this metamethod, which saves a Lua
        // call. It therefore sees the upvalues of Index, not its own, and that is why SetMember
        // stores getters without upvalues.
        lua_CFunction getter = lua_tocfunction(L, -1);
        lua_pop(L, 1);
        return getter(L); // stack: object, key
    }
    auto* type = static_cast<const TypeInfo*>(lua_touserdata(L, lua_upvalueindex(3)));
    if (kind == LUA_TLIGHTUSERDATA) {
        const void* field = lua_touserdata(L, -1);
        if (auto* t = WithFieldHook(type, [](const TypeInfo* x) { return x->fieldGet != nullptr; }))
            return t->fieldGet(L, field);
    }
    lua_pop(L, 1);
    // Dynamic members are asked from the most specific record up to the root; the first one that
    // answers with 0 or more results ends the search. The settop clears whatever a hook left
    // behind before the next one runs.
    for (auto* t = type; t; t = t->parent) {
        if (t->dynamicIndex) {
            int n = t->dynamicIndex(L);
            if (n >= 0) return n;
            lua_settop(L, 2);
        }
    }
    // Outside strict mode an unknown member simply reads as nil, as in a plain table. Keys that
    // are not strings read as nil in both modes.
    if (g_Strict && lua_type(L, 2) == LUA_TSTRING) {
        PushUnknownMember(L, type->name, lua_upvalueindex(1), lua_upvalueindex(2));
        return lua_error(L);
    }
    lua_pushnil(L);
    return 1;
}

// __newindex of instances. Upvalues: setters, getters, type record.
int NewIndex(lua_State* L) {
    // Fixes the layout object, key, value that setters expect; DropKey depends on the key being at
    // 2.
    lua_settop(L, 3);
    lua_pushvalue(L, 2);
    int kind = lua_rawget(L, lua_upvalueindex(1));
    if (kind == LUA_TFUNCTION) {
        // Called directly like the getters in Index, so it runs with the upvalues of NewIndex.
        lua_CFunction setter = lua_tocfunction(L, -1);
        lua_pop(L, 1);
        return setter(L); // stack: object, key, value
    }
    auto* type = static_cast<const TypeInfo*>(lua_touserdata(L, lua_upvalueindex(3)));
    if (kind == LUA_TLIGHTUSERDATA) {
        const void* field = lua_touserdata(L, -1);
        lua_pop(L, 1);
        if (auto* t = WithFieldHook(type, [](const TypeInfo* x) { return x->fieldSet != nullptr; }))
            return t->fieldSet(L, field), 0;
    }
    lua_pop(L, 1);
    for (auto* t = type; t; t = t->parent) {
        // A result of 0 or more means the key was handled. Lua ignores what __newindex returns, so
        // the count itself is not passed on.
        if (t->dynamicNewIndex) {
            int n = t->dynamicNewIndex(L);
            if (n >= 0) return 0;
            lua_settop(L, 3);
        }
    }
    const char* key = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : luaL_typename(L, 2);
    // Reached when nothing accepted the key. A getter without a setter means the property exists
    // but cannot be written, which deserves a different message from an unknown name.
    lua_pushvalue(L, 2);
    if (lua_rawget(L, lua_upvalueindex(2)) != LUA_TNIL)
        return luaL_error(L, "field '%s' of %s is read-only", key, type->name.c_str());
    lua_pop(L, 1);
    if (lua_type(L, 2) == LUA_TSTRING) {
        PushUnknownField(L, type->name, lua_upvalueindex(1));
        return lua_error(L);
    }
    return luaL_error(L, "%s has no field '%s'", type->name.c_str(), key);
}

// __index of class tables: static properties. Upvalue: static getters.
int StaticIndex(lua_State* L) {
    // Lua calls this only for keys the class table does not hold itself, so static functions,
    // enums and nested classes are found without it.
    lua_settop(L, 2);
    lua_pushvalue(L, 2);
    if (lua_rawget(L, lua_upvalueindex(1)) == LUA_TFUNCTION) {
        lua_CFunction getter = lua_tocfunction(L, -1);
        lua_pop(L, 1);
        return getter(L);
    }
    if (g_Strict && lua_type(L, 2) == LUA_TSTRING) {
        // Drops the failed lookup result so that the class table is at 1 and the key at 2, as
        // PushUnknownMember needs. Suggestions come from the class table's own entries and its
        // static getters.
        lua_settop(L, 2);
        std::string_view owner = luaL_getmetafield(L, 1, "__name") == LUA_TSTRING ? lua_tostring(L, -1) : "class";
        PushUnknownMember(L, std::string(owner), 1, lua_upvalueindex(1));
        return lua_error(L);
    }
    lua_pushnil(L);
    return 1;
}

// __newindex of class tables. Upvalues: static setters, static getters, name.
// Unknown keys are stored, so scripts may extend a class table.
int StaticNewIndex(lua_State* L) {
    // Runs only for keys absent from the class table; assigning to an entry that already exists
    // goes straight into the table without passing here.
    lua_settop(L, 3);
    lua_pushvalue(L, 2);
    if (lua_rawget(L, lua_upvalueindex(1)) == LUA_TFUNCTION) {
        lua_CFunction setter = lua_tocfunction(L, -1);
        lua_pop(L, 1);
        return setter(L);
    }
    lua_pop(L, 1);
    lua_pushvalue(L, 2);
    if (lua_rawget(L, lua_upvalueindex(2)) != LUA_TNIL) {
        const char* key = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : "?";
        return luaL_error(L, "field '%s' of %s is read-only", key, lua_tostring(L, lua_upvalueindex(3)));
    }
    // After the nil is popped the stack is class, key, value again, just what lua_rawset takes.
    // The raw store also keeps this metamethod from calling itself.
    lua_pop(L, 1);
    lua_rawset(L, 1);
    return 0;
}

int Gc(lua_State* L) {
    // A proxy closed earlier has no destroy function left, so collecting it afterwards does
    // nothing more.
    if (Proxy* p = ToProxy(L, 1)) CloseProxy(*p);
    return 0;
}

int ToString(lua_State* L) {
    Proxy* p = ToProxy(L, 1);
    if (!p) return luaL_tolstring(L, 1, nullptr), 1;
    // Resolved on each call, so a proxy whose object has gone prints as null instead of showing a
    // stale address.
    void* obj = Resolve(*p);
    if (obj)
        lua_pushfstring(L, "%s: %p", p->type->name.c_str(), obj);
    else
        lua_pushfstring(L, "%s: null", p->type->name.c_str());
    return 1;
}

int Eq(lua_State* L) {
    Proxy* a = ToProxy(L, 1);
    Proxy* b = ToProxy(L, 2);
    // Two different userdata may stand for one object, for instance when the cache missed. They
    // are equal if both the key and the resolved pointer agree, so two proxies with the same key
    // stay equal after their object is destroyed.
    lua_pushboolean(L, a && b && a->key == b->key && Resolve(*a) == Resolve(*b));
    return 1;
}

int IsNullFn(lua_State* L) {
    if (lua_isnoneornil(L, 1)) {
        lua_pushboolean(L, 1);
        return 1;
    }
    // A value that is neither nil nor a proxy, such as a number or a table, gives false.
    Proxy* p = ToProxy(L, 1);
    lua_pushboolean(L, p && !Resolve(*p));
    return 1;
}

// Copies the entries of `from` whose keys `to` lacks; entries already in `to` win, which is how a
// child overrides its parent.
void CopyMissing(lua_State* L, int from, int to) {
    // Made absolute first, because the pushes of the loop would shift relative indices.
    from = lua_absindex(L, from);
    to = lua_absindex(L, to);
    lua_pushnil(L);
    while (lua_next(L, from) != 0) {
        lua_pushvalue(L, -2);
        if (lua_rawget(L, to) == LUA_TNIL) {
            lua_pop(L, 1);
            lua_pushvalue(L, -2);
            // Before the insert the stack is key, value, key; after it key, key, value. The rawset
            // consumes the upper two and leaves one key for lua_next.
            lua_insert(L, -2);
            lua_rawset(L, to);
        } else {
            lua_pop(L, 2);
        }
    }
}

bool HasEntries(lua_State* L, int idx) {
    // The index must be absolute, as this nil already moves the top.
    lua_pushnil(L);
    if (lua_next(L, idx) == 0) return false;
    lua_pop(L, 2);
    return true;
}

// Finishes a type for use: takes over what its parents offer and chooses its __index. Inheritance
// is flattened by copying, so a lookup at run time costs one table read however deep the chain is.
// Unbound and already linked types are left alone.
void LinkType(lua_State* L, const TypeInfo* type) {
    StackGuard guard(L);
    if (!PushMetatable(L, type)) return;
    int mt = lua_gettop(L);
    if (lua_rawgetp(L, mt, &kLinked) == LUA_TBOOLEAN) {
        lua_pop(L, 2);
        return;
    }
    lua_pop(L, 1);
    if (type->parent && IsBound(L, type->parent)) {
        // The parent is linked first, so its tables already contain those of its own ancestors and
        // copying one level is enough. For C derived from B derived from A, linking C fills B from
        // A, then C from B.
        LinkType(L, type->parent);
        PushMetatable(L, type->parent);
        int pmt = lua_gettop(L);
        for (const void* which : {static_cast<const void*>(&detail::kMethods), static_cast<const void*>(&detail::kGetters),
                                  static_cast<const void*>(&detail::kSetters)}) {
            lua_rawgetp(L, pmt, which);
            lua_rawgetp(L, mt, which);
            CopyMissing(L, -2, -1);
            lua_pop(L, 2);
        }
        // Metamethods the child does not define itself (__add, __tostring, ...).
        lua_pushnil(L);
        while (lua_next(L, pmt) != 0) {
            if (lua_type(L, -2) == LUA_TSTRING) {
                std::string_view k = lua_tostring(L, -2);
                // These four are specific to one class: the index functions are built below from
                // the child's own tables, and __name and __gc were set by NewMetatable.
                bool own = k == "__index" || k == "__newindex" || k == "__name" || k == "__gc";
                lua_pushvalue(L, -2);
                // On each path one extra value is above the pair afterwards: the key copy if the
                // lookup was skipped, or the lookup result that replaced it. So a single pop fits
                // both branches.
                if (!own && k.starts_with("__") && lua_rawget(L, mt) == LUA_TNIL) {
                    lua_pop(L, 1);
                    lua_pushvalue(L, -2);
                    lua_pushvalue(L, -2);
                    lua_rawset(L, mt);
                } else {
                    lua_pop(L, 1);
                }
            }
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
    }
    bool dynamic = false;
    // One dynamic or field hook anywhere up the chain forces the slower Index function, since a
    // plain table cannot call it.
    for (auto* t = type; t; t = t->parent) dynamic = dynamic || t->dynamicIndex || t->fieldGet;
    lua_rawgetp(L, mt, &detail::kMethods);
    lua_rawgetp(L, mt, &detail::kGetters);
    // In strict runs every unknown read goes through Index, which reports it.
    bool plain = !dynamic && !g_Strict && !HasEntries(L, lua_gettop(L));
    // For example, a class with five methods, no getters and no hooks takes this branch outside
    // strict mode; binding one property sends it to the other.
    if (plain) {
        // Only methods: the methods table itself serves as __index (no C call).
        lua_pop(L, 1);
        lua_setfield(L, mt, "__index");
    } else {
        // The upvalue order methods, getters, record is what Index reads as 1, 2 and 3. The two
        // tables are already on the stack in that order.
        lua_pushlightuserdata(L, const_cast<TypeInfo*>(type));
        lua_pushcclosure(L, &Index, 3);
        lua_setfield(L, mt, "__index");
    }
    lua_rawgetp(L, mt, &detail::kSetters);
    lua_rawgetp(L, mt, &detail::kGetters);
    // Here the order is setters, getters, record. NewIndex is installed for every linked type, so
    // a write to an unknown field raises an error even where reads use the plain table.
    lua_pushlightuserdata(L, const_cast<TypeInfo*>(type));
    lua_pushcclosure(L, &NewIndex, 3);
    lua_setfield(L, mt, "__newindex");
    lua_pushboolean(L, 1);
    lua_rawsetp(L, mt, &kLinked);
    lua_pop(L, 1);
}

// Lets the next LinkType process the type again. This matters when the first property is added
// after linking, because __index may have to change from a table to Index.
void MarkUnlinked(lua_State* L, int mt) {
    lua_pushnil(L);
    lua_rawsetp(L, mt, &kLinked);
}

// Pushes the class table of `type`.
void PushClassTable(lua_State* L, const TypeInfo& type) {
    // Fails for a type that PrepareClass has not seen in this state. Records made by
    // PrepareRuntimeType have a metatable but no class table, so for them nil would be pushed.
    if (!PushMetatable(L, &type)) throw std::logic_error("class not prepared: " + type.name);
    lua_rawgetp(L, -1, &kClassTable);
    lua_remove(L, -2);
}

std::mutex& BindingsMutex() {
    static std::mutex m;
    return m;
}
// Access needs BindingsMutex. The order of the list is the order in which a new state runs the
// bindings.
std::vector<std::pair<std::string, BindingFn>>& BindingList() {
    static std::vector<std::pair<std::string, BindingFn>> list;
    return list;
}

// An entry of package.searchers: it returns a text when it finds nothing, which `require` adds to
// its error, or the loaded chunk plus an extra value for it. It may throw, so AddLoader installs
// it through Guarded.
int Searcher(lua_State* L) {
    // Points to a Loader owned by the State, which frees it only after the Lua state is closed.
    auto* loader = static_cast<State::Loader*>(lua_touserdata(L, lua_upvalueindex(1)));
    std::string name = Stack<std::string>::Check(L, 1);
    std::optional<std::string> chunk = (*loader)(name);
    if (!chunk) {
        Stack<std::string>::Push(L, "\n\tno file '" + name + "'");
        return 1;
    }
    // Text chunks only: a damaged precompiled chunk could take the VM down.
    std::string chunkName = "@" + name;
    if (luaL_loadbufferx(L, chunk->data(), chunk->size(), chunkName.c_str(), "t") != LUA_OK)
        throw LuaException("error loading module '" + std::string(lua_tostring(L, 1)) + "' from file '" + name +
                           "':\n\t" + lua_tostring(L, -1));
    Stack<std::string>::Push(L, name);
    return 2;
}
// What scripts may not reach: upvalue 1 names it.
int Removed(lua_State* L) {
    return luaL_error(L, "'%s' is not available to scripts", lua_tostring(L, lua_upvalueindex(1)));
}

// __index of a library table whose members are gone: upvalue 1 is its name.
int RemovedMember(lua_State* L) {
    // Lua calls __index only for keys that are missing, so the members that were kept are still
    // read directly and never get here.
    const char* key = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : "?";
    const char* lib = lua_tostring(L, lua_upvalueindex(1));
    if (std::string_view(lib) == "io")
        return luaL_error(L, "'io.%s' is not available to scripts (files go through CIOManager and CUtility)", key);
    if (std::string_view(lib) == "debug")
        return luaL_error(L, "'debug.%s' is not available to scripts (only debug.traceback, except in --strict runs)", key);
    return luaL_error(L, "'%s.%s' is not available to scripts", lib, key);
}

void SetRemoved(lua_State* L, int table, const char* owner, const char* name) {
    // With owner "package" and name "loadlib" the text becomes "package.loadlib", and Removed
    // quotes it when a script calls the function.
    lua_pushfstring(L, "%s%s%s", owner, *owner ? "." : "", name);
    lua_pushcclosure(L, &Removed, 1);
    lua_setfield(L, table, name);
}

// Keeps only `keep` in the library table at the top; every other member is
// replaced by an error naming it, and unknown members raise the same way.
void KeepOnly(lua_State* L, const char* lib, std::initializer_list<std::string_view> keep) {
    // The table stays on top of the stack for the caller to pop. It is changed in place, so each
    // other reference to the same library sees the reduced table as well.
    int t = lua_gettop(L);
    std::vector<std::string> drop;
    lua_pushnil(L);
    while (lua_next(L, t) != 0) {
        lua_pop(L, 1);
        if (lua_type(L, -1) != LUA_TSTRING) continue;
        std::string_view k = lua_tostring(L, -1);
        if (std::find(keep.begin(), keep.end(), k) == keep.end()) drop.emplace_back(k);
    }
    // The names are gathered first and cleared afterwards, which keeps the walk with lua_next
    // apart from the changes to the table.
    for (const auto& k : drop) {
        lua_pushnil(L);
        lua_setfield(L, t, k.c_str());
    }
    lua_newtable(L);
    lua_pushstring(L, lib);
    lua_pushcclosure(L, &RemovedMember, 1);
    lua_setfield(L, -2, "__index");
    lua_setmetatable(L, t);
}

// load() of text chunks only: a binary chunk can corrupt the virtual machine.
int TextOnlyLoad(lua_State* L) {
    int n = lua_gettop(L);
    // Upvalue 1 is the original load. Its arguments are pushed above the script's own, which stay
    // untouched below.
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_pushvalue(L, 1);
    if (n >= 2)
        lua_pushvalue(L, 2);
    else
        lua_pushnil(L);
    // Always passes "t" as the mode; a mode the script gave as third argument is ignored.
    lua_pushliteral(L, "t");
    int args = 3;
    // The environment is passed on only if the script gave a fourth argument. An explicit nil is
    // not the same as none here: load would then set the chunk's environment to nil instead of the
    // globals.
    if (n >= 4) {
        lua_pushvalue(L, 4);
        ++args;
    }
    lua_call(L, args, LUA_MULTRET);
    // Everything above the original n values is a result. With n = 2 and a final top of 4, load
    // returned nil and a message, and both are handed back.
    return lua_gettop(L) - n;
}

// The libraries a game's scripts get: base, package (for require), coroutine,
// string, table, math, utf8; the clock and calendar of os; debug.traceback
// (the whole debug library in strict runs). Scripts are downloaded code, so
// nothing reaches processes, arbitrary files or native libraries.
void OpenScriptLibraries(lua_State* L, bool strict) {
    StackGuard guard(L);
    const luaL_Reg libs[] = {{LUA_GNAME, luaopen_base},         {LUA_LOADLIBNAME, luaopen_package},
                             {LUA_COLIBNAME, luaopen_coroutine}, {LUA_TABLIBNAME, luaopen_table},
                             {LUA_STRLIBNAME, luaopen_string},   {LUA_MATHLIBNAME, luaopen_math},
                             {LUA_UTF8LIBNAME, luaopen_utf8},    {LUA_OSLIBNAME, luaopen_os},
                             {LUA_DBLIBNAME, luaopen_debug}};
    for (const auto& lib : libs) {
        // The last argument also stores the library as a global. The global and the entry in the
        // table of loaded modules are one table, so narrowing it below also affects what `require`
        // returns.
        luaL_requiref(L, lib.name, lib.func, 1);
        lua_pop(L, 1);
    }
    lua_pushglobaltable(L);
    int g = lua_gettop(L);
    SetRemoved(L, g, "", "dofile");
    SetRemoved(L, g, "", "loadfile");
    lua_getfield(L, g, "load");
    // The original load moves into upvalue 1 of its replacement and is no longer reachable under
    // its global name.
    lua_pushcclosure(L, &TextOnlyLoad, 1);
    lua_setfield(L, g, "load");

    lua_getfield(L, g, "os");
    KeepOnly(L, "os", {"time", "clock", "date", "difftime"});
    lua_pop(L, 1);
    if (!strict) {
        lua_getfield(L, g, "debug");
        KeepOnly(L, "debug", {"traceback"});
        lua_pop(L, 1);
    }
    lua_newtable(L); // io: every member is an error naming it
    KeepOnly(L, "io", {});
    lua_pushvalue(L, -1);
    lua_setfield(L, g, "io");
    luaL_getsubtable(L, LUA_REGISTRYINDEX, LUA_LOADED_TABLE);
    lua_insert(L, -2);
    lua_setfield(L, -2, "io");
    lua_pop(L, 1);

    lua_getfield(L, g, "package");
    int pkg = lua_gettop(L);
    SetRemoved(L, pkg, "package", "loadlib");
    lua_pushliteral(L, "");
    lua_setfield(L, pkg, "path");
    lua_pushliteral(L, "");
    lua_setfield(L, pkg, "cpath");
    // Modules come from package.preload and the loaders the host adds.
    lua_getfield(L, pkg, "searchers");
    // Cleared from the end down to 2, which keeps the array free of holes at each step. Entry 1,
    // the package.preload searcher, remains; AddLoader later inserts behind it.
    for (auto i = static_cast<lua_Integer>(lua_rawlen(L, -1)); i >= 2; --i) {
        lua_pushnil(L);
        lua_rawseti(L, -2, i);
    }
    lua_pop(L, 3);
}

// A bound function with its script name as upvalue 1 (for its error messages).
void PushNamed(lua_State* L, const std::string& name, lua_CFunction fn) {
    lua_pushlstring(L, name.data(), name.size());
    // RaiseArgError and RunningName recognize a named function by this string in upvalue 1.
    // Upvalue 2 stays absent, which marks it as not being a method.
    lua_pushcclosure(L, fn, 1);
}

// A method: "Class:Method" and the class record as upvalues 1 and 2.
void PushNamedMethod(lua_State* L, const TypeInfo& type, std::string_view name, lua_CFunction fn) {
    std::string full = type.name + ":" + std::string(name);
    lua_pushlstring(L, full.data(), full.size());
    lua_pushlightuserdata(L, const_cast<TypeInfo*>(&type));
    lua_pushcclosure(L, fn, 2);
}
} // namespace

// ---- core -----------------------------------------------------------------

void SetStrictMode(bool on) noexcept { g_Strict = on; }
// Reading the flag afresh means a change affects the next unknown read through Index, but types
// already linked keep the __index they were given.
bool StrictMode() noexcept { return g_Strict; }

std::vector<std::string> NearestNames(std::string_view name, const std::vector<std::string>& candidates, std::size_t max) {
    // Folds ASCII letters only, so a wrong case costs nothing: "increment" has distance 0 from
    // "Increment" and ranks first.
    auto lower = [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); };
    auto distance = [&](std::string_view a, std::string_view b) {
        // Edit distance with a single row instead of a full matrix: before each round row[j] is
        // the distance between the first i - 1 characters of `a` and the first j of `b`.
        std::vector<std::size_t> row(b.size() + 1);
        for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
        for (std::size_t i = 1; i <= a.size(); ++i) {
            std::size_t diag = row[0];
            row[0] = i;
            for (std::size_t j = 1; j <= b.size(); ++j) {
                std::size_t up = row[j];
                // The three choices are dropping a character of `a`, inserting one of `b`, or
                // matching the pair at a cost of 0 or 1. `diag` keeps the upper-left value, which
                // row[j - 1] has already overwritten.
                row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + (lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1)});
                diag = up;
            }
        }
        return row[b.size()];
    };
    // Short names tolerate 2 edits, long ones a third of their length: 8 characters give max(2, 2)
    // = 2, 12 give 4. "Incremnt" is 1 edit from "Increment" and so qualifies.
    const std::size_t limit = std::max<std::size_t>(2, name.size() / 3);
    std::vector<std::pair<std::size_t, std::string>> near;
    for (const auto& c : candidates) {
        // The exact name is no help as a suggestion, and metamethod names are internal.
        if (c == name || c.starts_with("__")) continue;
        std::size_t d = distance(name, c);
        if (d <= limit) near.emplace_back(d, c);
    }
    // Sorts by distance, then by name. A name found in two tables has the same distance both
    // times, so the duplicates end up adjacent and unique removes them.
    std::sort(near.begin(), near.end());
    near.erase(std::unique(near.begin(), near.end()), near.end());
    std::vector<std::string> out;
    for (auto& [d, c] : near)
        if (out.size() < max) out.push_back(std::move(c));
    return out;
}

std::string DidYouMean(std::string_view name, const std::vector<std::string>& candidates) {
    std::vector<std::string> near = NearestNames(name, candidates);
    if (near.empty()) return {};
    std::string out = " (did you mean ";
    // The quote is opened by the prefix and closed by the suffix, so the first name gets no comma.
    for (std::size_t i = 0; i < near.size(); ++i) out += (i ? ", '" : "'") + near[i] + "'";
    return out + "?)";
}

// Lua copies the extra space of the main thread into each new thread, so the pointer set once in
// the State constructor is found from coroutines too.
StateData* Data(lua_State* L) noexcept { return *static_cast<StateData**>(lua_getextraspace(L)); }

const TypeInfo* FindType(const std::type_info& type) noexcept {
    std::lock_guard lock(TypesMutex());
    // Looks for exactly this C++ type; a class derived from a bound one but not bound itself gives
    // null.
    auto it = TypesByCpp().find(std::type_index(type));
    return it == TypesByCpp().end() ? nullptr : it->second;
}

void RememberType(TypeInfo& info, const std::type_info& type) {
    std::lock_guard lock(TypesMutex());
    info.cppType = &type;
    // The C++ type maps to the latest record, whereas emplace below keeps the first record of a
    // name. The name must be filled in before the call, as PrepareClass does.
    TypesByCpp()[std::type_index(type)] = &info;
    TypesByName().emplace(info.name, &info);
}

const TypeInfo* FindTypeByName(std::string_view name) noexcept {
    std::lock_guard lock(TypesMutex());
    // Finds only records that went through RememberType; PrepareRuntimeType does not enter its
    // types here.
    auto it = TypesByName().find(std::string(name));
    return it == TypesByName().end() ? nullptr : it->second;
}

bool IsA(const TypeInfo* type, const TypeInfo* base) noexcept {
    // Records are compared by address. A type counts as its own base, and a null type gives false.
    for (; type; type = type->parent)
        if (type == base) return true;
    return false;
}

void* CastTo(const TypeInfo* from, void* object, const TypeInfo* to) noexcept {
    for (; from; from = from->parent) {
        if (from == to) return object;
        if (!from->toParent) return nullptr;
        // Each step up may change the address, since a base class need not lie at the start of the
        // derived object. The pointer is therefore converted link by link and never reinterpreted
        // directly as the target.
        object = from->toParent(object);
    }
    return nullptr;
}

bool IsBound(lua_State* L, const TypeInfo* type) noexcept {
    bool bound = lua_rawgetp(L, LUA_REGISTRYINDEX, type) == LUA_TTABLE;
    lua_pop(L, 1);
    return bound;
}

void CloseProxy(Proxy& p) noexcept {
    // The fields are cleared before the holder is released, because releasing may run code that
    // reaches this proxy again. Such code finds it already closed, and a second CloseProxy has
    // nothing left to destroy.
    auto destroy = p.destroy;
    p.destroy = nullptr;
    p.object = nullptr;
    p.resolve = nullptr;
    if (destroy) destroy(p);
}

std::string TypeNameAt(lua_State* L, int idx) {
    // The bound class name comes first, then a __name from the metatable as other libraries set
    // it, and finally the basic Lua type.
    if (Proxy* p = ToProxy(L, idx)) return p->type->name;
    if (luaL_getmetafield(L, idx, "__name") == LUA_TSTRING) {
        std::string name = lua_tostring(L, -1);
        lua_pop(L, 1);
        return name;
    }
    if (lua_type(L, idx) == LUA_TLIGHTUSERDATA) return "light userdata";
    return lua_typename(L, lua_type(L, idx));
}

void ThrowTypeError(lua_State* L, int arg, std::string_view expected) {
    // An argument that was not passed is reported as "no value", apart from an explicit nil.
    std::string got = lua_type(L, arg) == LUA_TNONE ? "no value" : TypeNameAt(L, arg);
    throw ArgError(arg, std::string(expected) + " expected, got " + got);
}

int PCall(lua_State* L, int nargs, int nresults) noexcept {
    // The index of the function, where the handler is slid in beneath it. With a top of 5 and 2
    // arguments the function is at 3; the handler takes 3 and the function moves to 4.
    int fn = lua_gettop(L) - nargs;
    lua_pushcfunction(L, &MessageHandler);
    lua_insert(L, fn);
    int status = lua_pcall(L, nargs, nresults, fn);
    // On success this closes the gap under the results, on failure the one under the message, so
    // the caller sees the same stack as after a plain lua_pcall.
    lua_remove(L, fn);
    return status;
}

LuaException TakeError(lua_State* L) {
    // Copied into a C++ string before the pop, after which Lua may collect the original.
    std::string message = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "(error object is not a string)";
    lua_pop(L, 1);
    std::string traceback;
    if (lua_rawgetp(L, LUA_REGISTRYINDEX, &kTracebackKey) == LUA_TSTRING) traceback = lua_tostring(L, -1);
    lua_pop(L, 1);
    // Cleared once taken, so that a later error which skipped the handler, such as a syntax error
    // from loading, does not pick up this traceback.
    lua_pushnil(L);
    lua_rawsetp(L, LUA_REGISTRYINDEX, &kTracebackKey);
    return LuaException(std::move(message), std::move(traceback));
}

void ThrowTakenError(lua_State* L) { throw TakeError(L); }

void ThrowLuaError(std::string_view a, std::string_view b, std::string_view c) {
    std::string message;
    message.reserve(a.size() + b.size() + c.size());
    message.append(a).append(b).append(c);
    // Carries no traceback, so PushException adds no inner record for it.
    throw LuaException(std::move(message));
}

std::string ToDisplayString(lua_State* L, int idx) {
    // Made absolute because the function pushed next would shift a relative index.
    idx = lua_absindex(L, idx);
    lua_pushcfunction(L, [](lua_State* S) -> int {
        luaL_tolstring(S, 1, nullptr);
        return 1;
    });
    lua_pushvalue(L, idx);
    if (PCall(L, 1, 1) != LUA_OK) throw TakeError(L);
    std::size_t n = 0;
    // Reads the length as well, so text with embedded zero bytes is kept whole.
    const char* text = lua_tolstring(L, -1, &n);
    std::string out(text, n);
    lua_pop(L, 1);
    return out;
}

void DoString(lua_State* L, std::string_view code, const char* chunkName) {
    StackGuard guard(L);
    // Mode "t" accepts source text only. A syntax error arises while loading, outside PCall, so
    // its exception normally has an empty traceback.
    if (luaL_loadbufferx(L, code.data(), code.size(), chunkName, "t") != LUA_OK) throw TakeError(L);
    if (PCall(L, 0, 0) != LUA_OK) throw TakeError(L);
}

#ifndef NDEBUG
StackGuard::~StackGuard() {
    // A different count means the scope is being left by an exception, where values may rightly
    // remain on the stack; aborting then would hide the real error.
    if (std::uncaught_exceptions() != m_Exceptions) return;
    int top = lua_gettop(m_L);
    if (top != m_Expected) {
        std::fprintf(stderr, "[assert] Lua stack unbalanced: top %d, expected %d\n", top, m_Expected);
        std::abort();
    }
}
#endif

// ---- references -----------------------------------------------------------

LuaRef LuaRef::FromStack(lua_State* L, int idx) {
    LuaRef r;
    // Nil and missing values give an empty reference and use no registry slot.
    if (lua_isnoneornil(L, idx)) return r;
    StateData* data = Data(L);
    // Allocated before the registry slot is taken, so a failed allocation leaves no slot behind.
    auto block = std::make_shared<Block>();
    lua_pushvalue(L, idx);
    block->ref = luaL_ref(L, LUA_REGISTRYINDEX);
    block->life = data->life;
    ++data->life->liveRefs;
    r.m_Block = std::move(block);
    return r;
}

LuaRef::Block::~Block() {
    // The slot is released through the pointer in StateLife, not the thread that created the
    // reference, as that may be a finished coroutine. Once the state is closed the pointer is null
    // and the slot has gone with the registry.
    if (life && life->L && ref != LUA_NOREF) {
        luaL_unref(life->L, LUA_REGISTRYINDEX, ref);
        --life->liveRefs;
    }
}

int LuaRef::Type() const noexcept {
    lua_State* L = State();
    // An empty reference and one whose state is closed both report nil.
    if (!L) return LUA_TNIL;
    int t = lua_rawgeti(L, LUA_REGISTRYINDEX, m_Block->ref);
    lua_pop(L, 1);
    return t;
}

bool operator==(const LuaRef& a, const LuaRef& b) noexcept {
    // The same block, or two empty references, are equal without asking Lua. Otherwise both must
    // belong to the same live state and are compared raw, so no __eq runs and nothing can raise.
    if (a.m_Block == b.m_Block) return true;
    lua_State* L = a.State();
    if (!L || L != b.State()) return false;
    a.Push(L);
    b.Push(L);
    bool same = lua_rawequal(L, -1, -2) != 0;
    lua_pop(L, 2);
    return same;
}

bool IsCallable(lua_State* L, int i) noexcept {
    int t = lua_type(L, i);
    if (t == LUA_TFUNCTION) return true;
    if (t != LUA_TTABLE && t != LUA_TUSERDATA) return false;
    // luaL_getmetafield pushes nothing when the field is missing, hence the pop only in the other
    // case.
    bool callable = luaL_getmetafield(L, i, "__call") != LUA_TNIL;
    if (callable) lua_pop(L, 1);
    return callable;
}

int MessageHandler(lua_State* L) { return TracebackImpl(L); }

// Expects the value to read on top, leaves it there and pushes the field above it. On false the
// error message is on top instead, ready for TakeError.
bool GetFieldProtected(lua_State* L, const char* key) noexcept {
    // Plain tables and chains of __index tables (the usual class pattern) are
    // read raw, which gives what the lookup would and cannot raise; anything
    // that may run a function is looked up under protection.
    if (lua_type(L, -1) == LUA_TTABLE) {
        if (!lua_getmetatable(L, -1)) {
            lua_getfield(L, -1, key); // no metatable: a raw read
            return true;
        }
        lua_pop(L, 1);
        const int top = lua_gettop(L);
        lua_pushvalue(L, top); // the table being read, at top + 1
        // Follows at most 32 links; a longer or circular chain falls through to the protected
        // lookup. For an object whose method is in its class's base, the object and the class miss
        // and the third round finds it.
        for (int depth = 0; depth < 32; ++depth) {
            lua_pushstring(L, key);
            if (lua_rawget(L, top + 1) != LUA_TNIL) {
                lua_replace(L, top + 1);
                return true;
            }
            lua_pop(L, 1);
            if (!lua_getmetatable(L, top + 1)) {
                lua_pushnil(L);
                lua_replace(L, top + 1);
                return true;
            }
            lua_pushliteral(L, "__index");
            int kind = lua_rawget(L, -2);
            // A metatable without __index ends the chain, so the answer is nil.
            if (kind == LUA_TNIL) {
                lua_settop(L, top);
                lua_pushnil(L);
                return true;
            }
            // An __index that is a function or userdata may run code, so the shortcut gives up
            // here and the lookup starts again from the original value.
            if (kind != LUA_TTABLE) break;
            // The next table replaces the one just read, and the settop drops its metatable, so
            // the stack does not grow with the depth.
            lua_replace(L, top + 1);
            lua_settop(L, top + 1);
        }
        lua_settop(L, top);
    }
    lua_pushcfunction(L, &GetTable);
    lua_pushvalue(L, -2);
    lua_pushstring(L, key);
    return PCall(L, 2, 1) == LUA_OK;
}

// ---- conversions ----------------------------------------------------------

bool EnumRecord::Contains(lua_Integer v) const noexcept {
    // An enum registered without entries has nothing to check against, so it accepts any number.
    if (entries.empty()) return true;
    for (const auto& e : entries)
        if (e.value == v) return true;
    return false;
}

void ThrowEnumError(lua_State* L, int arg, const EnumRecord& record) {
    std::string got;
    // A number is shown by its value, because its type was right and only the value was not
    // listed; other kinds are shown by type name.
    if (lua_type(L, arg) == LUA_TNUMBER)
        got = lua_tostring(L, arg) ? std::string(lua_tostring(L, arg)) : "number";
    else
        got = lua_type(L, arg) == LUA_TNONE ? "no value" : TypeNameAt(L, arg);
    std::string valid;
    for (const auto& e : record.entries) {
        if (!valid.empty()) valid += ", ";
        valid += e.name + "=" + std::to_string(e.value);
    }
    throw ArgError(arg, (record.name.empty() ? std::string("enum") : record.name) + " expected, got " + got +
                            " (valid values: " + valid + ")");
}

std::string ExpectedName(const TypeInfo* type) { return type->name.empty() ? std::string("object") : type->name; }

void ThrowDestroyed(lua_State*, int arg, const Proxy& p) {
    throw ArgError(arg, "attempt to use a destroyed " + p.type->name);
}

void SetMetatableFor(lua_State* L, const TypeInfo* type) {
    // PushMetatable pushes nothing when it fails, so the value on top is unchanged when the
    // exception leaves.
    if (!PushMetatable(L, type))
        throw std::logic_error("class " + (type->name.empty() ? std::string("(unnamed)") : type->name) +
                               " is not bound in this Lua state");
    lua_setmetatable(L, -2);
}

bool PushCached(lua_State* L, void* key, const TypeInfo* type) noexcept {
    lua_rawgetp(L, LUA_REGISTRYINDEX, &kCacheKey);
    if (lua_rawgetp(L, -1, key) == LUA_TUSERDATA) {
        Proxy* p = ToProxy(L, -1);
        // A hit must still be usable: same key, object still alive, and a type that is or derives
        // from the one wanted. A proxy cached as a derived class serves a request for its base,
        // while one cached as the base does not serve the derived class.
        if (p && p->key == key && IsA(p->type, type) && Resolve(*p)) {
            lua_remove(L, -2);
            return true;
        }
    }
    lua_pop(L, 2);
    return false;
}

void StoreCached(lua_State* L, void* key) noexcept {
    lua_rawgetp(L, LUA_REGISTRYINDEX, &kCacheKey);
    // The proxy stays on top for the caller. The table has weak values, so this entry does not
    // keep the proxy from being collected.
    lua_pushvalue(L, -2);
    lua_rawsetp(L, -2, key);
    lua_pop(L, 1);
}

// ---- calls ----------------------------------------------------------------

// The name of the running bound function as scripts write it: its
// "Class:Method" / "Class.Static" upvalue, else what the call site used.
std::string RunningName(lua_State* L) {
    // Inside a getter or setter, upvalue 1 is a table of Index or NewIndex, not a name; the type
    // check sends those cases to the debug information.
    if (lua_type(L, lua_upvalueindex(1)) == LUA_TSTRING) return lua_tostring(L, lua_upvalueindex(1));
    lua_Debug ar;
    if (lua_getstack(L, 0, &ar) && lua_getinfo(L, "n", &ar) && ar.name) return ar.name;
    return "?";
}

std::string DescribeArgs(lua_State* L, int base) {
    std::string name = RunningName(L);
    std::string out = "no overload of '" + name + "' matches (";
    for (int i = base; i <= lua_gettop(L); ++i) {
        if (i > base) out += ", ";
        out += TypeNameAt(L, i);
    }
    return out + ")";
}

ErrorKind PushException(lua_State* L, std::exception_ptr e, int& arg) noexcept {
    try {
        std::rethrow_exception(e);
    } catch (const ArgError& x) {
        // Only the index and the bare message go out; RaiseArgError or its constructor counterpart
        // adds the function name and position. This handler has to precede the one for
        // std::exception, from which ArgError derives.
        arg = x.Arg();
        lua_pushstring(L, x.what());
        return ErrorKind::Arg;
    } catch (const LuaException& x) {
        // Saves the callback's traceback for TracebackImpl. The message pushed below must be the
        // same text as in the pair, since that comparison decides whether the traceback is
        // attached, so no position is added to it.
        if (!x.Traceback().empty()) {
            lua_createtable(L, 2, 0);
            lua_pushlstring(L, x.Message().data(), x.Message().size());
            lua_rawseti(L, -2, 1);
            lua_pushlstring(L, x.Traceback().data(), x.Traceback().size());
            lua_rawseti(L, -2, 2);
            lua_rawsetp(L, LUA_REGISTRYINDEX, &kInnerKey);
        }
        lua_pushlstring(L, x.Message().data(), x.Message().size());
        return ErrorKind::Raise;
    } catch (const std::exception& x) {
        // Native exceptions know nothing of the script, so the calling line is put in front.
        luaL_where(L, 1);
        lua_pushstring(L, x.what());
        lua_concat(L, 2);
        return ErrorKind::Raise;
    } catch (...) {
        luaL_where(L, 1);
        lua_pushliteral(L, "unknown native exception");
        lua_concat(L, 2);
        return ErrorKind::Raise;
    }
}

std::string FormatParams(const SignatureDoc& sig) {
    std::string out = "(";
    for (std::size_t i = 0; i < sig.params.size(); ++i) out += (i ? ", " : "") + sig.params[i];
    return out + ")";
}

namespace {
// Is the value at idx the class table of `type`?
bool IsClassTableOf(lua_State* L, int idx, const TypeInfo* type) {
    // Expects an absolute index, because the metatable and class table are pushed before the
    // comparison.
    if (lua_type(L, idx) != LUA_TTABLE || !PushMetatable(L, type)) return false;
    lua_rawgetp(L, -1, &kClassTable);
    bool same = lua_rawequal(L, -1, idx) != 0;
    lua_pop(L, 2);
    return same;
}

// Does the class table of `type` offer a static "Instance"?
bool HasInstance(lua_State* L, const TypeInfo* type) {
    if (!PushMetatable(L, type)) return false;
    lua_rawgetp(L, -1, &kClassTable);
    bool has = false;
    if (lua_getmetatable(L, -1)) {
        // "Instance" is sought among the static getters only; a plain static function of that name
        // does not count.
        lua_rawgetp(L, -1, &detail::kStaticGetters);
        has = lua_getfield(L, -1, "Instance") != LUA_TNIL;
        lua_pop(L, 3);
    }
    lua_pop(L, 2);
    return has;
}

std::string MethodName(std::string_view qualified) {
    // "Counter:Increment" gives "Increment"; a name without a colon is returned whole.
    std::size_t colon = qualified.rfind(':');
    return std::string(colon == std::string_view::npos ? qualified : qualified.substr(colon + 1));
}
} // namespace

// Message on top. Methods carry their "Class:Method" name and type record as
// upvalues, so a wrong first argument can say what went wrong: the class table
// instead of an object, or a dot where a colon belongs.
namespace {
// Pushes the full text (position first); C++ strings end before the raise.
void PushArgErrorText(lua_State* L, int arg) {
    std::string message = lua_tostring(L, -1);
    std::string name = lua_tostring(L, lua_upvalueindex(1));
    // Null for functions pushed by PushNamed, which have a single upvalue; methods have their
    // record here.
    auto* self = static_cast<const TypeInfo*>(lua_touserdata(L, lua_upvalueindex(2)));
    lua_Debug ar;
    // Lua reports "method" when the call was written with a colon. This decides both the hint for
    // a bad object and how arguments are counted.
    bool colon = lua_getstack(L, 0, &ar) && lua_getinfo(L, "n", &ar) && ar.namewhat && std::string_view(ar.namewhat) == "method";
    std::string text;
    if (self && arg == 1) {
        std::string method = MethodName(name);
        if (IsClassTableOf(L, 1, self)) {
            text = "'" + name + "' called on the class table " + self->name + ", not on an object; ";
            text += HasInstance(L, self) ? "use " + self->name + ".Instance:" + method + "(...)"
                                         : "call it on a " + self->name + " object (obj:" + method + "(...))";
        } else if (!colon) {
            text = "calling '" + name + "' without its object (" + message + "): use ':' as in obj:" + method + "(...)";
        } else {
            text = "calling '" + name + "' on bad self (" + message + ")";
        }
    } else {
        // With a colon the script does not see the object as an argument: in obj:Add("x") the
        // string is stack index 2 but reported as #1. In Counter.Add(obj, "x") it stays #2.
        int pos = self && colon ? arg - 1 : arg;
        text = "bad argument #" + std::to_string(pos) + " to '" + name + "' (" + message + ")";
    }
    luaL_where(L, 1);
    lua_pushlstring(L, text.data(), text.size());
    lua_concat(L, 2);
}
} // namespace

void ThrowPropertyError(lua_State* L, int object, int key, const char* message) {
    std::string owner = TypeNameAt(L, object);
    std::string name = lua_type(L, key) == LUA_TSTRING ? lua_tostring(L, key) : "?";
    // Not an ArgError on purpose of the text: the message is already complete, so PushException
    // only adds the position and no argument number appears.
    throw std::runtime_error("bad value for '" + owner + "." + name + "' (" + message + ")");
}

int RaiseArgError(lua_State* L, int arg) {
    // Getters and setters run with a table as upvalue 1, and a loader with a light userdata. For
    // those luaL_argerror works out the function name itself.
    if (lua_type(L, lua_upvalueindex(1)) != LUA_TSTRING) return luaL_argerror(L, arg, lua_tostring(L, -1));
    PushArgErrorText(L, arg);
    return lua_error(L);
}

int RaiseConstructorArgError(lua_State* L, int arg) {
    const char* message = lua_tostring(L, -1);
    luaL_where(L, 1);
    // Calling the class table passes it as argument 1, so in Counter(1, "x") the string is index 3
    // and is reported as #2.
    lua_pushfstring(L, "bad argument #%d to '%s' (%s)", arg - 1, lua_tostring(L, lua_upvalueindex(1)), message);
    lua_concat(L, 2);
    return lua_error(L);
}

// ---- classes --------------------------------------------------------------

namespace detail {

// Pushes a new metatable for `type`, registered in L (the registry and the
// list of types to link).
void NewMetatable(lua_State* L, TypeInfo& type, std::string_view name) {
    // Adds the type to the list LinkClasses walks. The metatable itself is left on the stack; the
    // caller files it in the registry, and only from then on does IsBound see it.
    Data(L)->types.push_back(&type);
    lua_newtable(L);
    int mt = lua_gettop(L);
    lua_pushlstring(L, name.data(), name.size());
    lua_setfield(L, mt, "__name");
    lua_pushcfunction(L, &Gc);
    lua_setfield(L, mt, "__gc");
    lua_pushcfunction(L, &ToString);
    lua_setfield(L, mt, "__tostring");
    lua_pushcfunction(L, &Eq);
    lua_setfield(L, mt, "__eq");
    lua_pushlightuserdata(L, &type);
    lua_rawsetp(L, mt, &kTypeKey);
    // The member tables are keyed by address, so the copying of metamethods in LinkType, which
    // looks at string keys, passes over them.
    for (const void* which : {static_cast<const void*>(&kMethods), static_cast<const void*>(&kGetters),
                              static_cast<const void*>(&kSetters)}) {
        lua_newtable(L);
        lua_rawsetp(L, mt, which);
    }
}

// Walks from the global table and leaves the last table on the stack; for "A.B" it fetches or
// creates A, then B inside it. An empty path leaves the global table itself.
void PushPath(lua_State* L, std::string_view dotted) {
    lua_pushglobaltable(L);
    while (!dotted.empty()) {
        std::size_t dot = dotted.find('.');
        std::string_view part = dotted.substr(0, dot);
        lua_pushlstring(L, part.data(), part.size());
        // Raw access avoids running the __index of a class table on the way. A value that is not a
        // table is replaced by a new one.
        if (lua_rawget(L, -2) != LUA_TTABLE) {
            lua_pop(L, 1);
            lua_newtable(L);
            lua_pushlstring(L, part.data(), part.size());
            lua_pushvalue(L, -2);
            lua_rawset(L, -4);
        }
        lua_remove(L, -2);
        dotted = dot == std::string_view::npos ? std::string_view{} : dotted.substr(dot + 1);
    }
}

void PrepareClass(lua_State* L, TypeInfo& type, std::string_view name, const std::type_info& cpp) {
    StackGuard guard(L);
    // The record is shared by all states, so it gets its name on the first binding; later states
    // must use the same name and only add their own metatable.
    if (type.name.empty()) {
        type.name = std::string(name);
        RememberType(type, cpp);
    } else if (type.name != name) {
        throw std::logic_error("class " + type.name + " bound again as " + std::string(name));
    }
    // Binding a class a second time in one state keeps what is there, so its members can be added
    // in several places.
    if (PushMetatable(L, &type)) {
        lua_pop(L, 1);
        return;
    }
    NewMetatable(L, type, name);
    int mt = lua_gettop(L);

    // The class table, reused when a nested record or a script made it first.
    PushPath(L, name);
    int cls = lua_gettop(L);
    // If "A.B" was bound before "A", A exists as a plain table without a metatable. It gets one
    // now and keeps B.
    if (!lua_getmetatable(L, cls)) {
        lua_newtable(L);
        int cmt = lua_gettop(L);
        lua_newtable(L); // static getters
        lua_newtable(L); // static setters
        lua_pushvalue(L, -1);
        lua_rawsetp(L, cmt, &kStaticSetters);
        lua_pushvalue(L, -2);
        lua_rawsetp(L, cmt, &kStaticGetters);
        // stack: cmt getters setters
        lua_pushvalue(L, -2);
        lua_pushcclosure(L, &StaticIndex, 1);
        lua_setfield(L, cmt, "__index");
        // Swaps the two so that the closure's upvalues come out as setters, getters, name, the
        // order StaticNewIndex reads.
        lua_insert(L, -2);                       // cmt setters getters
        lua_pushlstring(L, name.data(), name.size());
        lua_pushcclosure(L, &StaticNewIndex, 3);
        lua_setfield(L, cmt, "__newindex");
        lua_pushlstring(L, name.data(), name.size());
        lua_setfield(L, cmt, "__name");
        lua_setmetatable(L, cls);
    } else {
        lua_pop(L, 1);
    }
    lua_rawsetp(L, mt, &kClassTable); // pops the class table
    lua_rawsetp(L, LUA_REGISTRYINDEX, &type);
}

void SetMember(lua_State* L, const TypeInfo& type, const void* which, std::string_view name, lua_CFunction fn) {
    StackGuard guard(L);
    if (!PushMetatable(L, &type)) throw std::logic_error("class not prepared: " + type.name);
    // A new member may change what linking has to do, so the type must be linked again before the
    // member is sure to take effect.
    MarkUnlinked(L, lua_gettop(L));
    lua_rawgetp(L, -1, which);
    lua_pushlstring(L, name.data(), name.size());
    if (which == &detail::kMethods)
        PushNamedMethod(L, type, name, fn);
    else
        lua_pushcfunction(L, fn); // getters and setters run inside __index/__newindex
    lua_rawset(L, -3);
    lua_pop(L, 1);
    // Methods are also reachable through the class table: Class.Method(obj, ...).
    if (which == &detail::kMethods) {
        lua_rawgetp(L, -1, &kClassTable);
        lua_pushlstring(L, name.data(), name.size());
        // A name already present in the class table, for instance a static function, is kept; the
        // method then remains reachable through objects only.
        if (lua_rawget(L, -2) == LUA_TNIL) {
            lua_pop(L, 1);
            lua_pushlstring(L, name.data(), name.size());
            PushNamedMethod(L, type, name, fn);
            lua_rawset(L, -3);
        } else {
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
}

// Writes straight into the metatable and so replaces the defaults of NewMetatable, such as
// __tostring. LinkType sets __index and __newindex itself, so those two would not last.
void SetMeta(lua_State* L, const TypeInfo& type, std::string_view name, lua_CFunction fn) {
    StackGuard guard(L);
    if (!PushMetatable(L, &type)) throw std::logic_error("class not prepared: " + type.name);
    lua_pushlstring(L, name.data(), name.size());
    PushNamed(L, type.name + "." + std::string(name), fn);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

void SetStatic(lua_State* L, const TypeInfo& type, std::string_view name, lua_CFunction fn) {
    StackGuard guard(L);
    PushClassTable(L, type);
    lua_pushlstring(L, name.data(), name.size());
    PushNamed(L, type.name + "." + std::string(name), fn);
    // The raw store bypasses StaticNewIndex, which could take the name for a property.
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

void SetStaticMember(lua_State* L, const TypeInfo& type, const void* which, std::string_view name, lua_CFunction fn) {
    StackGuard guard(L);
    PushClassTable(L, type);
    lua_getmetatable(L, -1);
    lua_rawgetp(L, -1, which);
    lua_pushlstring(L, name.data(), name.size());
    // Stored without upvalues, as StaticIndex and StaticNewIndex call it directly like their
    // instance counterparts.
    lua_pushcfunction(L, fn);
    lua_rawset(L, -3);
    lua_pop(L, 3);
}

void SetConstructor(lua_State* L, const TypeInfo& type, lua_CFunction fn) {
    StackGuard guard(L);
    PushClassTable(L, type);
    lua_getmetatable(L, -1);
    lua_pushstring(L, type.name.c_str());
    // The class name in upvalue 1 is what RaiseConstructorArgError prints. Since __call is a
    // single field, a later constructor replaces an earlier one; overloads have to share one
    // function.
    lua_pushcclosure(L, fn, 1);
    lua_setfield(L, -2, "__call");
    lua_pop(L, 2);
}

void SetEnum(lua_State* L, const TypeInfo& type, std::string_view name, const EnumRecord& record) {
    StackGuard guard(L);
    PushClassTable(L, type);
    lua_pushlstring(L, name.data(), name.size());
    // The enum becomes a table inside the class table, so scripts read Class.Enum.Entry as a plain
    // integer.
    lua_createtable(L, 0, static_cast<int>(record.entries.size()));
    for (const auto& e : record.entries) {
        lua_pushinteger(L, e.value);
        lua_setfield(L, -2, e.name.c_str());
    }
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

} // namespace detail

void PrepareRuntimeType(lua_State* L, TypeInfo& type, const std::vector<FieldEntry>& fields) {
    StackGuard guard(L);
    // Makes repeated calls for one record harmless; `fields` counts only on the first call in each
    // state.
    if (IsBound(L, &type)) return;
    type.hasClassTable = false;
    detail::NewMetatable(L, type, type.name);
    int mt = lua_gettop(L);
    // Field records sit in the methods table: one read finds them.
    lua_rawgetp(L, mt, &detail::kMethods);
    lua_rawgetp(L, mt, &detail::kSetters);
    for (const auto& f : fields) {
        lua_pushlightuserdata(L, const_cast<void*>(f.record));
        // With the record on top, -3 is the methods table and, in the writable branch, -2 the
        // setters table.
        lua_setfield(L, -3, f.name.c_str());
        if (f.writable) {
            lua_pushlightuserdata(L, const_cast<void*>(f.record));
            lua_setfield(L, -2, f.name.c_str());
        }
    }
    lua_pop(L, 2);
    // Registration has to come before LinkType, which finds the metatable through the registry and
    // would otherwise return without doing anything.
    lua_rawsetp(L, LUA_REGISTRYINDEX, &type);
    LinkType(L, &type);
}

void Binder::SetFunction(std::string_view path, lua_CFunction fn) {
    StackGuard guard(m_L);
    // Splits at the last dot: "A.B.f" gives owner "A.B" and name "f". A path without a dot goes
    // into the global table.
    std::size_t dot = path.rfind('.');
    std::string_view owner = dot == std::string_view::npos ? std::string_view{} : path.substr(0, dot);
    std::string_view name = dot == std::string_view::npos ? path : path.substr(dot + 1);
    detail::PushPath(m_L, owner);
    lua_pushlstring(m_L, name.data(), name.size());
    PushNamed(m_L, std::string(path), fn);
    lua_rawset(m_L, -3);
    lua_pop(m_L, 1);
}

void LinkClasses(lua_State* L) {
    // Cheap to repeat, because types still marked as linked return at once.
    for (const TypeInfo* t : Data(L)->types) LinkType(L, t);
}

// ---- states ---------------------------------------------------------------

void AddBinding(std::string_view name, BindingFn fn) {
    std::lock_guard lock(BindingsMutex());
    // The first binding of a name wins. States read the list only while being built, so existing
    // ones are not affected.
    for (const auto& [n, f] : BindingList())
        if (n == name) return;
    BindingList().emplace_back(std::string(name), fn);
}

std::vector<std::pair<std::string, BindingFn>> RegisteredBindings() {
    std::lock_guard lock(BindingsMutex());
    // Returns a copy, so the binding functions run without the lock held and may themselves call
    // AddBinding.
    return BindingList();
}

State::State(bool bindRegistered) {
    m_L = luaL_newstate();
    if (!m_L) throw std::bad_alloc();
    try {
        // The data must be reachable before binding starts, because NewMetatable and LuaRef go
        // through Data(L).
        m_Data = std::make_unique<StateData>();
        m_Data->life = std::make_shared<StateLife>();
        m_Data->life->L = m_L;
        *static_cast<StateData**>(lua_getextraspace(m_L)) = m_Data.get();
        OpenScriptLibraries(m_L, StrictMode());
        // The proxy cache maps object keys to userdata. Its values are weak, so a proxy that
        // scripts no longer use can be collected although it is listed here.
        lua_newtable(m_L);
        lua_newtable(m_L);
        lua_pushliteral(m_L, "v");
        lua_setfield(m_L, -2, "__mode");
        lua_setmetatable(m_L, -2);
        lua_rawsetp(m_L, LUA_REGISTRYINDEX, &kCacheKey);
        Binder b(m_L);
        b.Summary("", "Functions reached by name alone, in no table");
        b.RawFunction<&IsNullFn>("IsNull").Doc("True for nil and for a destroyed object", "x");
        BindEngine(b);
        if (bindRegistered)
            for (const auto& [name, fn] : RegisteredBindings()) fn(b);
        // Comes after all bindings, so a parent bound later than its child is already known when
        // the child is linked.
        LinkClasses(m_L);
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the Lua state has
        // to be closed here.
        Close();
        throw;
    }
}

State::~State() { Close(); }

void State::Close() noexcept {
    if (!m_L) return;
    // Clearing the member first makes a second or nested Close return at once.
    lua_State* L = m_L;
    m_L = nullptr;
    m_Data->life->L = nullptr; // closed before finalizers run
    // Runs the remaining finalizers, which may still use Data(L), while the searchers point at the
    // loaders. Both are therefore freed only after this call.
    lua_close(L);
    m_Data.reset();
    m_Loaders.clear();
}

void State::Bind(BindingFn fn) {
    Binder b(m_L);
    fn(b);
    LinkClasses(m_L);
}

void State::DoString(std::string_view code, const char* chunkName) {
    if (!m_L) throw LuaException("attempt to use a disposed Lua state");
    lua::DoString(m_L, code, chunkName);
}

LuaRef State::Global(std::string_view name) const {
    if (!m_L) return {};
    StackGuard guard(m_L);
    // Destroyed before the guard above, in reverse order of declaration, so the stack is already
    // restored when the guard checks it. The result is built before either runs.
    TopRestorer top(m_L);
    lua_pushglobaltable(m_L);
    if (!GetFieldProtected(m_L, std::string(name).c_str())) throw TakeError(m_L);
    return LuaRef::FromStack(m_L, -1);
}

void State::AddLoader(Loader loader) {
    if (!m_L) throw LuaException("attempt to use a disposed Lua state");
    StackGuard guard(m_L);
    // Each loader has its own heap block, so the address given to Lua stays valid when the vector
    // grows.
    m_Loaders.push_back(std::make_unique<Loader>(std::move(loader)));
    lua_getglobal(m_L, "package");
    lua_getfield(m_L, -1, "searchers");
    int searchers = lua_gettop(m_L);
    auto n = static_cast<lua_Integer>(lua_rawlen(m_L, searchers));
    // Moves entries 2 to n up by one, from the end so that none is overwritten. With preload and
    // loader A in place, adding B gives preload, B, A: the newest loader is asked first.
    for (lua_Integer i = n; i >= 2; --i) {
        lua_rawgeti(m_L, searchers, i);
        lua_rawseti(m_L, searchers, i + 1);
    }
    lua_pushlightuserdata(m_L, m_Loaders.back().get());
    lua_pushcclosure(m_L, &Guarded<&Searcher>, 1);
    lua_rawseti(m_L, searchers, 2);
    lua_pop(m_L, 2);
}

// Gives 0 once the state is closed, as Close has then released the data.
std::size_t State::LiveRefs() const noexcept { return m_Data ? m_Data->life->liveRefs : 0; }

} // namespace tb::lua
