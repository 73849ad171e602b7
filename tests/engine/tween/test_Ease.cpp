/*
 * Compares the engine's float easing functions with separate double-precision formulas, and checks
 * the properties that callers rely on: fixed enum numbers, exact end points, clamping and
 * symmetry. Several loops walk the enum by number, so they depend on the order that the first test
 * pins down. The flash curves and Unset have no reference formula; they are covered by the
 * end-point test, and the flash curves also by the wave and range checks at the end.
 */
#include "engine/tween/Ease.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace tb {
namespace {

constexpr double kPi = std::numbers::pi;

// Reference curves written independently (double precision, pow-based).
double Reference(Ease e, double t) {
    // The overshoot amount of the back curves: a larger value makes them swing farther outside 0
    // to 1.
    const double s = 1.70158;
    // Four parabolas share one steepness, and each is shifted to its own centre and lifted to its
    // own height. For x = 0.5 the second applies: 0.5 - 1.5 / 2.75 is about -0.0455, its square
    // times 7.5625 is 0.015625, and adding 0.75 gives 0.765625.
    auto outBounce = [](double x) {
        const double n = 7.5625, d = 2.75;
        if (x < 1 / d) return n * x * x;
        if (x < 2 / d) { x -= 1.5 / d; return n * x * x + 0.75; }
        if (x < 2.5 / d) { x -= 2.25 / d; return n * x * x + 0.9375; }
        x -= 2.625 / d;
        return n * x * x + 0.984375;
    };
    switch (e) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine: return std::sin(t * kPi / 2);
    case Ease::InOutSine: return (1 - std::cos(kPi * t)) / 2;
    case Ease::InQuad: return std::pow(t, 2);
    case Ease::OutQuad: return 1 - std::pow(1 - t, 2);
    case Ease::InOutQuad: return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2;
    case Ease::InCubic: return std::pow(t, 3);
    case Ease::OutCubic: return 1 - std::pow(1 - t, 3);
    case Ease::InOutCubic: return t < 0.5 ? 4 * std::pow(t, 3) : 1 - std::pow(-2 * t + 2, 3) / 2;
    case Ease::InQuart: return std::pow(t, 4);
    case Ease::OutQuart: return 1 - std::pow(1 - t, 4);
    case Ease::InOutQuart: return t < 0.5 ? 8 * std::pow(t, 4) : 1 - std::pow(-2 * t + 2, 4) / 2;
    case Ease::InQuint: return std::pow(t, 5);
    case Ease::OutQuint: return 1 - std::pow(1 - t, 5);
    case Ease::InOutQuint: return t < 0.5 ? 16 * std::pow(t, 5) : 1 - std::pow(-2 * t + 2, 5) / 2;
    // At t = 0 this gives 2^-10, about 0.001, rather than 0. The comparison therefore samples
    // inside the interval, and exact end points are checked separately.
    case Ease::InExpo: return std::pow(2, 10 * t - 10);
    case Ease::OutExpo: return 1 - std::pow(2, -10 * t);
    case Ease::InOutExpo: return t < 0.5 ? std::pow(2, 20 * t - 10) / 2 : (2 - std::pow(2, -20 * t + 10)) / 2;
    case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc: return std::sqrt(1 - std::pow(t - 1, 2));
    case Ease::InOutCirc:
        return t < 0.5 ? (1 - std::sqrt(1 - std::pow(2 * t, 2))) / 2 : (std::sqrt(1 - std::pow(-2 * t + 2, 2)) + 1) / 2;
    case Ease::InElastic: {
        // The phase shift makes the sine equal -1/a at t = 1, so the amplitude cancels and the
        // curve ends at exactly 1 although a is greater than 1.
        const double p = 0.3, a = 1.70158, sh = p / (2 * kPi) * std::asin(1 / a);
        return -a * std::pow(2, 10 * (t - 1)) * std::sin((t - 1 - sh) * 2 * kPi / p);
    }
    case Ease::OutElastic: {
        const double p = 0.3, a = 1.70158, sh = p / (2 * kPi) * std::asin(1 / a);
        return a * std::pow(2, -10 * t) * std::sin((t - sh) * 2 * kPi / p) + 1;
    }
    case Ease::InOutElastic: {
        // Here u runs from -1 to 1. At u = 0 both halves evaluate to 0.5, so the curve has no jump
        // where the branches meet.
        const double p = 0.45, a = 1.70158, sh = p / (2 * kPi) * std::asin(1 / a), u = 2 * t - 1;
        if (u < 0) return -0.5 * a * std::pow(2, 10 * u) * std::sin((u - sh) * 2 * kPi / p);
        return 0.5 * a * std::pow(2, -10 * u) * std::sin((u - sh) * 2 * kPi / p) + 1;
    }
    case Ease::InBack: return (s + 1) * t * t * t - s * t * t;
    case Ease::OutBack: return 1 + (s + 1) * std::pow(t - 1, 3) + s * std::pow(t - 1, 2);
    case Ease::InOutBack: {
        // Each half is squeezed into half the time, and the overshoot is scaled up for it. Both
        // branches give 0.5 at the middle whatever the overshoot is.
        const double c2 = s * 1.525;
        return t < 0.5 ? (std::pow(2 * t, 2) * ((c2 + 1) * 2 * t - c2)) / 2
                       : (std::pow(2 * t - 2, 2) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
    }
    // The in curve is the out curve turned around in time and value; the in-out version below
    // joins both at half scale.
    case Ease::InBounce: return 1 - outBounce(1 - t);
    case Ease::OutBounce: return outBounce(t);
    case Ease::InOutBounce: return t < 0.5 ? (1 - outBounce(1 - 2 * t)) / 2 : (1 + outBounce(2 * t - 1)) / 2;
    // NaN fails a nearness check, so an ease without a formula here is reported instead of passing
    // unnoticed.
    default: return std::nan("");
    }
}

TEST(Ease, NumbersFollowTheScriptOrder) {
    // The numbers are checked at selected points along the list; inserting or reordering an entry
    // ahead of one of them shifts it and fails here.
    EXPECT_EQ(static_cast<int>(Ease::Unset), 0);
    EXPECT_EQ(static_cast<int>(Ease::Linear), 1);
    EXPECT_EQ(static_cast<int>(Ease::InSine), 2);
    EXPECT_EQ(static_cast<int>(Ease::OutQuad), 6);
    EXPECT_EQ(static_cast<int>(Ease::InExpo), 17);
    EXPECT_EQ(static_cast<int>(Ease::OutCirc), 21);
    EXPECT_EQ(static_cast<int>(Ease::InElastic), 23);
    EXPECT_EQ(static_cast<int>(Ease::InBack), 26);
    EXPECT_EQ(static_cast<int>(Ease::OutBounce), 30);
    EXPECT_EQ(static_cast<int>(Ease::Flash), 32);
    EXPECT_EQ(static_cast<int>(Ease::InOutFlash), 35);
    // The count is one more than the last valid number, so 35 is accepted and 36 is not.
    EXPECT_EQ(kEaseCount, 36);
    EXPECT_TRUE(IsValidEase(35));
    EXPECT_FALSE(IsValidEase(36));
    EXPECT_FALSE(IsValidEase(-1));
    EXPECT_EQ(EaseName(Ease::OutCirc), "OutCirc");
}

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
    // Starting at 0 includes Unset, which must still behave as a usable curve.
    for (int i = 0; i < kEaseCount; ++i) {
        const auto e = static_cast<Ease>(i);
        EXPECT_FLOAT_EQ(EvaluateEase(e, 0.0f), 0.0f) << EaseName(e);
        EXPECT_FLOAT_EQ(EvaluateEase(e, 1.0f), 1.0f) << EaseName(e);
        // Times outside 0 to 1 are clamped before the end value is taken, even for curves that
        // overshoot within the range.
        EXPECT_FLOAT_EQ(EvaluateEase(e, -0.5f), 0.0f) << EaseName(e);
        EXPECT_FLOAT_EQ(EvaluateEase(e, 1.5f), 1.0f) << EaseName(e);
    }
}

TEST(Ease, MatchesClosedFormsAtSamplePoints) {
    // 0.5 is included because the in-out formulas switch branches there.
    const float samples[] = {0.1f, 0.25f, 0.4f, 0.5f, 0.6f, 0.75f, 0.9f};
    // The range starts after Unset and stops before Flash, matching the cases that Reference()
    // handles.
    for (int i = static_cast<int>(Ease::Linear); i < static_cast<int>(Ease::Flash); ++i) {
        const auto e = static_cast<Ease>(i);
        for (float t : samples)
            EXPECT_NEAR(EvaluateEase(e, t), Reference(e, t), 2e-5) << EaseName(e) << " at " << t;
    }
}

TEST(Ease, InOutCurvesArePointSymmetricAboutTheMiddle) {
    // InOutElastic is left out because its phase shift affects the two halves differently, so its
    // values at t and 1 - t do not add up to 1.
    for (Ease e : {Ease::InOutSine, Ease::InOutQuad, Ease::InOutCubic, Ease::InOutQuart, Ease::InOutQuint,
                   Ease::InOutExpo, Ease::InOutCirc, Ease::InOutBack, Ease::InOutBounce}) {
        EXPECT_NEAR(EvaluateEase(e, 0.5f), 0.5f, 1e-5) << EaseName(e);
        for (float t : {0.1f, 0.3f, 0.45f})
            EXPECT_NEAR(EvaluateEase(e, t) + EvaluateEase(e, 1.0f - t), 1.0f, 1e-5) << EaseName(e) << " " << t;
    }
}

TEST(Ease, BackOvershootAndFlashWave) {
    // At 0.2 the cubic part is about 0.022 and the subtracted part about 0.068, so the curve is
    // below zero. OutBack mirrors this above one at 0.8.
    EXPECT_LT(EvaluateEase(Ease::InBack, 0.2f), 0.0f);
    EXPECT_GT(EvaluateEase(Ease::OutBack, 0.8f), 1.0f);
    EXPECT_FLOAT_EQ(EvaluateEase(Ease::InBack, 0.5f, 0.0f), 0.125f);  // no overshoot: cubic
    // Three flashes by default: up, down, up.
    EXPECT_NEAR(EvaluateEase(Ease::Flash, 1.0f / 3.0f - 1e-4f), 1.0f, 1e-3);
    // With three flashes each lasts a third of the time. Sampling just before a boundary reads the
    // end of that flash, and 1/6 is the middle of the first, hence 0.5.
    EXPECT_NEAR(EvaluateEase(Ease::Flash, 2.0f / 3.0f - 1e-4f), 0.0f, 1e-3);
    EXPECT_NEAR(EvaluateEase(Ease::Flash, 1.0f / 6.0f), 0.5f, 1e-5);
    // Five flashes when asked.
    EXPECT_NEAR(EvaluateEase(Ease::Flash, 0.1f, 5.0f), 0.5f, 1e-5);
    // For the eased variants just the range is checked: they may change the wave's strength but
    // must not leave 0 to 1, apart from rounding.
    for (Ease e : {Ease::InFlash, Ease::OutFlash, Ease::InOutFlash})
        for (float t : {0.1f, 0.3f, 0.5f, 0.7f, 0.9f}) {
            EXPECT_GE(EvaluateEase(e, t), -1e-6f) << EaseName(e);
            EXPECT_LE(EvaluateEase(e, t), 1.0f + 1e-6f) << EaseName(e);
        }
}

} // namespace
} // namespace tb
