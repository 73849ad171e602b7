// CDoTweenHelper and the tween handles it returns, for scripts: `local h = CDoTweenHelper()`,
// `local tw = h:MoveXYZ(node, Vector3(1, 2, 3), 1, 0.5, function(go) end, 0, false)`,
// `tw:IsActive()`, `h:Kill(tw, false)`.

#include "engine/core/Node.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "src/lua/Bind.h"
#include "src/tween/CDoTweenHelper.h"

#include <optional>

namespace tb {
namespace {

using H = CDoTweenHelper;

// A null tween (nothing started) reaches scripts as nil.
template <auto Op, class... A>
std::optional<Tween> OrNil(H& self, A... args) {
    // Op is one of the helper's member functions and A its parameter types, so each binding below
    // becomes a plain function. A is spelt out by hand and must follow the header's order: an int
    // and a float that change places still compile, because each converts to the other without an
    // error. The arguments arrive by value and are moved on, so callbacks and strings are not
    // copied a second time here.
    Tween t = (self.*Op)(std::move(args)...);
    // A tween with no owner is how the helper reports that nothing was started, for example
    // ChineseText on a node without CUIText. Handing scripts nil lets them test the result with a
    // plain `if tw then` instead of holding a handle to nothing.
    if (t.Owner() == nullptr) return std::nullopt;
    return t;
}

// The content rectangle, given as the rectangle itself or as its node.
void SlideTo(H& self, Object* content, int direction, float position, float time, H::Callback fn) {
    // The pointer form of dynamic_cast gives null for a null content and for an object of another
    // type, so both cases reach ScrollRectSlideTo as a null rectangle.
    RectTransform* rect = dynamic_cast<RectTransform*>(content);
    // A node stands for its own transform. If that transform is a plain one and not a
    // RectTransform, the cast leaves rect null, where a cast to a reference would throw.
    if (auto* node = dynamic_cast<Node*>(content)) rect = dynamic_cast<RectTransform*>(&node->transform());
    // The slide returns no tween, so this wrapper does not go through OrNil and scripts get no
    // handle to it.
    self.ScrollRectSlideTo(rect, direction, position, time, std::move(fn));
}

// FadeGroup's two forms differ by their count: (go, to, ease, duration, delay, fn) and
// (go, endValue, duration, delay, fn); a trailing nil callback still counts.
int FadeGroup(lua_State* L) {
    // FadeGroup is overloaded, so its name alone cannot be OrNil's template argument; this
    // function reads the Lua stack itself instead. Called with a colon, the helper sits at index 1
    // and the script's own arguments start at 2.
    H& self = *lua::Check<H*>(L, 1);
    Node* go = lua::Check<Node*>(L, 2);
    const float to = lua::Check<float>(L, 3);
    Tween t;
    // With the helper counted, the long form fills 7 slots and the short one 6. h:FadeGroup(go, 1,
    // 3, 0.5, 0, nil) has 7 and fades with ease 3 for 0.5 seconds. If the script leaves the last
    // nil out, the count is 6 and the same numbers are read as the short form: duration 3, delay
    // 0.5, and 0 in the callback's place.
    if (lua_gettop(L) >= 7) {
        t = self.FadeGroup(go, to, lua::Check<int>(L, 4), lua::Check<float>(L, 5), lua::Check<float>(L, 6),
                           lua::Check<H::ObjectCallback>(L, 7));
    } else {
        t = self.FadeGroup(go, to, lua::Check<float>(L, 4), lua::Check<float>(L, 5),
                           lua::Check<H::ObjectCallback>(L, 6));
    }
    // Returning no values reads as nil when the script assigns the result, which matches what
    // OrNil gives for the other operations.
    if (t.Owner() == nullptr) return 0;
    return lua::Push(L, t);
}

void BindTween(lua::Binder& b) {
    // Two handles can name the same tween while being separate Lua objects, and Lua compares such
    // objects by identity unless __eq is given, so equality is forwarded to the C++ comparison.
    // The lambdas around Kill and Duration supply defaults for a missing argument: tw:Kill() does
    // not complete the tween, and tw:Duration() counts all loops. Each Doc belongs to the entry
    // just before it, so keep the pairs together when adding a method.
    b.Class<Tween>("Tween")
        .Doc("A handle to one running tween; stays valid to ask after the tween ends")
        .Value()
        .Method<&Tween::IsActive>("IsActive")
        .Doc("True until the tween is killed or has finished")
        .Method<&Tween::IsPlaying>("IsPlaying")
        .Doc("True while it runs (not paused)")
        .Method<&Tween::IsComplete>("IsComplete")
        .Doc("True once it has completed")
        .Method<[](Tween& t, std::optional<bool> complete) { t.Kill(complete.value_or(false)); }>("Kill")
        .Doc("Ends the tween, completing it first when complete", "complete")
        .Method<&Tween::Complete>("Complete")
        .Doc("Jumps to the end and finishes")
        .Method<&Tween::Pause>("Pause")
        .Doc("Pauses it")
        .Method<&Tween::Play>("Play")
        .Doc("Goes on after Pause")
        .Method<&Tween::Restart>("Restart")
        .Doc("Starts it again from the beginning")
        .Method<&Tween::Elapsed>("Elapsed")
        .Doc("Seconds run in the current loop")
        .Method<[](const Tween& t, std::optional<bool> loops) { return t.Duration(loops.value_or(true)); }>(
            "Duration")
        .Doc("Duration in seconds, of all loops when loops is true (the default)", "loops")
        .Method<&Tween::CompletedLoops>("CompletedLoops")
        .Doc("Loops finished so far")
        .Meta<[](const Tween& a, const Tween& b) { return a == b; }>("__eq")
        .Doc("True when both handles are the same tween");

    // Operations that return a tween go through OrNil; those that return nothing are bound
    // directly. The loop operations do not share one argument order: LocalMoveLoop ends with
    // callback, delay, isFrom, loop type, while ScaleXYZLoop, FadeLoop and TweenColorLoop end with
    // callback, loop type, delay. Check the type list and the argument names in Doc against the
    // header for each one.
    b.Class<H>("CDoTweenHelper")
        .Doc("Tweens of positions, rotations, scales, colours, texts and numbers for scripts")
        .Constructor<lua::Args<>>()
        .Doc("A helper (stateless; any number may exist)")
        .Method<&OrNil<&H::MoveXYZ, Node*, Vector3, int, float, H::ObjectCallback, float, bool>>("MoveXYZ")
        .Doc("World position to endValue; luaFunc(go) then a kill at the end", "go, endValue, eType, duration, luaFunc, delayTime, isFrom")
        .Method<&OrNil<&H::LocalMove, Node*, Vector3, int, float, H::ObjectCallback, float, bool>>("LocalMove")
        .Doc("Local position to endvalue; luaFunc(go) then a kill at the end", "go, endvalue, etype, duration, luaFunc, delayTime, isFrom")
        .Method<&OrNil<&H::LocalMoveLoop, Node*, Vector3, int, float, int, H::ObjectCallback, float, bool, int>>(
            "LocalMoveLoop")
        .Doc("Local position, looped (loopType 0 restart, 1 yoyo, 2 incremental; -1 loops for ever)", "go, endvalue, etype, duration, loopNum, luaFunc, delayTime, isFrom, loopType")
        .Method<&OrNil<&H::Move, Node*, Vector2, int, float, H::ObjectCallback, float, bool>>("Move")
        .Doc("Anchored position of the rectangle; the completion always kills, after luafunc(go) if given", "go, endvalue, etype, duration, luafunc, delayTime, isFrom")
        .Method<&OrNil<&H::SCRMoveVertival, Node*, float, int, float, H::ObjectCallback, float, bool>>(
            "SCRMoveVertival")
        .Doc("Vertical normalised position of the scroll view (0 bottom, 1 top)", "go, endvalue, etype, duration, luafunc, delayTime, isFrom")
        .Method<&SlideTo>("ScrollRectSlideTo")
        .Doc("Content x to -position (direction ~= 0) or y to position (direction 0); luaFunc() at the end", "rtContent, direction, position, time, luaFunc")
        .Method<&OrNil<&H::Rotate, Node*, Vector3, int, float, H::ObjectCallback, float>>("Rotate")
        .Doc("World rotation to Euler angles, the shortest way", "go, endValue, eType, duration, luaFunc, delayTime")
        .Method<&OrNil<&H::RotateLoop, Node*, Vector3, int, float, int, H::ObjectCallback, float>>("RotateLoop")
        .Doc("World rotation, each loop turning on from the last", "go, endValue, eType, duration, loopNum, luaFunc, delayTime")
        .Method<&OrNil<&H::ScaleXYZ, Node*, Vector3, int, float, H::ObjectCallback, float>>("ScaleXYZ")
        .Doc("Local scale to endvalue", "go, endvalue, etype, duration, luafunc, delayTime")
        .Method<&OrNil<&H::ScaleXYZLoop, Node*, Vector3, int, float, int, H::ObjectCallback, int, float>>(
            "ScaleXYZLoop")
        .Doc("Local scale, looped", "go, endvalue, etype, duration, loopNum, luafunc, lType, delay")
        .Method<&OrNil<&H::ScaleXY, Node*, Vector2, int, float, H::ObjectCallback, float>>("ScaleXY")
        .Doc("Local scale of the rectangle to (x, y, 0); the delay is not applied", "go, endvalue, etype, duration, luafunc, delayTime")
        .Method<&OrNil<&H::DOSizeDelta, Node*, Vector2, int, float, H::ObjectCallback>>("DOSizeDelta")
        .Doc("Size delta of the rectangle", "go, endValue, etype, duration, luafunc")
        .Method<&OrNil<&H::CameraSize, Camera*, float, float, H::Callback>>("CameraSize")
        .Doc("Field of view (degrees); luaFunc() at the end", "camera, endValue, duration, luaFunc")
        .Method<&OrNil<&H::CameraOrthoSize, Camera*, float, float, H::ObjectCallback>>("CameraOrthoSize")
        .Doc("Orthographic size; luafunc(camera's node) at the end", "camera, endValue, duration, luafunc")
        .Method<&OrNil<&H::Fade, Node*, float, float, H::ObjectCallback, float>>("Fade")
        .Doc("Alpha of the Image, or of the CUIText when there is no image", "go, to, duration, luafunc, delay")
        .Method<&OrNil<&H::FadeLoop, Node*, float, float, int, H::ObjectCallback, int, float>>("FadeLoop")
        .Doc("Alpha, looped; a text always fades back and forth", "go, to, duration, loopNum, luafunc, loopType, delay")
        .Raw<&FadeGroup>("FadeGroup")
        .Doc("Canvas-group alpha: (go, to, ease, duration, delay, fn) kills after fn; (go, to, duration, delay, fn) kills before fn", "go, to, ease, duration, delay, luafunc")
        .Method<&OrNil<&H::TweenColor, Node*, Color, float, H::ObjectCallback, float>>("TweenColor")
        .Doc("Colour of the Image, or of the CUIText when there is no image", "go, col, duration, luafunc, delay")
        .Method<&OrNil<&H::TweenColorLoop, Node*, Color, float, int, H::ObjectCallback, int, float>>(
            "TweenColorLoop")
        .Doc("Colour, looped", "go, col, duration, loopNum, luafunc, lType, delay")
        .Method<&OrNil<&H::Text, Node*, std::string, float, H::ObjectCallback, bool>>("Text")
        .Doc("Types the CUIText out to `to`; characters not yet typed show as spaces; rich keeps tags whole", "go, to, duration, callBack, rich")
        .Method<&OrNil<&H::ChineseText, Node*, std::string, float, H::ObjectCallback, bool>>("ChineseText")
        .Doc("As Text; nil and nothing started when go has no CUIText", "go, to, duration, callBack, rich")
        .Method<&OrNil<&H::Number, float, float, float, H::ValueCallback>>("Number")
        .Doc("A number from start to final; updateFunc(value) on every update", "start, final, duration, updateFunc")
        .Method<&OrNil<&H::DoValue, Node*, float, float, H::ObjectCallback>>("DoValue")
        .Doc("The slider's value", "go, endValue, duration, luafunc")
        .Method<&OrNil<&H::Empty, int, float, H::Callback>>("Empty")
        .Doc("A timer: luaFunc() after duration seconds", "args, duration, luaFunc")
        .Method<&OrNil<&H::DOShakePosition, Node*, float, int, int, float, int, float, H::ObjectCallback>>(
            "DOShakePosition")
        .Doc("Shakes the local position round where it stands and comes back (yoyo loops)", "go, duration, eType, loopNum, strength, vibrato, randomness, luaFunc")
        .Method<&H::Pause>("Pause")
        .Doc("Does nothing", "go")
        .Method<&H::KillAll>("KillAll")
        .Doc("Ends every tween without completing it")
        .Method<[](H& self, std::optional<Tween> tw, bool complete) {
            // A nil tween is accepted and ignored, so a script can pass on the result of an
            // operation that started nothing without testing it first.
            if (tw) self.Kill(*tw, complete);
        }>("Kill")
        .Doc("Ends the tween if it is still alive, completing it first when complete", "tw, complete")
        .Method<&H::KillGameObjectTween>("KillGameObjectTween")
        .Doc("Ends every tween of the object's transform and rectangle", "obj")
        .Method<&H::KillUITextTween>("KillUITextTween")
        .Doc("Ends every tween of the object's CUIText (completing them when isComplete)", "go, isComplete");
}

// The camera's lens as scripts set it; its other settings read as declared fields.
void BindCamera(lua::Binder& b) {
    // CameraSize and CameraOrthoSize take this type. The first tweens the field of view and the
    // second the orthographic size, so a script can read the fields here to learn the value a
    // tween would start from.
    b.Class<Camera>("Camera")
        .Doc("Renders the scene from its node")
        .Base<Component>()
        .Field<&Camera::fieldOfView>("fieldOfView")
        .Doc("Vertical field of view in degrees")
        .Field<&Camera::orthographicSize>("orthographicSize")
        .Doc("Half the view height for an orthographic camera")
        .Field<&Camera::orthographic>("orthographic")
        .Doc("True for an orthographic camera")
        .StaticProperty<&Camera::main>("main")
        .Doc("The first enabled camera tagged as main");
}

} // namespace

// The binders have internal linkage, so other source files reach them only through this function.
// The "Tween" entry covers two classes, because BindTween also binds CDoTweenHelper; the camera
// has its own entry.
void RegisterTweenTypes() {
    lua::AddBinding("Tween", &BindTween);
    lua::AddBinding("Camera", &BindCamera);
}

} // namespace tb
