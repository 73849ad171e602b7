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

Ease EaseArg(int value) {
    if (!IsValidEase(value))
        throw std::invalid_argument("bad ease " + std::to_string(value) + " (0 to " + std::to_string(kEaseCount - 1) +
                                    ")");
    return static_cast<Ease>(value);
}

template <class List, template <class> class Bridge>
void BindList(lua::Binder& b, const std::string& name) {
    using Item = typename List::Item;
    b.Class<Item>(name + ".Item")
        .template Property<[](const Item& i) { return i.index; }>("index")
        .template Property<[](const Item& i) { return i.x; }>("x")
        .template Property<[](const Item& i) { return i.y; }>("y")
        .template Property<[](const Item& i) { return i.go.get(); }>("go");

    b.Class<List>(name)
        .template Base<Component>()
        .template Method<[](List& l, float num, std::optional<lua::LuaTable> lt) {
            std::unique_ptr<typename List::Listener> listener;
            if (!l.m_IsInit && lt) {
                if (lua::LuaTable self = ThisOf(*lt); !self.IsEmpty()) listener = std::make_unique<Bridge<Item>>(self);
            }
            l.Init(num, std::move(listener));
        }>("Init")
        .template Method<[](List&, RectTransform& rect, Vector2 size) { List::SetRectTransformSize(rect, size); }>(
            "SetRectTransformSize")
        .template Method<[](List& l, std::optional<lua::LuaFunction> fn, std::optional<lua::LuaTable> table) {
            if (fn && table && !fn->IsEmpty() && !table->IsEmpty())
                l.BindValueChangedCallback([fn = *fn, table = *table] { fn.Call(table); });
            else l.BindValueChangedCallback({});
        }>("BindValueChangedCallback")
        .template Method<[](List& l, int index, int contentType, float speed, int ease, std::optional<float> delay,
                            std::function<void()> callback) {
            l.RollToIndex(index, contentType, speed, EaseArg(ease), delay.value_or(0), std::move(callback));
        }>("RollToIndex")
        .template Method<[](List& l, int startIndex, int targetIndex, float contentSpeed, float itemSpeed,
                            std::optional<float> delay, std::function<void()> callback) {
            l.ItemToIndex(startIndex, targetIndex, contentSpeed, itemSpeed, delay.value_or(0), std::move(callback));
        }>("ItemToIndex")
        .template Method<&List::RefreshItemByItem>("RefreshItemByItem")
        .template Method<&List::RefreshAllItem>("RefreshAllItem")
        .template Property<[](const List& l, lua_State* L) {
            // A fresh table of the live views by layout index.
            lua_createtable(L, 0, static_cast<int>(l.activeList().size()));
            for (const auto& [key, item] : l.activeList()) {
                lua::Stack<Item*>::Push(L, item.get());
                lua_rawseti(L, -2, key);
            }
            lua::LuaTable t(lua::LuaRef::FromStack(L, -1));
            lua_pop(L, 1);
            return t;
        }>("activeList")
        .template Property<[](const List& l) { return l.m_IsInit; }>("m_IsInit")
        .template Property<[](const List& l) { return l.m_StartIndex; }>("m_StartIndex")
        .template Property<[](const List& l) { return l.m_EndIndex; }>("m_EndIndex")
        .template Property<[](const List& l) { return l.m_MaxIndex; }>("m_MaxIndex")
        .template Property<[](const List& l) { return l.m_PoolSize; }>("m_PoolSize")
        .template Property<[](const List& l) { return l.m_IsRolling; }>("m_IsRolling")
        .template Property<[](const List& l) { return l.m_IsDown; }>("m_IsDown")
        .template Property<[](const List& l) { return l.mAdsorbDirection; }>("mAdsorbDirection")
        .template Property<[](const List& l) { return l.m_MousePos; }>("m_MousePos")
        .template Property<[](const List& l) { return l.m_ScrollFirstPosition; }>("m_ScrollFirstPosition")
        .template Property<[](const List& l) { return l.m_ScrollLastPosition; }>("m_ScrollLastPosition")
        .template Property<[](const List& l) { return l.m_LoopVector3; }>("m_LoopVector3")
        .template Property<[](const List& l) { return static_cast<int>(l.hideList().size()); }>("hideCount")
        .template Enum<typename List::EDirection>("EDirection", {{"Vertical", List::EDirection::Vertical},
                                                                 {"Horizontal", List::EDirection::Horizontal}})
        .template Enum<typename List::EAdsorbDirection>(
            "EAdsorbDirection", {{"PositiveDirection", List::EAdsorbDirection::PositiveDirection},
                                 {"NegativeDirection", List::EAdsorbDirection::NegativeDirection}});
}

void BindLists(lua::Binder& b) {
    BindList<CUIList, IUIListListeningBridge>(b, "CUIList");
    BindList<CUINextList, IUINextListListeningBridge>(b, "CUINextList");
}

} // namespace

void RegisterUiListTypes() {
    TypeRegistry::Register<CUIList>();
    TypeRegistry::Register<CUINextList>();
    RegisterUiToolkitBindings();  // RectTransform, ScrollRect
    lua::AddBinding("CUIList", &BindLists);
}

} // namespace tb
