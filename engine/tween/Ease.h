#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string_view>

namespace tb {

// Easing curves, numbered the way scripts pass them (1 is linear, 21 out-circular).
// The numbers are part of the script interface: never reorder.
enum class Ease : std::uint8_t {
    Unset = 0,  // the library's default ease
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InElastic, OutElastic, InOutElastic,
    InBack, OutBack, InOutBack,
    InBounce, OutBounce, InOutBounce,
    Flash, InFlash, OutFlash, InOutFlash,
};

inline constexpr int kEaseCount = static_cast<int>(Ease::InOutFlash) + 1;

// Default shape parameters: the back overshoot, elastic amplitude and flash count
// all read `overshoot`; `period` 0 picks each curve's own default.
inline constexpr float kDefaultOvershoot = 1.70158f;
inline constexpr float kDefaultPeriod = 0.0f;

// Whether `value` names an ease (scripts pass plain integers).
[[nodiscard]] constexpr bool IsValidEase(int value) noexcept { return value >= 0 && value < kEaseCount; }

[[nodiscard]] std::string_view EaseName(Ease ease) noexcept;

// Eased progress for `t` in [0, 1]: 0 at t = 0 and 1 at t = 1 for every curve
// (elastic, back and flash leave [0, 1] in between). Unset evaluates as linear;
// the tween library resolves Unset to its default ease before it gets here.
// Always inlined: the tween library evaluates it for every tween every frame.
[[nodiscard, gnu::always_inline]] inline float EvaluateEase(Ease ease, float t, float overshoot = kDefaultOvershoot,
                                                            float period = kDefaultPeriod) noexcept;

struct EaseShape {
    float overshoot = kDefaultOvershoot;
    float period = kDefaultPeriod;
};

// The curve alone, for a caller that knows 0 < t < 1 (a tween in progress). `shape()`
// gives the shape parameters; only the curves that have them call it, so a caller
// that keeps them out of the way pays nothing for the others.
template <class ShapeFn>
[[nodiscard, gnu::always_inline]] inline float EaseCurve(Ease ease, float t, ShapeFn&& shape) noexcept;

namespace detail {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kHalfPi = kPi * 0.5f;
constexpr float kTwoPi = kPi * 2.0f;

inline float OutBounce(float t) noexcept {
    if (t < 1.0f / 2.75f) return 7.5625f * t * t;
    if (t < 2.0f / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

// Elastic with amplitude `a` and period `p` (both as scripts give them).
struct ElasticShape {
    float a, p, s;
};

inline ElasticShape Elastic(float a, float p, float defaultPeriod) noexcept {
    if (p == 0.0f) p = defaultPeriod;
    float s;
    if (a < 1.0f) {
        a = 1.0f;
        s = p / 4.0f;
    } else {
        s = p / kTwoPi * std::asin(1.0f / a);
    }
    return {a, p, s};
}

// A triangle wave over an odd number of segments: 0 at t = 0, 1 at t = 1,
// touching 1 and 0 alternately; `overshoot` sets how many flashes.
inline float FlashWave(float t, float overshoot) noexcept {
    int segments = static_cast<int>(std::ceil(overshoot));
    if (segments < 1) segments = 1;
    if (segments % 2 == 0) ++segments;
    const float pos = t * static_cast<float>(segments);
    int index = static_cast<int>(pos);
    if (index >= segments) index = segments - 1;
    const float u = pos - static_cast<float>(index);
    return index % 2 == 0 ? u : 1.0f - u;
}

} // namespace detail

inline float EvaluateEase(Ease ease, float t, float overshoot, float period) noexcept {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    return EaseCurve(ease, t, [&] { return EaseShape{overshoot, period}; });
}

template <class ShapeFn>
inline float EaseCurve(Ease ease, float t, ShapeFn&& shape) noexcept {
    using namespace detail;
    switch (ease) {
    case Ease::Unset:
    case Ease::Linear: return t;
    case Ease::InSine: return 1.0f - std::cos(t * kHalfPi);
    case Ease::OutSine: return std::sin(t * kHalfPi);
    case Ease::InOutSine: return -0.5f * (std::cos(kPi * t) - 1.0f);
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return -t * (t - 2.0f);
    case Ease::InOutQuad:
        if (t < 0.5f) return 2.0f * t * t;
        return -2.0f * t * t + 4.0f * t - 1.0f;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: {
        const float u = t - 1.0f;
        return u * u * u + 1.0f;
    }
    case Ease::InOutCubic: {
        if (t < 0.5f) return 4.0f * t * t * t;
        const float u = 2.0f * t - 2.0f;
        return 0.5f * u * u * u + 1.0f;
    }
    case Ease::InQuart: return t * t * t * t;
    case Ease::OutQuart: {
        const float u = t - 1.0f;
        return 1.0f - u * u * u * u;
    }
    case Ease::InOutQuart: {
        if (t < 0.5f) return 8.0f * t * t * t * t;
        const float u = 2.0f * t - 2.0f;
        return 1.0f - 0.5f * u * u * u * u;
    }
    case Ease::InQuint: return t * t * t * t * t;
    case Ease::OutQuint: {
        const float u = t - 1.0f;
        return u * u * u * u * u + 1.0f;
    }
    case Ease::InOutQuint: {
        if (t < 0.5f) return 16.0f * t * t * t * t * t;
        const float u = 2.0f * t - 2.0f;
        return 0.5f * u * u * u * u * u + 1.0f;
    }
    case Ease::InExpo: return std::exp2(10.0f * (t - 1.0f));
    case Ease::OutExpo: return 1.0f - std::exp2(-10.0f * t);
    case Ease::InOutExpo:
        if (t < 0.5f) return 0.5f * std::exp2(20.0f * t - 10.0f);
        return 1.0f - 0.5f * std::exp2(-20.0f * t + 10.0f);
    case Ease::InCirc: return 1.0f - std::sqrt(1.0f - t * t);
    case Ease::OutCirc: {
        const float u = t - 1.0f;
        return std::sqrt(1.0f - u * u);
    }
    case Ease::InOutCirc: {
        const float u = 2.0f * t;
        if (u < 1.0f) return -0.5f * (std::sqrt(1.0f - u * u) - 1.0f);
        const float v = u - 2.0f;
        return 0.5f * (std::sqrt(1.0f - v * v) + 1.0f);
    }
    case Ease::InElastic: {
        const auto e = Elastic(shape().overshoot, shape().period, 0.3f);
        const float u = t - 1.0f;
        return -(e.a * std::exp2(10.0f * u) * std::sin((u - e.s) * kTwoPi / e.p));
    }
    case Ease::OutElastic: {
        const auto e = Elastic(shape().overshoot, shape().period, 0.3f);
        return e.a * std::exp2(-10.0f * t) * std::sin((t - e.s) * kTwoPi / e.p) + 1.0f;
    }
    case Ease::InOutElastic: {
        const auto e = Elastic(shape().overshoot, shape().period, 0.3f * 1.5f);
        const float u = 2.0f * t - 1.0f;
        if (u < 0.0f) return -0.5f * (e.a * std::exp2(10.0f * u) * std::sin((u - e.s) * kTwoPi / e.p));
        return e.a * std::exp2(-10.0f * u) * std::sin((u - e.s) * kTwoPi / e.p) * 0.5f + 1.0f;
    }
    case Ease::InBack: return t * t * ((shape().overshoot + 1.0f) * t - shape().overshoot);
    case Ease::OutBack: {
        const float u = t - 1.0f;
        return u * u * ((shape().overshoot + 1.0f) * u + shape().overshoot) + 1.0f;
    }
    case Ease::InOutBack: {
        const float s = shape().overshoot * 1.525f;
        float u = 2.0f * t;
        if (u < 1.0f) return 0.5f * (u * u * ((s + 1.0f) * u - s));
        u -= 2.0f;
        return 0.5f * (u * u * ((s + 1.0f) * u + s) + 2.0f);
    }
    case Ease::InBounce: return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce:
        if (t < 0.5f) return 0.5f * (1.0f - OutBounce(1.0f - 2.0f * t));
        return 0.5f * OutBounce(2.0f * t - 1.0f) + 0.5f;
    // Flashes: a steady wave, one whose peaks grow in, one whose troughs rise out,
    // and one that swells and settles.
    case Ease::Flash: return FlashWave(t, shape().overshoot);
    case Ease::InFlash: return FlashWave(t, shape().overshoot) * t;
    case Ease::OutFlash: return 1.0f - (1.0f - FlashWave(t, shape().overshoot)) * (1.0f - t);
    case Ease::InOutFlash: return t + (FlashWave(t, shape().overshoot) - t) * std::sin(kPi * t);
    }
    return t;
}


} // namespace tb
