#pragma once
// Decorative animations built from tweens: a bubble that pops in and rocks, looping
// rotations and scales, a tutorial finger with a ripple, a price strike-through. Each
// starts when its object is enabled or started and, where it says so, ends with it.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/tween/Tweener.h"

#include <string>

namespace tb {

class CanvasGroup;
class Image;
class Text;

// Pops in (alpha and a squash-and-stretch scale), waits a second, then rocks about z
// every `shakeInterval` seconds while `isShake`.
class CBuildBubbleShakeAnimation : public Declared<CBuildBubbleShakeAnimation> {
public:
    static constexpr const char* TypeName = "CBuildBubbleShakeAnimation";
    static void Declare(TypeBuilder<CBuildBubbleShakeAnimation>& t);

    bool isShake = true;
    float shakeInterval = 8;
    Sequence m_TweenSequence;
    Handle<CanvasGroup> m_CanvasGroup;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void StartRock();
};

// Rotates from `startEuler` to `endEuler` and back for ever while enabled.
class CFBLoopRotateTween : public Declared<CFBLoopRotateTween> {
public:
    static constexpr const char* TypeName = "CFBLoopRotateTween";
    static void Declare(TypeBuilder<CFBLoopRotateTween>& t);

    Vector3 startEuler{};
    Vector3 endEuler{};
    float time = 0.5f;
    Tween m_Tweener;

    void OnEnable() override;
    void OnDisable() override;
};

// Scales to `scaleNum` and back for ever from its start; the tween lives as long as the object.
template <class Self>
class LoopScale : public Declared<Self> {
public:
    static void Declare(TypeBuilder<Self>& t) {
        t.template Field<float>("scaleNum", &Self::scaleNum)
            .Doc("Uniform local scale it grows or shrinks to and back from, default 0.95")
            .template Field<float>("scaleTime", &Self::scaleTime)
            .Doc("Seconds of one way, default 0.5")
            .template Field<int>("ease", &Self::ease)
            .Doc("Ease number (0 unset, 1 linear, ...), read at Start; default 1");
    }
    float scaleNum = 0.95f;
    float scaleTime = 0.5f;
    int ease = 1;
    Tween m_Tweener;

    void Start() override;
};

class CFBLoopScaleTween : public LoopScale<CFBLoopScaleTween> {
public:
    static constexpr const char* TypeName = "CFBLoopScaleTween";
};

class CLoopScaleTween : public LoopScale<CLoopScaleTween> {
public:
    static constexpr const char* TypeName = "CLoopScaleTween";
};

// A finger ("img_finger") tapping and a ripple ("img_circle") spreading, for ever while enabled.
class CGuideFingerAnimation : public Declared<CGuideFingerAnimation> {
public:
    static constexpr const char* TypeName = "CGuideFingerAnimation";

    Sequence m_fingerSequence;
    Sequence m_circleSequence;
    Handle<Transform> m_finger;
    Handle<Image> m_circle;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

// A line strikes through the old price, then the text flips to the new one.
class CTextDiscountAnimation : public Declared<CTextDiscountAnimation> {
public:
    static constexpr const char* TypeName = "CTextDiscountAnimation";
    static void Declare(TypeBuilder<CTextDiscountAnimation>& t);

    Handle<Node> readLineObject;
    Handle<Text> m_Text;
    Sequence m_Sequence;

    void PlayAnimation(float delayTime, const std::string& content1, const std::string& content2);
};

// Holds the settings of a jump loop; it builds no tween of its own.
class CJumpLoopAnimation : public Declared<CJumpLoopAnimation> {
public:
    static constexpr const char* TypeName = "CJumpLoopAnimation";
    static void Declare(TypeBuilder<CJumpLoopAnimation>& t);

    int speedCurve = 21;
    float duration = 0.2f;
    Vector2 endPos{0, 10};
    Sequence _tweener;

    void OnDestroy() override;
};

} // namespace tb
