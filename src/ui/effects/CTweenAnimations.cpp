/*
 * Builds tween sequences on an object's scale, rotation, position and alpha, and keeps their
 * handles in members. The looping effects are mostly built in OnEnable and killed in OnDisable, so
 * a re-enabled object starts again from a known pose. The scale loop is built once in Start, and
 * the price change runs only when PlayAnimation is called. Callbacks inside sequences hold handles
 * and test them, because the target may be gone when they run.
 */
#include "src/ui/effects/CTweenAnimations.h"

#include "engine/core/Node.h"
#include "engine/log/Log.h"
#include "engine/tween/GraphicTweens.h"
#include "engine/tween/NodeTweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <array>

namespace tb {
namespace {

Tween Linear(Tween t) { return t.SetEase(Ease::Linear); }

// Replacing the handle after the kill leaves the member empty, so the next enable starts with no
// link to the old sequence.
void KillAndForget(Sequence& s) {
    if (s.IsActive()) s.Kill(false);
    s = Sequence();
}

} // namespace

// ---- CBuildBubbleShakeAnimation

void CBuildBubbleShakeAnimation::Declare(TypeBuilder<CBuildBubbleShakeAnimation>& t) {
    t.Field("isShake", &CBuildBubbleShakeAnimation::isShake).Doc("Rocks after popping in (read a second after each enable)")
        .Field("shakeInterval", &CBuildBubbleShakeAnimation::shakeInterval).Doc("Seconds of rest between rocks, default 8");
}

void CBuildBubbleShakeAnimation::Awake() { m_CanvasGroup = Handle<CanvasGroup>(node()->GetComponent<CanvasGroup>()); }

void CBuildBubbleShakeAnimation::OnEnable() {
    Node& n = *node();
    Transform& t = n.transform();
    // Scale and rotation are reset on every enable because a disable can stop the previous run in
    // mid squash or mid tilt.
    t.SetLocalScale({0, 0, 0});
    t.SetLocalRotation(Quaternion::identity());
    CanvasGroup* group = m_CanvasGroup.get();
    if (group) group->SetAlpha(0);

    Sequence s = Tweens().NewSequence();
    if (group) s.Append(TweenAlpha(*group, 1, 0.15f));
    // Join runs this stretch beside the fade. Without a canvas group it is simply the first step
    // of the sequence.
    s.Join(Linear(TweenLocalScale(n, {0.35f, 2, 1}, 0.15f)));
    // Each entry is x scale, y scale and seconds. A wide x goes with a low y and the reverse, with
    // smaller swings until it rests at 1, 1. These steps take 0.625 s, so with the opening 0.15 s
    // and the 1 s wait the callback below comes 1.775 s after the enable.
    static constexpr std::array<std::array<float, 3>, 7> kSquash{{{1, 1, 0.1f},
                                                                  {1.8f, 0.4f, 0.075f},
                                                                  {0.85f, 1.5f, 0.1f},
                                                                  {1.3f, 0.7f, 0.1f},
                                                                  {0.9f, 1.2f, 0.075f},
                                                                  {1.1f, 0.9f, 0.075f},
                                                                  {1, 1, 0.1f}}};
    for (const auto& [x, y, seconds] : kSquash) s.Append(Linear(TweenLocalScale(n, {x, y, 1}, seconds)));
    s.AppendInterval(1);
    s.AppendCallback([self = Handle<CBuildBubbleShakeAnimation>(this)] {
        if (auto* me = self.get(); me && me->isShake) me->StartRock();
    });
    m_TweenSequence = s;
}

// Runs from the last step of the pop-in and takes over m_TweenSequence, so OnDisable then kills
// the rocking loop.
void CBuildBubbleShakeAnimation::StartRock() {
    Node& n = *node();
    Sequence rock = Tweens().NewSequence();
    // Each entry is an angle in degrees and the seconds to reach it. The swings shrink from 13 to
    // 0 in 1.59 s, so with the default rest of 8 s one loop lasts 9.59 s. Ending at 0, where the
    // object started, lets the loop restart without a jump.
    static constexpr std::array<std::array<float, 2>, 7> kRock{
        {{13, 0.2f}, {-11.7f, 0.3f}, {9.75f, 0.28f}, {-7.8f, 0.26f}, {5.2f, 0.2f}, {-2.6f, 0.15f}, {0, 0.2f}}};
    for (const auto& [degrees, seconds] : kRock) rock.Append(Linear(TweenLocalRotation(n, {0, 0, degrees}, seconds)));
    rock.AppendInterval(shakeInterval);
    rock.SetLoops(-1, LoopType::Restart);
    m_TweenSequence = rock;
}

void CBuildBubbleShakeAnimation::OnDisable() { KillAndForget(m_TweenSequence); }

// ---- CFBLoopRotateTween

void CFBLoopRotateTween::Declare(TypeBuilder<CFBLoopRotateTween>& t) {
    t.Field("startEuler", &CFBLoopRotateTween::startEuler).Doc("Local Euler angles in degrees it starts from at each enable")
        .Field("endEuler", &CFBLoopRotateTween::endEuler).Doc("Local Euler angles in degrees it turns to and back from")
        .Field("time", &CFBLoopRotateTween::time).Doc("Seconds of one way, default 0.5");
}

void CFBLoopRotateTween::OnEnable() {
    // The start angles are set before the tween runs, since Yoyo swings between the rotation found
    // at its start and endEuler.
    transform().SetLocalEulerAngles(startEuler);
    m_Tweener = TweenLocalRotation(*node(), endEuler, time);
    m_Tweener.SetLoops(-1, LoopType::Yoyo);
}

void CFBLoopRotateTween::OnDisable() {
    if (m_Tweener.IsActive()) m_Tweener.Kill(false);
}

// ---- CFBLoopScaleTween, CLoopScaleTween

template <class Self>
void LoopScale<Self>::Start() {
    // An unknown ease number is logged but does not stop the effect: the loop still runs with the
    // unset ease.
    const Ease e = IsValidEase(ease) ? static_cast<Ease>(ease) : Ease::Unset;
    if (!IsValidEase(ease)) Log::Error(std::string(Self::TypeName) + ": unknown ease " + std::to_string(ease));
    m_Tweener = TweenLocalScale(*this->node(), {scaleNum, scaleNum, scaleNum}, scaleTime);
    m_Tweener.SetEase(e).SetLoops(-1, LoopType::Yoyo);
}

// The body of Start is visible only in this source file, so each class built on LoopScale needs
// its own instantiation line here or it will not link.
template class LoopScale<CFBLoopScaleTween>;
template class LoopScale<CLoopScaleTween>;

// ---- CGuideFingerAnimation

void CGuideFingerAnimation::OnEnable() {
    if (m_fingerSequence.IsActive()) return;  // already built and running
    if (!m_finger.get())
        if (Node* f = node()->Find("img_finger")) m_finger = Handle<Transform>(&f->transform());
    if (!m_circle.get())
        if (Node* c = node()->Find("img_circle")) m_circle = Handle<Image>(c->GetComponent<Image>());
    Transform* finger = m_finger.get();
    Image* circle = m_circle.get();
    // Both parts are required: if either is missing, neither animation starts, and the next enable
    // searches again.
    if (finger == nullptr || circle == nullptr) return;

    Node& f = *finger->node();
    // The finger starts where its second move ends, so the restart is seamless. One cycle is 0.5 +
    // 0.01 + 0.5 = 1.01 s.
    finger->SetLocalPosition({10, -10, 0});
    m_fingerSequence = Tweens().NewSequence();
    m_fingerSequence.Append(TweenLocalPosition(f, {-10, 10, 0}, 0.5f))
        .AppendInterval(0.01f)
        .Append(TweenLocalPosition(f, {10, -10, 0}, 0.5f));
    m_fingerSequence.SetLoops(-1, LoopType::Restart).SetEase(Ease::Linear).SetAutoKill(true);

    Node& c = *circle->node();
    c.transform().SetLocalScale({0, 0, 0});
    circle->SetColor({1, 1, 1, 1});
    m_circleSequence = Tweens().NewSequence();
    // The wait covers the finger's first move and its pause, so the ripple spreads as the finger
    // draws back. 0.51 + 0.5 gives the same 1.01 s cycle; change the timings together or the two
    // loops drift apart.
    m_circleSequence.AppendInterval(0.51f)
        .Append(TweenLocalScale(c, {1.5f, 1.5f, 1.5f}, 0.5f))
        .Join(TweenAlpha(*circle, 0, 0.5f))
        .AppendCallback([image = m_circle] {
            // Shrinks the circle to nothing and restores its alpha, so it is hidden during the
            // next wait and opaque when it spreads again.
            if (Image* i = image.get()) {
                i->transform().SetLocalScale({0, 0, 0});
                i->SetColor({1, 1, 1, 1});
            }
        });
    m_circleSequence.SetLoops(-1, LoopType::Restart).SetEase(Ease::Linear).SetAutoKill(true);
}

void CGuideFingerAnimation::OnDisable() {
    Log::Warning("消耗");
    KillAndForget(m_fingerSequence);
    KillAndForget(m_circleSequence);
}

void CGuideFingerAnimation::OnDestroy() { Log::Warning("消耗 OnDestroy"); }

// ---- CTextDiscountAnimation

void CTextDiscountAnimation::Declare(TypeBuilder<CTextDiscountAnimation>& t) {
    t.Field("readLineObject", &CTextDiscountAnimation::readLineObject)
        .Doc("The strike-through line, scaled in over the old price, then hidden (nil: none)");
}

// Shows content1, waits, draws the line, shrinks the text's node to nothing and grows it back with
// content2. With a delay of 1 s and a line this takes 1 + 0.25 + 0.15 + 0.15 = 1.55 s; without a
// line the 0.25 s step drops out.
void CTextDiscountAnimation::PlayAnimation(float delayTime, const std::string& content1, const std::string& content2) {
    if (!m_Text.get()) m_Text = Handle<Text>(node()->GetComponent<Text>());
    Text* text = m_Text.get();
    if (text == nullptr) {
        Log::Error("CTextDiscountAnimation.PlayAnimation: no Text on " + node()->name());
        return;
    }
    text->SetText(content1);
    Node* line = readLineObject.get();
    if (line) {
        line->SetActive(true);
        line->transform().SetLocalScale({0, 0, 0});
    }
    Sequence s = Tweens().NewSequence();
    if (delayTime > 0) s.AppendInterval(delayTime);
    if (line) {
        s.Append(Linear(TweenLocalScale(*line, {1, 1, 1}, 0.25f)));
        s.AppendCallback([l = readLineObject] {
            if (Node* n = l.get()) n->SetActive(false);
        });
    }
    s.Append(TweenLocalScale(*node(), {0, 0, 0}, 0.15f));
    // The text changes while the scale is 0, so the switch is not seen. content2 is captured by
    // value because the sequence outlives this call.
    s.AppendCallback([t = m_Text, content2] {
        if (Text* x = t.get()) x->SetText(content2);
    });
    s.Append(TweenLocalScale(*node(), {1, 1, 1}, 0.15f));
    m_Sequence = s;
}

// ---- CJumpLoopAnimation

void CJumpLoopAnimation::Declare(TypeBuilder<CJumpLoopAnimation>& t) {
    t.Field("speedCurve", &CJumpLoopAnimation::speedCurve).Doc("Ease number of the jump, default 21 (OutCirc); kept, not played")
        .Field("duration", &CJumpLoopAnimation::duration).Doc("Seconds of the jump, default 0.2; kept, not played")
        .Field("endPos", &CJumpLoopAnimation::endPos).Doc("Top of the jump, default (0, 10); kept, not played");
}

void CJumpLoopAnimation::OnDestroy() {
    // Ends a sequence still active in _tweener so that it does not run on after the component.
    if (_tweener.IsActive()) _tweener.Kill(false);
}

} // namespace tb
