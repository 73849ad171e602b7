/*
 * Keeps one process-wide pointer state that the static Input calls share. Inject only appends to a
 * queue; BeginFrame clears the one-frame flags, ages the touches and applies the queue in order,
 * so the mouse and touch queries change only at that step or on Reset. Nothing is locked, so the
 * calls belong on one thread.
 */
#include "engine/ui/Input.h"

#include <algorithm>
#include <stdexcept>

namespace tb {

namespace {

struct State {
    Vector2 mouse;
    bool held[3] = {false, false, false};
    bool down[3] = {false, false, false};
    bool up[3] = {false, false, false};
    Vector2 scroll;
    std::vector<Touch> touches;
    std::vector<int> endedTouches; // removed at the start of the next frame
    bool multiTouch = true;
    std::vector<PointerInputEvent> queue;
    std::vector<PointerInputEvent> frame;
};

State& S() {
    static State s;
    return s;
}

bool ValidButton(int b) noexcept { return b >= 0 && b < 3; }

} // namespace

Vector2 Input::mousePosition() noexcept { return S().mouse; }
bool Input::GetMouseButton(int b) noexcept { return ValidButton(b) && S().held[b]; }
bool Input::GetMouseButtonDown(int b) noexcept { return ValidButton(b) && S().down[b]; }
bool Input::GetMouseButtonUp(int b) noexcept { return ValidButton(b) && S().up[b]; }
Vector2 Input::mouseScrollDelta() noexcept { return S().scroll; }
int Input::touchCount() noexcept { return static_cast<int>(S().touches.size()); }
bool Input::multiTouchEnabled() noexcept { return S().multiTouch; }
void Input::SetMultiTouchEnabled(bool v) noexcept { S().multiTouch = v; }

Touch Input::GetTouch(int index) {
    auto& t = S().touches;
    if (index < 0 || index >= static_cast<int>(t.size())) throw std::out_of_range("Input.GetTouch: index out of bounds");
    return t[static_cast<std::size_t>(index)];
}

void Input::Inject(const PointerInputEvent& e) { S().queue.push_back(e); }

void Input::BeginFrame() {
    State& s = S();
    // Down and up last for one frame, while held carries over until a release arrives.
    for (int b = 0; b < 3; ++b) s.down[b] = s.up[b] = false;
    s.scroll = {};
    // A finished touch stays readable for the frame in which it ended and goes here, before new
    // events can reuse its finger id.
    std::erase_if(s.touches, [&](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (auto& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    s.frame.clear();
    // The swap empties the queue before the events are handled, so anything injected later waits
    // for the next frame.
    s.frame.swap(s.queue);
    for (const auto& e : s.frame) {
        using T = PointerInputEvent::Type;
        switch (e.type) {
        case T::Move: s.mouse = e.position; break;
        case T::Down:
            s.mouse = e.position;
            // Down and up are recorded separately from held: a press and release in one frame
            // leave held false but both flags true.
            if (ValidButton(e.button)) { s.held[e.button] = true; s.down[e.button] = true; }
            break;
        case T::Up:
            s.mouse = e.position;
            if (ValidButton(e.button)) { s.held[e.button] = false; s.up[e.button] = true; }
            break;
        case T::Scroll: s.mouse = e.position; s.scroll = s.scroll + e.scroll; break;
        case T::TouchDown: {
            auto it = std::find_if(s.touches.begin(), s.touches.end(), [&](const Touch& t) { return t.fingerId == e.button; });
            // A second touch-down for a finger still in the list restarts that touch instead of
            // adding a duplicate.
            if (it == s.touches.end()) s.touches.push_back({e.button, e.position, {}, TouchPhase::Began});
            else { it->phase = TouchPhase::Began; it->position = e.position; }
            break;
        }
        case T::TouchMove:
            for (auto& t : s.touches)
                if (t.fingerId == e.button) {
                    // Moves within a frame add up: from 10 to 14 and then to 20 gives a delta of
                    // 10.
                    t.deltaPosition = t.deltaPosition + (e.position - t.position);
                    t.position = e.position;
                    // A touch that began in this frame keeps Began, so readers do not miss its
                    // start.
                    if (t.phase != TouchPhase::Began) t.phase = TouchPhase::Moved;
                }
            break;
        case T::TouchUp:
            for (auto& t : s.touches)
                if (t.fingerId == e.button) { t.position = e.position; t.phase = TouchPhase::Ended; }
            break;
        }
    }
}

const std::vector<PointerInputEvent>& Input::frameEvents() noexcept { return S().frame; }

void Input::Reset() { S() = State{}; }

} // namespace tb
