// Scene helpers for scripts: the 2D event forwarder, doors, delayed calls, the timeline
// query, the designer's note and the plain-number transform helper. Script callbacks
// that fail are logged with their traceback; the game goes on.
#include "src/lua/Bind.h"

#include "engine/core/Node.h"
#include "engine/log/Log.h"
#include "engine/physics/Layers.h"
#include "src/scenehelpers/CDelayCallBack.h"
#include "src/scenehelpers/CDoorController.h"
#include "src/scenehelpers/CGameObjectCommonUtility.h"
#include "src/scenehelpers/CPlanInfo.h"
#include "src/scenehelpers/CTimeLineTool.h"
#include "src/scenehelpers/CVandrelDebugConsole.h"
#include "engine/gui/Clipboard.h"
#include "src/scenehelpers/ColliderTrriger.h"

namespace tb {
namespace {

template <class... A> void CallLogged(const lua::LuaFunction& fn, A&&... args) {
    if (fn.IsEmpty()) return; // the script state is gone (shutting down)
    lua::CallStatus s = fn.TryCall(std::forward<A>(args)...);
    if (!s.ok) Log::Exception(s.message, s.traceback);
}

// A callback and its user object; nil clears the callback.
template <class Arg> std::function<void(Arg)> Forwarder(std::optional<lua::LuaFunction> fn, std::optional<lua::LuaRef> obj) {
    if (!fn || fn->IsEmpty()) return nullptr;
    return [fn = std::move(*fn), obj = obj.value_or(lua::LuaRef())](Arg arg) {
        // Engine objects go to scripts as references, records as copies.
        if constexpr (std::is_base_of_v<Object, std::remove_cvref_t<Arg>>) CallLogged(fn, &arg, obj);
        else CallLogged(fn, arg, obj);
    };
}

void BindTrigger(lua::Binder& b) {
    using F = std::optional<lua::LuaFunction>;
    using O = std::optional<lua::LuaRef>;
    b.Class<ColliderTrriger>("ColliderTrriger")
        .Base<Component>()
        .Method<[](ColliderTrriger& t, F fn, O obj) {
            t.SetCollisionEnter2DCall(Forwarder<const Collision2D&>(std::move(fn), std::move(obj)));
        }>("SetCollisionEnter2DCall")
        .Method<[](ColliderTrriger& t, F fn, O obj) {
            t.SetCollisionExit2DCall(Forwarder<const Collision2D&>(std::move(fn), std::move(obj)));
        }>("SetCollisionExit2DCall")
        .Method<[](ColliderTrriger& t, F fn, O obj) {
            t.SetTriggerEnter2DCall(Forwarder<Collider2D&>(std::move(fn), std::move(obj)));
        }>("SetTriggerEnter2DCall")
        .Method<[](ColliderTrriger& t, F fn, O obj) {
            t.SetTriggerExit2DCall(Forwarder<Collider2D&>(std::move(fn), std::move(obj)));
        }>("SetTriggerExit2DCall");
}

void AddDelayCallBack(Node* go, float delay, std::string assetName, lua::LuaFunction lf, std::optional<lua::LuaRef> lt) {
    if (go == nullptr) throw std::invalid_argument("AddDelayCallBack needs a node");
    CDelayCallBack::Call call;
    if (lt && !lt->IsEmpty())
        call = [lf, table = *lt](const std::string& name, Node* node) { CallLogged(lf, table, name, node); };
    else call = [lf](const std::string& name, Node* node) { CallLogged(lf, name, node); };
    CDelayCallBack::AddDelayCallBack(*go, delay, std::move(assetName), std::move(call));
}

std::vector<PlayableBinding> GetPlayableAssets(Node* go) {
    if (go == nullptr) throw std::invalid_argument("GetPlayableAssetsByPlayableDirector needs a node");
    return CTimeLineTool::GetPlayableAssetsByPlayableDirector(*go);
}

CGameObjectCommonUtility* GetUtility(Node* go) {
    if (go == nullptr) throw std::invalid_argument("CGameObjectCommonUtility.GetComponent needs a node");
    return CGameObjectCommonUtility::GetComponent(*go);
}

void BindHelpers(lua::Binder& b) {
    b.Class<CDoorController>("CDoorController")
        .Base<Component>()
        .Method<&CDoorController::ReduceColList>("ReduceColList")
        .Property<[](const CDoorController& d) { return d.m_animInst.IsActive(); }>("isAnimating");
    b.Class<CEnterTheDoorController>("CEnterTheDoorController")
        .Base<Component>()
        .Method<&CEnterTheDoorController::SetDoorController>("SetDoorController");
    b.Class<CDelayCallBack>("CDelayCallBack")
        .Base<Component>()
        .Static<&AddDelayCallBack>("AddDelayCallBack");
    b.Class<CTimeLineTool>("CTimeLineTool").Static<&GetPlayableAssets>("GetPlayableAssetsByPlayableDirector");
    b.Class<CPlanInfo>("CPlanInfo").Base<Component>();
    b.Class<CVandrelDebugConsole>("CVandrelDebugConsole").Base<Component>();
    b.Class<CVandrelPerformancePanel>("CVandrelPerformancePanel").Base<Component>();
    struct GUIUtility {};
    b.Class<GUIUtility>("GUIUtility")
        .StaticProperty<&Clipboard::GetText, [](std::string text) { Clipboard::SetText(text); }>("systemCopyBuffer");

    using U = CGameObjectCommonUtility;
    b.Class<U>("CGameObjectCommonUtility")
        .Base<Component>()
        .Static<&GetUtility>("GetComponent")
        .Method<&U::SetPosition>("SetPosition")
        .Method<&U::GetPosition>("GetPosition")
        .Method<&U::AddPosition>("AddPosition")
        .Method<&U::SetLocalPosition>("SetLocalPosition")
        .Method<&U::GetLocalPosition>("GetLocalPosition")
        .Method<&U::AddLocalPosition>("AddLocalPosition")
        .Method<&U::SetLocalScale>("SetLocalScale")
        .Method<&U::GetLocalScale>("GetLocalScale")
        .Method<&U::SetLocalEulerAngles>("SetLocalEulerAngles")
        .Method<&U::GetLocalEulerAngles>("GetLocalEulerAngles")
        .Method<static_cast<void (U::*)(float, float, float, float)>(&U::SetRotation),
                static_cast<void (U::*)(float, float, float)>(&U::SetRotation)>("SetRotation")
        .Method<&U::SetLookRotation>("SetLookRotation");
}

} // namespace

void RegisterPhysicsBindings();
void RegisterPhysicsTypes();
void RegisterTimelineTypes();

void RegisterSceneHelperTypes() {
    RegisterPhysicsTypes();
    RegisterTimelineTypes();
    // The game's character layers, which the doors count.
    const std::pair<int, const char*> gameLayers[] = {{8, "NPC"}, {9, "Staff"}, {10, "Renter"}};
    for (auto [layer, name] : gameLayers)
        if (LayerMask::LayerToName(layer).empty() && LayerMask::NameToLayer(name) < 0) LayerMask::SetLayerName(layer, name);
    TypeRegistry::Register<ColliderTrriger>();
    TypeRegistry::Register<CDoorController>();
    TypeRegistry::Register<CEnterTheDoorController>();
    TypeRegistry::Register<CDelayCallBack>();
    TypeRegistry::Register<CPlanInfo>();
    TypeRegistry::Register<CGameObjectCommonUtility>();
    TypeRegistry::Register<CVandrelDebugConsole>();
    TypeRegistry::Register<CVandrelPerformancePanel>();
    RegisterPhysicsBindings();
    lua::AddBinding("ColliderTrriger", &BindTrigger);
    lua::AddBinding("SceneHelpers", &BindHelpers);
}

} // namespace tb
