#pragma once
// The script-table side of every native interface. Each operation looks up the
// function named like it in the table (a lookup error becomes an exception),
// fails with "no such function " + name when it is not a function, and calls it
// with the table first, protected: a Lua error arrives as tb::LuaException.
#include <optional>
#include <string>
#include <utility>

#include "src/lua/Bind.h"
#include "src/lua/ScriptInterfaces.h"

namespace tb {

class LuaTableProxy {
public:
    explicit LuaTableProxy(lua::LuaTable table) : m_Table(std::move(table)) {}
    [[nodiscard]] const lua::LuaTable& Table() const noexcept { return m_Table; }

protected:
    lua::LuaTable m_Table;
};

class ILuaMainBridge final : public ILuaMain, public LuaTableProxy {
public:
    using LuaTableProxy::LuaTableProxy;
    void init() override { m_Table.CallMethod("init"); }
    void onUpdate() override { m_Table.CallMethod("onUpdate"); }
    void onFixedUpdate() override { m_Table.CallMethod("onFixedUpdate"); }
    void onLateUpdate() override { m_Table.CallMethod("onLateUpdate"); }
    void onCoUpdate() override { m_Table.CallMethod("onCoUpdate"); }
    void onLuaException(const std::string& message) override { m_Table.CallMethod("onLuaException", message); }
    void onApplicationPause(bool pauseState) override { m_Table.CallMethod("onApplicationPause", pauseState); }
    void onApplicationFocus(bool focus) override { m_Table.CallMethod("onApplicationFocus", focus); }
};

class IConfigManagerBridge final : public IConfigManager, public LuaTableProxy {
public:
    using LuaTableProxy::LuaTableProxy;
    [[nodiscard]] std::optional<std::string> getLanguage(int languageID) override {
        return m_Table.CallMethod<std::optional<std::string>>("getLanguage", languageID);
    }
};

class IMaxAdSDKBridge final : public IMaxAdSDK, public LuaTableProxy {
public:
    using LuaTableProxy::LuaTableProxy;
    void listenCallBack(const std::string& param) override { m_Table.CallMethod("listenCallBack", param); }
};

// Items reach the script as object references (the item's bound class).
template <class Item>
class IUIListListeningBridge final : public IUIListListening<Item>, public LuaTableProxy {
public:
    using LuaTableProxy::LuaTableProxy;
    void onItemShow(Item& item) override { m_Table.CallMethod("onItemShow", &item); }
    void onItemHide(Item& item) override { m_Table.CallMethod("onItemHide", &item); }
};

template <class Item>
class IUINextListListeningBridge final : public IUINextListListening<Item>, public LuaTableProxy {
public:
    using LuaTableProxy::LuaTableProxy;
    void onNextItemShow(Item& item) override { m_Table.CallMethod("onNextItemShow", &item); }
    void onNextItemHide(Item& item) override { m_Table.CallMethod("onNextItemHide", &item); }
};

class IUIDragListeningBridge final : public IUIDragListening, public LuaTableProxy {
public:
    using LuaTableProxy::LuaTableProxy;
    void onBeginDrag(Vector2 pos, Vector2 deltaPos) override { m_Table.CallMethod("onBeginDrag", pos, deltaPos); }
    void onDrag(Vector2 pos, Vector2 deltaPos) override { m_Table.CallMethod("onDrag", pos, deltaPos); }
    void onEndDrag(Vector2 pos, Vector2 deltaPos) override { m_Table.CallMethod("onEndDrag", pos, deltaPos); }
};

class ILuaCombinationAnimationBridge final : public ILuaCombinationAnimation, public LuaTableProxy {
public:
    using LuaTableProxy::LuaTableProxy;
    void enterCall() override { m_Table.CallMethod("enterCall"); }
    void exitCall() override { m_Table.CallMethod("exitCall"); }
};

// Field "this" of a table handed to native code (lists, drags, ad SDK), as
// those interfaces bind it; empty when missing or not a table.
[[nodiscard]] lua::LuaTable ThisOf(const lua::LuaTable& table);

} // namespace tb
