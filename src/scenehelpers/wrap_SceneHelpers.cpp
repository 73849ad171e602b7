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

// Goes through TryCall and checks the returned status, so a script error ends here as a log entry
// and does not reach the engine code that fired the event. Emptiness is tested at call time
// because a stored function can lose its script state long after it was set.
template <class... A> void CallLogged(const lua::LuaFunction& fn, A&&... args) {
    if (fn.IsEmpty()) return; // the script state is gone (shutting down)
    lua::CallStatus s = fn.TryCall(std::forward<A>(args)...);
    if (!s.ok) Log::Exception(s.message, s.traceback);
}

// A callback and its user object; nil clears the callback.
template <class Arg> std::function<void(Arg)> Forwarder(std::optional<lua::LuaFunction> fn, std::optional<lua::LuaRef> obj) {
    // A missing argument and an empty function both give a null std::function, which the setters
    // receive in place of a callback.
    if (!fn || fn->IsEmpty()) return nullptr;
    // The closure holds its own function and obj, so both last as long as the stored callback. A
    // missing obj becomes a default LuaRef, so the script function gets two arguments whether or
    // not the script passed one.
    return [fn = std::move(*fn), obj = obj.value_or(lua::LuaRef())](Arg arg) {
        // Engine objects go to scripts as references, records as copies.
        if constexpr (std::is_base_of_v<Object, std::remove_cvref_t<Arg>>) CallLogged(fn, &arg, obj);
        else CallLogged(fn, arg, obj);
    };
}

// The four setters share one shape and differ in the event and in the type given to Forwarder.
// That type picks the pointer or the value branch there, so changing it changes what scripts
// receive.
void BindTrigger(lua::Binder& b) {
    using F = std::optional<lua::LuaFunction>;
    using O = std::optional<lua::LuaRef>;
    b.Class<ColliderTrriger>("ColliderTrriger")
        .Doc("Forwards its node's 2D collision and trigger events to script functions")
        .Base<Component>()
        .Method<[](ColliderTrriger& t, F fn, O obj) {
            t.SetCollisionEnter2DCall(Forwarder<const Collision2D&>(std::move(fn), std::move(obj)));
        }>("SetCollisionEnter2DCall")
        .Doc("Calls fn(collision, obj) when a 2D collision starts (nil clears)", "fn, obj")
        .Method<[](ColliderTrriger& t, F fn, O obj) {
            t.SetCollisionExit2DCall(Forwarder<const Collision2D&>(std::move(fn), std::move(obj)));
        }>("SetCollisionExit2DCall")
        .Doc("Calls fn(collision, obj) when a 2D collision ends (nil clears)", "fn, obj")
        .Method<[](ColliderTrriger& t, F fn, O obj) {
            t.SetTriggerEnter2DCall(Forwarder<Collider2D&>(std::move(fn), std::move(obj)));
        }>("SetTriggerEnter2DCall")
        .Doc("Calls fn(collider, obj) when a collider enters the trigger (nil clears)", "fn, obj")
        .Method<[](ColliderTrriger& t, F fn, O obj) {
            t.SetTriggerExit2DCall(Forwarder<Collider2D&>(std::move(fn), std::move(obj)));
        }>("SetTriggerExit2DCall")
        .Doc("Calls fn(collider, obj) when a collider leaves the trigger (nil clears)", "fn, obj");
}

// Adapts the script call to CDelayCallBack's C++ callback type. The table is optional and comes
// first when given, so a method-style function can take it as self; without it the function gets
// the name and node alone.
void AddDelayCallBack(Node* go, float delay, std::string assetName, lua::LuaFunction lf, std::optional<lua::LuaRef> lt) {
    // A script can pass nil for the node, and *go below would then dereference null.
    if (go == nullptr) throw std::invalid_argument("AddDelayCallBack needs a node");
    CDelayCallBack::Call call;
    // The function and table are captured by value, since the call runs after this function has
    // returned and its parameters are gone. An empty table reference counts as no table.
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

// In each chain a Doc call follows the class, method or property it describes, so insert new
// entries between complete pairs or a text ends up on the wrong member.
void BindHelpers(lua::Binder& b) {
    b.Class<CDoorController>("CDoorController")
        .Doc("A door that opens while characters are inside its volume")
        .Base<Component>()
        .Method<&CDoorController::ReduceColList>("ReduceColList")
        .Doc("Forgets a character's collider that was removed while inside", "collider")
        .Property<[](const CDoorController& d) { return d.m_animInst.IsActive(); }>("isAnimating")
        .Doc("True while the door is opening or closing");
    b.Class<CEnterTheDoorController>("CEnterTheDoorController")
        .Doc("A volume that tells a door when characters pass through")
        .Base<Component>()
        .Method<&CEnterTheDoorController::SetDoorController>("SetDoorController")
        .Doc("Sets the door it drives", "door");
    // Binds the wrapper above and not the class's own static function, because a script function
    // and table must first be turned into a C++ call.
    b.Class<CDelayCallBack>("CDelayCallBack")
        .Doc("Calls a function after a delay on a node")
        .Base<Component>()
        .Static<&AddDelayCallBack>("AddDelayCallBack")
        .Doc("Calls fn([table,] assetName, node) after delay seconds", "node, delay, assetName, fn, table");
    b.Class<CTimeLineTool>("CTimeLineTool")
        .Doc("Timeline helpers")
        .Static<&GetPlayableAssets>("GetPlayableAssetsByPlayableDirector")
        .Doc("The tracks bound in the node's playable director", "node");
    b.Class<CPlanInfo>("CPlanInfo")
        .Doc("A designer's note on a node; no behaviour")
        .Base<Component>();
    b.Class<CVandrelDebugConsole>("CVandrelDebugConsole")
        .Doc("On-screen log window for testers")
        .Base<Component>();
    b.Class<CVandrelPerformancePanel>("CVandrelPerformancePanel")
        .Doc("Writes the frame rate into a text widget")
        .Base<Component>();
    // An empty local type whose sole use is to give the binder something to register the static
    // property under.
    struct GUIUtility {};
    b.Class<GUIUtility>("GUIUtility")
        .Doc("System clipboard access")
        .StaticProperty<&Clipboard::GetText, [](std::string text) { Clipboard::SetText(text); }>("systemCopyBuffer")
        .Doc("The clipboard text");

    using U = CGameObjectCommonUtility;
    // Two overloads are bound under the one name SetRotation. The casts are needed because the
    // address of an overloaded method is ambiguous; each picks its overload by its list of four or
    // three floats.
    b.Class<U>("CGameObjectCommonUtility")
        .Doc("Number-only position, scale and rotation calls for a node")
        .Base<Component>()
        .Static<&GetUtility>("GetComponent")
        .Doc("The node's utility component, added when missing", "node")
        .Method<&U::SetPosition>("SetPosition")
        .Doc("Sets the world position", "x, y, z")
        .Method<&U::GetPosition>("GetPosition")
        .Doc("The world position as x, y, z")
        .Method<&U::AddPosition>("AddPosition")
        .Doc("Moves by an offset in world space", "x, y, z")
        .Method<&U::SetLocalPosition>("SetLocalPosition")
        .Doc("Sets the local position", "x, y, z")
        .Method<&U::GetLocalPosition>("GetLocalPosition")
        .Doc("The local position as x, y, z")
        .Method<&U::AddLocalPosition>("AddLocalPosition")
        .Doc("Moves by an offset in local space", "x, y, z")
        .Method<&U::SetLocalScale>("SetLocalScale")
        .Doc("Sets the local scale", "x, y, z")
        .Method<&U::GetLocalScale>("GetLocalScale")
        .Doc("The local scale as x, y, z")
        .Method<&U::SetLocalEulerAngles>("SetLocalEulerAngles")
        .Doc("Sets the local rotation in degrees", "x, y, z")
        .Method<&U::GetLocalEulerAngles>("GetLocalEulerAngles")
        .Doc("The local rotation in degrees as x, y, z")
        .Method<static_cast<void (U::*)(float, float, float, float)>(&U::SetRotation),
                static_cast<void (U::*)(float, float, float)>(&U::SetRotation)>("SetRotation")
        .Doc("Sets the world rotation from a quaternion (x, y, z, w) or Euler degrees (x, y, z)", "x, y, z, w")
        .Method<&U::SetLookRotation>("SetLookRotation")
        .Doc("Turns to look along a direction, world up", "x, y, z");
}

} // namespace

// These declarations must stay outside the unnamed namespace above; inside it they would name
// functions local to this translation unit and fail to link.
void RegisterPhysicsBindings();
void RegisterPhysicsTypes();
void RegisterTimelineTypes();

// Runs in stages: shared physics and timeline types, default layer names, the component types
// bound above, then the script bindings that refer to them.
void RegisterSceneHelperTypes() {
    RegisterPhysicsTypes();
    RegisterTimelineTypes();
    // The game's character layers, which the doors count.
    const std::pair<int, const char*> gameLayers[] = {{8, "NPC"}, {9, "Staff"}, {10, "Renter"}};
    // A name is set only when the slot is unnamed and the name is unused elsewhere, so names
    // already configured win. If layer 8 has another name, or NPC already sits on layer 12, that
    // entry is skipped.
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
