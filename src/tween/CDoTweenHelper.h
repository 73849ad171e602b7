#pragma once
// CDoTweenHelper: one call per tween for scripts. Each operation starts one tween on
// the engine's tween library with the script's ease, delay, direction and loops,
// hooks the script's completion callback and returns the tween, so the script can
// kill it later. It keeps no state of its own.
//
// Completion forms: "kill after" calls the script, then kills the tween if it is still
// alive (without completing it again); "always attached" hooks the completion even
// without a script callback. An object that lacks the component an operation tweens
// gives one error line and a null tween.

#include "engine/core/Math.h"
#include "engine/tween/Tweener.h"

#include <functional>

namespace tb {

class Node;
class RectTransform;
class Camera;

class CDoTweenHelper {
public:
    using ObjectCallback = std::function<void(Node*)>;
    using Callback = std::function<void()>;
    using ValueCallback = std::function<void(float)>;

    Tween MoveXYZ(Node* go, Vector3 endValue, int eType, float duration, ObjectCallback luaFunc, float delayTime,
                  bool isFrom);
    Tween LocalMove(Node* go, Vector3 endvalue, int etype, float duration, ObjectCallback luaFunc, float delayTime,
                    bool isFrom);
    Tween LocalMoveLoop(Node* go, Vector3 endvalue, int etype, float duration, int loopNum, ObjectCallback luaFunc,
                        float delayTime, bool isFrom, int loopType);
    Tween Move(Node* go, Vector2 endvalue, int etype, float duration, ObjectCallback luafunc, float delayTime,
               bool isFrom);
    Tween SCRMoveVertival(Node* go, float endvalue, int etype, float duration, ObjectCallback luafunc,
                          float delayTime, bool isFrom);
    void ScrollRectSlideTo(RectTransform* rtContent, int direction, float position, float time, Callback luaFunc);
    Tween Rotate(Node* go, Vector3 endValue, int eType, float duration, ObjectCallback luaFunc, float delayTime);
    Tween RotateLoop(Node* go, Vector3 endValue, int eType, float duration, int loopNum, ObjectCallback luaFunc,
                     float delayTime);
    Tween ScaleXYZ(Node* go, Vector3 endvalue, int etype, float duration, ObjectCallback luafunc, float delayTime);
    Tween ScaleXYZLoop(Node* go, Vector3 endvalue, int etype, float duration, int loopNum, ObjectCallback luafunc,
                       int lType, float delay);
    Tween ScaleXY(Node* go, Vector2 endvalue, int etype, float duration, ObjectCallback luafunc, float delayTime);
    Tween DOSizeDelta(Node* go, Vector2 endValue, int etype, float duration, ObjectCallback luafunc);
    // The field of view; the completion always calls luaFunc (a missing one is an error line).
    Tween CameraSize(Camera* camera, float endValue, float duration, Callback luaFunc);
    Tween CameraOrthoSize(Camera* camera, float endValue, float duration, ObjectCallback luafunc);
    Tween Fade(Node* go, float to, float duration, ObjectCallback luafunc, float delay);
    Tween FadeLoop(Node* go, float to, float duration, int loopNum, ObjectCallback luafunc, int loopType, float delay);
    Tween FadeGroup(Node* go, float to, int ease, float duration, float delay, ObjectCallback luafunc);
    Tween FadeGroup(Node* go, float endValue, float duration, float delay, ObjectCallback luafunc);
    Tween TweenColor(Node* go, Color col, float duration, ObjectCallback luafunc, float delay);
    Tween TweenColorLoop(Node* go, Color col, float duration, int loopNum, ObjectCallback luafunc, int lType,
                         float delay);
    Tween Text(Node* go, std::string to, float duration, ObjectCallback callBack, bool rich);
    // As Text, but an object without CUIText starts nothing and gives a null tween, quietly.
    Tween ChineseText(Node* go, std::string to, float duration, ObjectCallback callBack, bool rich);
    Tween Number(float start, float final, float duration, ValueCallback updateFunc);
    Tween DoValue(Node* go, float endValue, float duration, ObjectCallback luafunc);
    // A timer: an integer tween from `args` to `args`.
    Tween Empty(int args, float duration, Callback luaFunc);
    Tween DOShakePosition(Node* go, float duration, int eType, int loopNum, float strength, int vibrato,
                          float randomness, ObjectCallback luaFunc);

    // Does nothing: tweens started here are not paused by object.
    void Pause(Node* go);
    void KillAll();
    void Kill(Tween tw, bool complete);
    // Every tween of obj's transform (moves, rotations, scales, shakes, rectangle tweens).
    void KillGameObjectTween(Node* obj);
    // Every tween of obj's CUIText (fades, colours, typing).
    void KillUITextTween(Node* go, bool isComplete);
};

} // namespace tb
