// Both virtualized lists as scripts see them: list:Init(count, {this = listener}),
// RollToIndex, ItemToIndex, RefreshItemByItem, RefreshAllItem, BindValueChangedCallback,
// SetRectTransformSize, the activeList table (layout index -> Item), the declared
// fields (direction, spacing, isLoop, ...) and the list's state read-only.
#include "src/lua/Bind.h"
#include "src/lua/ScriptBridges.h"
#include "src/ui/list/CUIList.h"
#include "src/ui/list/CUINextList.h"
#include "src/ui/text/wrap_UiToolkit.h"

#include "engine/core/Node.h"
#include "engine/ui/RectTransform.h"

#include <stdexcept>
#include <string>

namespace tb {
namespace {

// Scripts pass an ease as a plain integer, and static_cast checks nothing, so a number outside the
// range is refused here with an exception that names the allowed values. RollToIndex below can
// then rely on holding a real Ease.
Ease EaseArg(int value) {
    if (!IsValidEase(value))
        throw std::invalid_argument("bad ease " + std::to_string(value) + " (0 to " + std::to_string(kEaseCount - 1) +
                                    ")");
    return static_cast<Ease>(value);
}

// One body serves both list classes, so each must offer the same member names: Item, Listener, the
// two direction enums, activeList, hideList and the m_ fields read below. A member renamed in one
// list alone stops the other instantiation from matching and fails at compile time. Bridge is the
// template that turns a script table into that list's Listener.
template <class List, template <class> class Bridge>
void BindList(lua::Binder& b, const std::string& name) {
    using Item = typename List::Item;
    // The item type is registered under the list's own name, giving CUIList.Item and
    // CUINextList.Item, so the two lists' different item types do not share one script name. Its
    // values are read-only to scripts, because the list itself places and reuses the views.
    b.Class<Item>(name + ".Item")
        .Doc("One entry view of a list, reused as the list scrolls")
        .template Property<[](const Item& i) { return i.index; }>("index")
        .Doc("Data index it shows")
        .template Property<[](const Item& i) { return i.x; }>("x")
        .Doc("Its last local x (horizontal lists)")
        .template Property<[](const Item& i) { return i.y; }>("y")
        .Doc("Its last local y (vertical lists)")
        .template Property<[](const Item& i) { return i.go.get(); }>("go")
        .Doc("The view's node");

    b.Class<List>(name)
        .Doc("A scrolling list that shows many entries with a few reused views")
        .template Base<Component>()
        .template Method<[](List& l, float num, std::optional<lua::LuaTable> lt) {
            std::unique_ptr<typename List::Listener> listener;
            // A bridge is made only while the list is uninitialised. A later Init passes a null
            // listener whatever table the script hands in, so a repeated call changes the count
            // and not the receiver of the show and hide calls.
            if (!l.m_IsInit && lt) {
                // ThisOf takes the listener object out of the argument table. When that object is
                // empty, listener stays null and Init still runs, so a list can be built without
                // script callbacks.
                if (lua::LuaTable self = ThisOf(*lt); !self.IsEmpty()) listener = std::make_unique<Bridge<Item>>(self);
            }
            l.Init(num, std::move(listener));
        }>("Init")
        .Doc("Builds the list for num entries; the first call keeps the table whose `this` gets the show/hide calls", "num, listener")
        .template Method<[](List&, RectTransform& rect, Vector2 size) { List::SetRectTransformSize(rect, size); }>(
            "SetRectTransformSize")
        .Doc("Resizes a rectangle about its pivot", "rect, size")
        .template Method<[](List& l, std::optional<lua::LuaFunction> fn, std::optional<lua::LuaTable> table) {
            // Both the function and its table are needed to make a call; when either is nil or
            // empty, an empty callback is bound and replaces the earlier one. The lambda captures
            // its own copies of both handles, because these arguments are gone by the time the
            // list scrolls.
            if (fn && table && !fn->IsEmpty() && !table->IsEmpty())
                l.BindValueChangedCallback([fn = *fn, table = *table] { fn.Call(table); });
            else l.BindValueChangedCallback({});
        }>("BindValueChangedCallback")
        .Doc("Calls fn(table) whenever the list scrolls (nil clears)", "fn, table")
        .template Method<[](List& l, int index, int contentType, float speed, int ease, std::optional<float> delay,
                            std::function<void()> callback) {
            // EaseArg runs while the arguments are evaluated, so a bad ease throws before
            // RollToIndex is entered and no scroll starts. An omitted delay counts as 0.
            l.RollToIndex(index, contentType, speed, EaseArg(ease), delay.value_or(0), std::move(callback));
        }>("RollToIndex")
        .Doc("Scrolls to an entry (contentType 0 start edge, 1 centre, 2 end edge), then calls callback", "index, contentType, speed, ease, delay, callback")
        .template Method<[](List& l, int startIndex, int targetIndex, float contentSpeed, float itemSpeed,
                            std::optional<float> delay, std::function<void()> callback) {
            // Unlike RollToIndex, this takes two speeds, one for the content and one for the
            // flying view, and has no ease argument to check.
            l.ItemToIndex(startIndex, targetIndex, contentSpeed, itemSpeed, delay.value_or(0), std::move(callback));
        }>("ItemToIndex")
        .Doc("Scrolls to targetIndex while flying the startIndex view there, then calls callback", "startIndex, targetIndex, contentSpeed, itemSpeed, delay, callback")
        .template Method<&List::RefreshItemByItem>("RefreshItemByItem")
        .Doc("Shows one entry again if it is visible", "index")
        .template Method<&List::RefreshAllItem>("RefreshAllItem")
        .Doc("Shows every visible entry again")
        .template Property<[](const List& l, lua_State* L) {
            // A fresh table of the live views by layout index.
            lua_createtable(L, 0, static_cast<int>(l.activeList().size()));
            // The keys are layout indexes, not positions 1 to n: with views at 5, 6 and 7 the
            // table has just those three keys. Scripts should therefore walk it with pairs, since
            // ipairs starts at 1 and would find nothing there.
            for (const auto& [key, item] : l.activeList()) {
                lua::Stack<Item*>::Push(L, item.get());
                // The item has just been pushed on top, so the table lies at -2; lua_rawseti
                // stores the item under key and pops it, which leaves the table on top again for
                // the next round.
                lua_rawseti(L, -2, key);
            }
            // The reference is taken while the table is still on the stack. Popping first would
            // leave nothing to refer to, and leaving out the pop would leave an extra value on the
            // Lua stack at each read.
            lua::LuaTable t(lua::LuaRef::FromStack(L, -1));
            lua_pop(L, 1);
            return t;
        }>("activeList")
                .Doc("Visible views by layout index (a new table each read)")
        .template Property<[](const List& l) { return l.m_IsInit; }>("m_IsInit")
        .Doc("True once Init has run")
        .template Property<[](const List& l) { return l.m_StartIndex; }>("m_StartIndex")
        .Doc("First layout index of the live window (the viewport, plus bufferSize in CUINextList)")
        .template Property<[](const List& l) { return l.m_EndIndex; }>("m_EndIndex")
        .Doc("End of the live window of layout indexes")
        .template Property<[](const List& l) { return l.m_MaxIndex; }>("m_MaxIndex")
        .Doc("Number of entries")
        .template Property<[](const List& l) { return l.m_PoolSize; }>("m_PoolSize")
        .Doc("Number of views made")
        .template Property<[](const List& l) { return l.m_IsRolling; }>("m_IsRolling")
        .Doc("Set when the content moves with speed; a snapping list clears it as its snap starts")
        .template Property<[](const List& l) { return l.m_IsDown; }>("m_IsDown")
        .Doc("True while the primary button or touch is held, wherever it pressed")
        .template Property<[](const List& l) { return l.mAdsorbDirection; }>("mAdsorbDirection")
        .Doc("Direction the list snaps towards after a drag")
        .template Property<[](const List& l) { return l.m_MousePos; }>("m_MousePos")
        .Doc("Pointer position at the last press")
        .template Property<[](const List& l) { return l.m_ScrollFirstPosition; }>("m_ScrollFirstPosition")
        .Doc("Endless lists: the scroll offset below which the content wraps by one copy")
        .template Property<[](const List& l) { return l.m_ScrollLastPosition; }>("m_ScrollLastPosition")
        .Doc("Endless lists: the scroll offset above which the content wraps by one copy")
        .template Property<[](const List& l) { return l.m_LoopVector3; }>("m_LoopVector3")
        .Doc("Content position of the last snap target (an endless list also starts there)")
        .template Property<[](const List& l) { return static_cast<int>(l.hideList().size()); }>("hideCount")
        .Doc("Views waiting in the pool")
        .template Enum<typename List::EDirection>("EDirection", {{"Vertical", List::EDirection::Vertical},
                                                                 {"Horizontal", List::EDirection::Horizontal}})
        .Doc("The scroll axis")
        .template Enum<typename List::EAdsorbDirection>(
            "EAdsorbDirection", {{"PositiveDirection", List::EAdsorbDirection::PositiveDirection},
                                 {"NegativeDirection", List::EAdsorbDirection::NegativeDirection}})
        .Doc("Which way the list snaps");
}

// Each list is paired with its own bridge template, since Init must be able to convert the bridge
// into that list's Listener type.
void BindLists(lua::Binder& b) {
    BindList<CUIList, IUIListListeningBridge>(b, "CUIList");
    BindList<CUINextList, IUINextListListeningBridge>(b, "CUINextList");
}

} // namespace

// The component types go into the registry first. The toolkit binding is then added ahead of the
// lists' own, because SetRectTransformSize takes a RectTransform, which that binding describes to
// scripts.
void RegisterUiListTypes() {
    TypeRegistry::Register<CUIList>();
    TypeRegistry::Register<CUINextList>();
    RegisterUiToolkitBindings();  // RectTransform, ScrollRect
    lua::AddBinding("CUIList", &BindLists);
}

} // namespace tb
