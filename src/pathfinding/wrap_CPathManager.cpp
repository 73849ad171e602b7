// CPathManager for scripts. Cells are registered as Lua sequences of tables
// {pointX=, pointY=, pointZ=, pointType=, key=[, parentKey=]}; a delivered path is a Lua
// sequence of positions {x=, y=, z=}, end cell first, owned by the script from then on.

#include "src/lua/Bind.h"
#include "src/pathfinding/CPathManager.h"

namespace tb::lua {

template <>
struct Stack<PathResultItem> {
    // Leaves exactly one new table on the stack. Each lua_setfield pops the number it stores, so
    // the table is back on top, and at -2 again once the next number is pushed.
    static int Push(lua_State* L, const PathResultItem& item) {
        lua_createtable(L, 0, 3);
        lua_pushnumber(L, static_cast<lua_Number>(item.position.x));
        lua_setfield(L, -2, "x");
        lua_pushnumber(L, static_cast<lua_Number>(item.position.y));
        lua_setfield(L, -2, "y");
        lua_pushnumber(L, static_cast<lua_Number>(item.position.z));
        lua_setfield(L, -2, "z");
        return 1;
    }
};

template <>
struct Stack<LuaPathItem> {
    [[nodiscard]] static bool Is(lua_State* L, int i) noexcept { return lua_type(L, i) == LUA_TTABLE; }
    [[nodiscard]] static LuaPathItem Check(lua_State* L, int i) {
        if (lua_type(L, i) != LUA_TTABLE) ThrowTypeError(L, i, "table");
        // The reads below push values, which would shift what a relative index such as -1 refers
        // to.
        i = lua_absindex(L, i);
        TopRestorer top(L);
        LuaPathItem cell;
        // Raw reads: a cell table's metamethods never run inside the conversion.
        const auto field = [&](const char* name) {
            // lua_rawget swaps the name for its value, so each call adds one slot and returns that
            // slot's index. The lambdas pop nothing, so a full cell puts six values on the stack.
            lua_pushstring(L, name);
            lua_rawget(L, i);
            return lua_gettop(L);
        };
        // A missing field reads as 0. The type is tested first because lua_tonumber would also
        // accept a string such as "3", which is refused here.
        const auto number = [&](const char* name) {
            const int at = field(name);
            if (lua_isnil(L, at)) return 0.0f;
            if (lua_type(L, at) != LUA_TNUMBER) throw ArgError(i, std::string("field '") + name + "' must be a number");
            return static_cast<float>(lua_tonumber(L, at));
        };
        // The strict type test also keeps lua_tolstring from turning a number into a string: key =
        // 12 is an error, not the key "12". The length is checked before PathKey's constructor
        // would throw, so the error names the field. The key copies the bytes and does not depend
        // on the Lua string afterwards.
        const auto text = [&](const char* name, bool required) {
            const int at = field(name);
            if (lua_isnil(L, at) && !required) return PathKey();
            if (lua_type(L, at) != LUA_TSTRING) throw ArgError(i, std::string("field '") + name + "' must be a string");
            std::size_t size = 0;
            const char* bytes = lua_tolstring(L, at, &size);
            if (size > PathKey::kCapacity) {
                throw ArgError(i, std::string("field '") + name + "' is longer than " + std::to_string(PathKey::kCapacity) + " bytes");
            }
            return PathKey(std::string_view(bytes, size));
        };
        // Infinity and NaN pass this conversion; it is PathMap's constructor that refuses them.
        cell.pointX = number("pointX");
        cell.pointY = number("pointY");
        cell.pointZ = number("pointZ");
        {
            // A cell without pointType keeps type 0.
            const int at = field("pointType");
            if (!lua_isnil(L, at)) cell.pointType = Stack<std::int32_t>::Check(L, at);
        }
        cell.key = text("key", true);
        cell.parentKey = text("parentKey", false);
        return cell;
    }
};

}  // namespace tb::lua

namespace tb {
namespace {

using lua::LuaFunction;

// A script may leave out the walkable types, which then arrive as an empty span. The spans point
// into this function's own parameters and are valid only until the call returns.
void AddMapData(CPathManager& self, int mapId, std::vector<LuaPathItem> data, std::optional<std::vector<std::int32_t>> pathType) {
    self.AddMapData(mapId, data, pathType ? std::span<const std::int32_t>(*pathType) : std::span<const std::int32_t>());
}

// AddPathType is overloaded in the manager, so these two functions give each form its own address;
// the binding below puts both under one script name, for a single type or a sequence of them.
void AddPathTypes(CPathManager& self, std::vector<std::int32_t> types) { self.AddPathType(types); }
void AddPathType(CPathManager& self, std::int32_t type) { self.AddPathType(type); }

void FindPath(CPathManager& self, int mapId, std::string_view startPosKey, std::string_view endPosKey, LuaFunction callback,
              std::optional<lua::LuaTable> ignoreList) {
    // Stays empty when the script passes no ignore list. Otherwise it takes over the table
    // reference, so the table can still be reached when the closure runs after this call has
    // returned.
    CPathManager::IgnoreListSource source;
    if (ignoreList) {
        // The script's table is read when the request starts, as it is then.
        source = [table = std::move(*ignoreList)] {
            lua_State* L = table.State();
            // Without a Lua state there is no table to read, and the ignore list counts as empty.
            if (!L) return std::vector<std::int32_t>{};
            lua::TopRestorer top(L);
            table.Push(L);
            // By the time this runs the script's own FindPath call may be long over, so the error
            // is rethrown with text that names FindPath and the ignore list.
            try {
                return lua::Stack<std::vector<std::int32_t>>::Check(L, -1);
            } catch (const lua::ArgError& e) {
                throw std::invalid_argument(std::string("FindPath: ignore list: ") + e.what());
            }
        };
    }
    // A Lua error in the callback comes back out of Update as a Lua error of its caller.
    self.FindPath(mapId, startPosKey, endPosKey,
                  [callback = std::move(callback)](std::vector<PathResultItem> path) { callback.Call(path); },
                  std::move(source));
}

// Each Doc() describes the entry just before it, and its second string lists the script's
// arguments without the manager itself. Methods that need overloads picked or arguments converted
// go through the free functions above, whose first parameter is the manager; the others are bound
// directly.
void BindPathManager(lua::Binder& b) {
    b.Class<CPathManager>("CPathManager")
        .Doc("Grid path finding in background jobs; scripts own it and call Update every frame")
        .Constructor<lua::Args<>>()
        .Doc("A new, empty path manager")
        .Method<&CPathManager::Init>("Init")
        .Doc("Prepares an empty manager")
        .Method<&CPathManager::SetSizeAndStep>("SetSizeAndStep")
        .Doc("The grid's cell size and key step", "gridSize, keyStep")
        .Method<&AddMapData>("AddMapData")
        .Doc("Registers a map: cells { pointX, pointY, pointZ, pointType, key = \"x_y_z\" } and its walkable types",
             "mapId, cells, walkableTypes")
        .Method<&AddPathType, &AddPathTypes>("AddPathType")
        .Doc("Adds walkable cell types", "pathType")
        .Method<&FindPath>("FindPath")
        .Doc("Asks for a path between two cell keys; callback(path) gets the positions, the end first (empty: none)",
             "mapId, startPosKey, endPosKey, callback, ignoreList")
        .Method<&CPathManager::Update>("Update")
        .Doc("Delivers finished searches (in --dt runs at the frame after they were asked) and starts waiting ones")
        .Method<&CPathManager::LastUpdate>("LastUpdate")
        .Doc("Does nothing (kept for scripts that call it)")
        .Method<&CPathManager::RecycleJobItems>("RecycleJobItems")
        .Doc("Drops the waiting requests and finishes the running ones (with their callbacks unless isClear)", "isClear")
        .Method<&CPathManager::Clear>("Clear")
        .Doc("Forgets every map and request");
}

}  // namespace

// Hands over only the function's address; the class is described when BindPathManager is called
// with a Binder.
void RegisterPathfindingBindings() { lua::AddBinding("CPathManager", &BindPathManager); }

}  // namespace tb
