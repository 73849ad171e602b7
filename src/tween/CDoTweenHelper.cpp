/*
 * Starts tweens on nodes, UI graphics, cameras and plain numbers for scripts, and ties a script
 * callback to their end. A typical call validates its ease or loop number, finds the target
 * component, creates the tween, applies ease, delay and loops, then attaches a completion handler
 * and returns the tween. Bad ease or loop numbers throw before a tween exists, while a missing
 * target yields an empty Tween, usually with an error line. Three helpers decide the ending:
 * KillAfter kills only when a callback was given, CallOnComplete never kills, and AlwaysKillAfter
 * kills in both cases. Completion handlers hold the node weakly, so a callback must accept a null
 * object.
 */
#include "src/tween/CDoTweenHelper.h"

#include "engine/core/Node.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/tween/CameraTweens.h"
#include "engine/tween/GraphicTweens.h"
#include "engine/tween/NodeTweens.h"
#include "engine/tween/TextTweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Widgets.h"
#include "src/lua/LuaException.h"
#include "src/ui/text/CUIText.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace tb {
namespace {

// A script callback that fails is logged with its traceback; the tween goes on ending.
template <class F>
void Guard(const char* op, F&& f) {
    // Only LuaException and std::exception are stopped here; anything else thrown still leaves
    // Guard. Because a caught failure returns normally, the statements after Guard in a completion
    // handler, such as the kill, still run.
    try {
        f();
    } catch (const LuaException& e) {
        Log::Exception(e.Message(), e.Traceback());
    } catch (const std::exception& e) {
        Log::Exception(std::string("CDoTweenHelper.") + op + ": " + e.what());
    }
}

// Turns a script's number into an Ease and throws on an unknown one. Callers run it before
// creating the tween, so a bad number leaves no half-configured tween running.
Ease EaseOf(int value) {
    if (!IsValidEase(value))
        throw std::invalid_argument("unknown ease " + std::to_string(value) + " (valid: 0 to " +
                                    std::to_string(kEaseCount - 1) + ")");
    return static_cast<Ease>(value);
}

// The cast relies on LoopType being declared in the order 0 restart, 1 yoyo, 2 incremental. A
// value of 2 passes, while 3 or -1 throws with the list of valid numbers.
LoopType LoopTypeOf(int value) {
    if (value < 0 || value > 2)
        throw std::invalid_argument("unknown loop type " + std::to_string(value) +
                                    " (valid: 0 restart, 1 yoyo, 2 incremental)");
    return static_cast<LoopType>(value);
}

// Null when `go` is; an error line names what is missing.
Node* Need(Node* go, const char* op) {
    // Logs and still returns the null pointer, so each caller has to test the result and stop by
    // itself.
    if (go == nullptr) Log::Error(std::string("CDoTweenHelper.") + op + ": no object");
    return go;
}

// Finds a component of type T on the node, or returns null after one log line. Need reports a null
// node first, so go->name() in the second message is reached only with a real node.
template <class T>
T* NeedComponent(Node* go, const char* op, const char* what) {
    if (Need(go, op) == nullptr) return nullptr;
    T* c = go->GetComponent<T>();
    if (c == nullptr) Log::Error(std::string("CDoTweenHelper.") + op + ": no " + what + " on " + go->name());
    return c;
}

RectTransform* RectOf(Node* go, const char* op) {
    if (Need(go, op) == nullptr) return nullptr;
    // The transform is held as a base type, so the dynamic_cast tells whether this node has a
    // RectTransform; a node with another transform gives null and an error line.
    auto* rect = dynamic_cast<RectTransform*>(&go->transform());
    if (rect == nullptr) Log::Error(std::string("CDoTweenHelper.") + op + ": no RectTransform on " + go->name());
    return rect;
}

// The callback of the script with the object, held weakly so a destroyed object reads nil.
void KillAfter(Tween t, Node* go, CDoTweenHelper::ObjectCallback fn, const char* op) {
    // Without a callback no handler is attached, and so no explicit kill either: the tween then
    // ends by its own settings. Use AlwaysKillAfter where the kill must not depend on the script.
    if (!fn) return;
    // The handler keeps op as a bare pointer and runs long after this call returns, so op must be
    // a string literal or otherwise outlive the tween. The callers in this file pass literals.
    t.OnComplete([t, node = Handle<Node>(go), fn = std::move(fn), op]() mutable {
        Guard(op, [&] { fn(node.get()); });
        // The callback may already have killed this tween, for instance through
        // CDoTweenHelper::Kill, so its state is tested again before the kill. The false argument
        // means kill without completing.
        if (t.IsActive()) t.Kill(false);
    });
}

// Runs the callback and leaves the tween alone, so whether it survives its end depends on its own
// settings. The looping rotation and colour tweens use this form.
void CallOnComplete(Tween t, Node* go, CDoTweenHelper::ObjectCallback fn, const char* op) {
    if (!fn) return;
    t.OnComplete([node = Handle<Node>(go), fn = std::move(fn), op] { Guard(op, [&] { fn(node.get()); }); });
}

// Always attached: the script (if any), then the kill.
void AlwaysKillAfter(Tween t, Node* go, CDoTweenHelper::ObjectCallback fn, const char* op) {
    // The callback is tested inside the handler rather than before attaching it, which is what
    // makes the kill happen for an empty callback too.
    t.OnComplete([t, node = Handle<Node>(go), fn = std::move(fn), op]() mutable {
        if (fn) Guard(op, [&] { fn(node.get()); });
        if (t.IsActive()) t.Kill(false);
    });
}

// The image's colour when the object has one, otherwise its text's.
Graphic* ColourTarget(Node* go, const char* op, bool* isText = nullptr) {
    // An Image wins when the node carries both components. The isText flag is written only on
    // success, so a caller should initialise it and read it only after a non-null result.
    if (Need(go, op) == nullptr) return nullptr;
    if (auto* image = go->GetComponent<Image>()) {
        if (isText) *isText = false;
        return image;
    }
    if (auto* text = go->GetComponent<CUIText>()) {
        if (isText) *isText = true;
        return text;
    }
    Log::Error(std::string("CDoTweenHelper.") + op + ": no Image or CUIText on " + go->name());
    return nullptr;
}

// A tween of the node's transform with the script's ease and delay (in that order), then
// the from-direction, then the completion form.
template <class Start>
Tween OnNode(Node* go, const char* op, int ease, float delay, bool isFrom, CDoTweenHelper::ObjectCallback fn,
             void (*attach)(Tween, Node*, CDoTweenHelper::ObjectCallback, const char*), Start&& start) {
    // Ease is checked ahead of the node, so an unknown ease throws even when go is null.
    const Ease e = EaseOf(ease);
    if (Need(go, op) == nullptr) return {};
    // The start function creates the tween and may add settings of its own, such as loops; those
    // are therefore in place before the ease, delay and from-direction.
    Tween t = start(*go);
    t.SetEase(e).SetDelay(delay);
    if (isFrom) t.From();
    attach(t, go, std::move(fn), op);
    return t;
}

// Shared body of Text and ChineseText. The caller has already looked up the component, so text
// must not be null here.
Tween Typing(Node* go, std::string to, float duration, CDoTweenHelper::ObjectCallback callBack, bool rich,
             CUIText* text, const char* op) {
    Tween t = TweenText(*text, std::move(to), duration, TextTweenOptions{.richText = rich, .scrambleChars = " "});
    KillAfter(t, go, std::move(callBack), op);
    return t;
}

} // namespace

Tween CDoTweenHelper::MoveXYZ(Node* go, Vector3 endValue, int eType, float duration, ObjectCallback luaFunc,
                              float delayTime, bool isFrom) {
    return OnNode(go, "MoveXYZ", eType, delayTime, isFrom, std::move(luaFunc), KillAfter,
                  [&](Node& n) { return TweenPosition(n, endValue, duration); });
}

Tween CDoTweenHelper::LocalMove(Node* go, Vector3 endvalue, int etype, float duration, ObjectCallback luaFunc,
                                float delayTime, bool isFrom) {
    return OnNode(go, "LocalMove", etype, delayTime, isFrom, std::move(luaFunc), KillAfter,
                  [&](Node& n) { return TweenLocalPosition(n, endvalue, duration); });
}

Tween CDoTweenHelper::LocalMoveLoop(Node* go, Vector3 endvalue, int etype, float duration, int loopNum,
                                    ObjectCallback luaFunc, float delayTime, bool isFrom, int loopType) {
    // Checked before OnNode is entered, so a bad loop type throws before the ease and node are
    // looked at.
    const LoopType loops = LoopTypeOf(loopType);
    return OnNode(go, "LocalMoveLoop", etype, delayTime, isFrom, std::move(luaFunc), KillAfter, [&](Node& n) {
        return TweenLocalPosition(n, endvalue, duration).SetLoops(loopNum, loops);
    });
}

Tween CDoTweenHelper::Move(Node* go, Vector2 endvalue, int etype, float duration, ObjectCallback luafunc,
                           float delayTime, bool isFrom) {
    // Move animates the anchored position of a RectTransform, unlike LocalMove, which works on any
    // node's local position. It kills the tween at the end even without a callback.
    const Ease ease = EaseOf(etype);
    RectTransform* rect = RectOf(go, "Move");
    if (rect == nullptr) return {};
    Tween t = TweenAnchoredPosition(*rect, endvalue, duration);
    t.SetEase(ease).SetDelay(delayTime);
    if (isFrom) t.From();
    AlwaysKillAfter(t, go, std::move(luafunc), "Move");
    return t;
}

Tween CDoTweenHelper::SCRMoveVertival(Node* go, float endvalue, int etype, float duration, ObjectCallback luafunc,
                                      float delayTime, bool isFrom) {
    const Ease ease = EaseOf(etype);
    auto* scroll = NeedComponent<ScrollRect>(go, "SCRMoveVertival", "ScrollRect");
    if (scroll == nullptr) return {};
    Tween t = TweenVerticalNormalizedPosition(*scroll, endvalue, duration);
    t.SetEase(ease).SetDelay(delayTime);
    if (isFrom) t.From();
    CallOnComplete(t, go, std::move(luafunc), "SCRMoveVertival");
    return t;
}

void CDoTweenHelper::ScrollRectSlideTo(RectTransform* rtContent, int direction, float position, float time,
                                       Callback luaFunc) {
    if (rtContent == nullptr) {
        Log::Error("CDoTweenHelper.ScrollRectSlideTo: no content rectangle");
        return;
    }
    // A non-zero direction slides horizontally and negates the position; zero slides vertically
    // and keeps its sign. With position 200, direction 1 moves x to -200 and direction 0 moves y
    // to 200.
    Tween t = direction != 0 ? TweenAnchoredPositionX(*rtContent, -position, time)
                             : TweenAnchoredPositionY(*rtContent, position, time);
    if (luaFunc) t.OnComplete([fn = std::move(luaFunc)] { Guard("ScrollRectSlideTo", fn); });
}

Tween CDoTweenHelper::Rotate(Node* go, Vector3 endValue, int eType, float duration, ObjectCallback luaFunc,
                             float delayTime) {
    return OnNode(go, "Rotate", eType, delayTime, false, std::move(luaFunc), KillAfter,
                  [&](Node& n) { return TweenRotation(n, endValue, duration).SetAutoKill(true); });
}

Tween CDoTweenHelper::RotateLoop(Node* go, Vector3 endValue, int eType, float duration, int loopNum,
                                 ObjectCallback luaFunc, float delayTime) {
    // The loop type is fixed to Incremental and cannot be chosen by the script. CallOnComplete is
    // used, so no kill follows the callback.
    return OnNode(go, "RotateLoop", eType, delayTime, false, std::move(luaFunc), CallOnComplete, [&](Node& n) {
        return TweenRotation(n, endValue, duration).SetLoops(loopNum, LoopType::Incremental);
    });
}

Tween CDoTweenHelper::ScaleXYZ(Node* go, Vector3 endvalue, int etype, float duration, ObjectCallback luafunc,
                               float delayTime) {
    return OnNode(go, "ScaleXYZ", etype, delayTime, false, std::move(luafunc), KillAfter,
                  [&](Node& n) { return TweenLocalScale(n, endvalue, duration); });
}

Tween CDoTweenHelper::ScaleXYZLoop(Node* go, Vector3 endvalue, int etype, float duration, int loopNum,
                                   ObjectCallback luafunc, int lType, float delay) {
    const LoopType loops = LoopTypeOf(lType);
    return OnNode(go, "ScaleXYZLoop", etype, delay, false, std::move(luafunc), KillAfter,
                  [&](Node& n) { return TweenLocalScale(n, endvalue, duration).SetLoops(loopNum, loops); });
}

Tween CDoTweenHelper::ScaleXY(Node* go, Vector2 endvalue, int etype, float duration, ObjectCallback luafunc,
                              float /*delayTime: not applied*/) {
    const Ease ease = EaseOf(etype);
    // The rectangle serves only as a precondition: a node without a RectTransform is refused, but
    // the scale tween itself runs on the node.
    RectTransform* rect = RectOf(go, "ScaleXY");
    if (rect == nullptr) return {};
    Tween t = TweenLocalScale(*go, {endvalue.x, endvalue.y, 0.0f}, duration);
    t.SetEase(ease);
    CallOnComplete(t, go, std::move(luafunc), "ScaleXY");
    return t;
}

Tween CDoTweenHelper::DOSizeDelta(Node* go, Vector2 endValue, int etype, float duration, ObjectCallback luafunc) {
    const Ease ease = EaseOf(etype);
    RectTransform* rect = RectOf(go, "DOSizeDelta");
    if (rect == nullptr) return {};
    Tween t = TweenSizeDelta(*rect, endValue, duration);
    t.SetEase(ease);
    CallOnComplete(t, go, std::move(luafunc), "DOSizeDelta");
    return t;
}

Tween CDoTweenHelper::CameraSize(Camera* camera, float endValue, float duration, Callback luaFunc) {
    if (camera == nullptr) {
        Log::Error("CDoTweenHelper.CameraSize: no camera");
        return {};
    }
    // This one animates the field of view; CameraOrthoSize is the counterpart for the orthographic
    // size.
    Tween t = TweenFieldOfView(*camera, endValue, duration);
    // Always attached: a completion without a script function is reported, not a crash.
    t.OnComplete([fn = std::move(luaFunc)] {
        if (fn) Guard("CameraSize", fn);
        else Log::Error("CDoTweenHelper.CameraSize: no function to call at the end");
    });
    return t;
}

Tween CDoTweenHelper::CameraOrthoSize(Camera* camera, float endValue, float duration, ObjectCallback luafunc) {
    if (camera == nullptr) {
        Log::Error("CDoTweenHelper.CameraOrthoSize: no camera");
        return {};
    }
    Tween t = TweenOrthographicSize(*camera, endValue, duration);
    // The callback receives the node that owns the camera, since the script passed a Camera and
    // not a node.
    CallOnComplete(t, camera->node(), std::move(luafunc), "CameraOrthoSize");
    return t;
}

Tween CDoTweenHelper::Fade(Node* go, float to, float duration, ObjectCallback luafunc, float delay) {
    Graphic* g = ColourTarget(go, "Fade");
    if (g == nullptr) return {};
    Tween t = TweenAlpha(*g, to, duration);
    t.SetDelay(delay);
    KillAfter(t, go, std::move(luafunc), "Fade");
    return t;
}

Tween CDoTweenHelper::FadeLoop(Node* go, float to, float duration, int loopNum, ObjectCallback luafunc,
                               int loopType, float delay) {
    // Validated even when the target turns out to be a text and the value goes unused, so loop
    // type 5 throws for both kinds of target.
    const LoopType loops = LoopTypeOf(loopType);
    bool isText = false;
    Graphic* g = ColourTarget(go, "FadeLoop", &isText);
    if (g == nullptr) return {};
    Tween t = TweenAlpha(*g, to, duration);
    // A text always fades back and forth, whatever loop type is asked for.
    t.SetDelay(delay).SetLoops(loopNum, isText ? LoopType::Yoyo : loops);
    KillAfter(t, go, std::move(luafunc), "FadeLoop");
    return t;
}

Tween CDoTweenHelper::FadeGroup(Node* go, float to, int ease, float duration, float delay, ObjectCallback luafunc) {
    const Ease e = EaseOf(ease);
    auto* group = NeedComponent<CanvasGroup>(go, "FadeGroup", "CanvasGroup");
    if (group == nullptr) return {};
    Tween t = TweenAlpha(*group, to, duration);
    t.SetDelay(delay).SetEase(e);
    // In this overload the script runs first, while its tween is still active, and the kill
    // follows.
    AlwaysKillAfter(t, go, std::move(luafunc), "FadeGroup");
    return t;
}

Tween CDoTweenHelper::FadeGroup(Node* go, float endValue, float duration, float delay, ObjectCallback luafunc) {
    auto* group = NeedComponent<CanvasGroup>(go, "FadeGroup", "CanvasGroup");
    if (group == nullptr) return {};
    Tween t = TweenAlpha(*group, endValue, duration);
    t.SetDelay(delay);
    // This form ends the tween first and tells the script afterwards.
    t.OnComplete([t, node = Handle<Node>(go), fn = std::move(luafunc)]() mutable {
        if (t.IsActive()) t.Kill(false);
        if (fn) Guard("FadeGroup", [&] { fn(node.get()); });
    });
    return t;
}

Tween CDoTweenHelper::TweenColor(Node* go, Color col, float duration, ObjectCallback luafunc, float delay) {
    Graphic* g = ColourTarget(go, "TweenColor");
    if (g == nullptr) return {};
    // The tb:: qualifier is needed: inside this member the plain name TweenColor would find the
    // class's own functions and hide the free one.
    Tween t = tb::TweenColor(*g, col, duration);
    t.SetDelay(delay);
    KillAfter(t, go, std::move(luafunc), "TweenColor");
    return t;
}

Tween CDoTweenHelper::TweenColorLoop(Node* go, Color col, float duration, int loopNum, ObjectCallback luafunc,
                                     int lType, float delay) {
    const LoopType loops = LoopTypeOf(lType);
    Graphic* g = ColourTarget(go, "TweenColorLoop");
    if (g == nullptr) return {};
    Tween t = tb::TweenColor(*g, col, duration);
    t.SetDelay(delay).SetLoops(loopNum, loops);
    CallOnComplete(t, go, std::move(luafunc), "TweenColorLoop");
    return t;
}

Tween CDoTweenHelper::Text(Node* go, std::string to, float duration, ObjectCallback callBack, bool rich) {
    auto* text = NeedComponent<CUIText>(go, "Text", "CUIText");
    if (text == nullptr) return {};
    return Typing(go, std::move(to), duration, std::move(callBack), rich, text, "Text");
}

Tween CDoTweenHelper::ChineseText(Node* go, std::string to, float duration, ObjectCallback callBack, bool rich) {
    // Unlike Text, a missing node or CUIText is passed over without an error line; the empty Tween
    // is the only sign.
    CUIText* text = go ? go->GetComponent<CUIText>() : nullptr;
    if (text == nullptr) return {};
    return Typing(go, std::move(to), duration, std::move(callBack), rich, text, "ChineseText");
}

Tween CDoTweenHelper::Number(float start, float final, float duration, ValueCallback updateFunc) {
    // The number lives on the heap because the getter, setter and update handler outlast this
    // call. They share ownership, so it stays valid until the last of them is destroyed.
    auto value = std::make_shared<float>(start);
    Tween t = Tweens().To<float>([value] { return *value; }, [value](float v) { *value = v; }, final, duration);
    if (updateFunc)
        t.OnUpdate([value, fn = std::move(updateFunc)] { Guard("Number", [&] { fn(*value); }); });
    return t;
}

Tween CDoTweenHelper::DoValue(Node* go, float endValue, float duration, ObjectCallback luafunc) {
    auto* slider = NeedComponent<Slider>(go, "DoValue", "Slider");
    if (slider == nullptr) return {};
    Tween t = TweenSliderValue(*slider, endValue, duration);
    CallOnComplete(t, go, std::move(luafunc), "DoValue");
    return t;
}

Tween CDoTweenHelper::Empty(int args, float duration, Callback luaFunc) {
    auto value = std::make_shared<int>(args);
    // Start and end are the same number, so nothing visible changes and the tween acts as a timer.
    // Empty(5, 2, fn) runs from 5 to 5 with duration 2, then calls fn and kills itself.
    Tween t = Tweens().To<int>([value] { return *value; }, [value](int v) { *value = v; }, args, duration);
    t.OnComplete([t, fn = std::move(luaFunc)]() mutable {
        if (fn) Guard("Empty", fn);
        if (t.IsActive()) t.Kill(false);
    });
    return t;
}

Tween CDoTweenHelper::DOShakePosition(Node* go, float duration, int eType, int loopNum, float strength, int vibrato,
                                      float randomness, ObjectCallback luaFunc) {
    const Ease ease = EaseOf(eType);
    if (Need(go, "DOShakePosition") == nullptr) return {};
    // One strength is used for all three axes, so 3 becomes {3, 3, 3}, applied to the node's local
    // position.
    Tween t = TweenShake(*go, VibrationChannel::LocalPosition, duration,
                         ShakeOptions{.strength = {strength, strength, strength},
                                      .vibrato = vibrato,
                                      .randomness = randomness,
                                      .fadeOut = true});
    t.SetEase(ease).SetLoops(loopNum, LoopType::Yoyo);
    KillAfter(t, go, std::move(luaFunc), "DOShakePosition");
    return t;
}

void CDoTweenHelper::Pause(Node* /*go*/) {}

void CDoTweenHelper::KillAll() { Tweens().KillAll(false); }

void CDoTweenHelper::Kill(Tween tw, bool complete) {
    // Scripts may keep a Tween after it has ended, so an inactive one is ignored here.
    if (tw.IsActive()) tw.Kill(complete);
}

void CDoTweenHelper::KillGameObjectTween(Node* obj) {
    // Matches tweens by their target, so it reaches only those registered with the node itself as
    // target. KillUITextTween covers those registered on the text.
    if (obj != nullptr) Tweens().KillTarget(obj, false);
}

void CDoTweenHelper::KillUITextTween(Node* go, bool isComplete) {
    if (go == nullptr) return;
    // The text is passed as its Graphic base, the type ColourTarget returns for the fade and
    // colour tweens. A base pointer can differ in address from the derived one, so keep the cast
    // if targets are compared by pointer.
    if (auto* text = go->GetComponent<CUIText>()) Tweens().KillTarget(static_cast<Graphic*>(text), isComplete);
}

} // namespace tb
