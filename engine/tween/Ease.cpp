/*
 * Turns an easing value into its name through a table indexed by the enum's number.
 */
#include "engine/tween/Ease.h"

#include <array>

namespace tb {
namespace {

// The order must match Ease; a missing trailing entry would still compile and yield an empty name.
constexpr std::array<std::string_view, kEaseCount> kNames{
    "Unset",     "Linear",     "InSine",      "OutSine",    "InOutSine",    "InQuad",
    "OutQuad",   "InOutQuad",  "InCubic",     "OutCubic",   "InOutCubic",   "InQuart",
    "OutQuart",  "InOutQuart", "InQuint",     "OutQuint",   "InOutQuint",   "InExpo",
    "OutExpo",   "InOutExpo",  "InCirc",      "OutCirc",    "InOutCirc",    "InElastic",
    "OutElastic", "InOutElastic", "InBack",   "OutBack",    "InOutBack",    "InBounce",
    "OutBounce", "InOutBounce", "Flash",      "InFlash",    "OutFlash",     "InOutFlash",
};

} // namespace

std::string_view EaseName(Ease ease) noexcept {
    const auto i = static_cast<std::size_t>(ease);
    // The bounds check covers integers cast to Ease: 36 gives "?".
    return i < kNames.size() ? kNames[i] : std::string_view{"?"};
}

} // namespace tb
