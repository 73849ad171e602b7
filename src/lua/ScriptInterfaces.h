#pragma once
// What native code asks of script tables. Lua-free: subsystems hold these
// interfaces; the bridges in ScriptBridges.h implement them over Lua tables.
#include <optional>
#include <string>

#include "engine/core/Math.h"

namespace tb {

class ILuaMain {
public:
    virtual ~ILuaMain() = default;
    virtual void init() = 0;
    virtual void onUpdate() = 0;
    virtual void onFixedUpdate() = 0;
    virtual void onLateUpdate() = 0;
    virtual void onCoUpdate() = 0;
    virtual void onLuaException(const std::string& message) = 0;
    virtual void onApplicationPause(bool pauseState) = 0;
    virtual void onApplicationFocus(bool focus) = 0;
};

class IConfigManager {
public:
    virtual ~IConfigManager() = default;
    // Null when the script returns nil.
    [[nodiscard]] virtual std::optional<std::string> getLanguage(int languageID) = 0;
};

class IMaxAdSDK {
public:
    virtual ~IMaxAdSDK() = default;
    virtual void listenCallBack(const std::string& param) = 0;
};

// Item is the list's item record (CUIList::Item, CUINextList::Item).
template <class Item>
class IUIListListening {
public:
    virtual ~IUIListListening() = default;
    virtual void onItemShow(Item& item) = 0;
    virtual void onItemHide(Item& item) = 0;
};

template <class Item>
class IUINextListListening {
public:
    virtual ~IUINextListListening() = default;
    virtual void onNextItemShow(Item& item) = 0;
    virtual void onNextItemHide(Item& item) = 0;
};

class IUIDragListening {
public:
    virtual ~IUIDragListening() = default;
    virtual void onBeginDrag(Vector2 pos, Vector2 deltaPos) = 0;
    virtual void onDrag(Vector2 pos, Vector2 deltaPos) = 0;
    virtual void onEndDrag(Vector2 pos, Vector2 deltaPos) = 0;
};

class ILuaCombinationAnimation {
public:
    virtual ~ILuaCombinationAnimation() = default;
    virtual void enterCall() = 0;
    virtual void exitCall() = 0;
};

} // namespace tb
