#pragma once
// Global pointer input: the mouse (primary, secondary, middle buttons) and
// touches, as the game reads them during a frame. Headless runs and tests
// inject events; they take effect at the next frame's input step, in order,
// so a press and a release queued for one frame make one click in that frame.

#include "engine/core/Math.h"

#include <vector>

namespace tb {

enum class TouchPhase : int { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

// One injected event. Mouse events carry a button; touch events a finger id.
struct PointerInputEvent {
    enum class Type : int { Move, Down, Up, Scroll, TouchDown, TouchMove, TouchUp } type = Type::Move;
    Vector2 position;
    int button = 0;  // mouse button, or finger id for touch events
    Vector2 scroll;  // for Scroll
};

class Input {
public:
    [[nodiscard]] static Vector2 mousePosition() noexcept;
    [[nodiscard]] static bool GetMouseButton(int button) noexcept;
    [[nodiscard]] static bool GetMouseButtonDown(int button) noexcept;
    [[nodiscard]] static bool GetMouseButtonUp(int button) noexcept;
    [[nodiscard]] static Vector2 mouseScrollDelta() noexcept;
    [[nodiscard]] static int touchCount() noexcept;
    [[nodiscard]] static Touch GetTouch(int index);
    [[nodiscard]] static bool multiTouchEnabled() noexcept;
    static void SetMultiTouchEnabled(bool v) noexcept;

    static void Inject(const PointerInputEvent& e);
    static void InjectMove(Vector2 p) { Inject({PointerInputEvent::Type::Move, p, 0, {}}); }
    static void InjectDown(Vector2 p, int button = 0) { Inject({PointerInputEvent::Type::Down, p, button, {}}); }
    static void InjectUp(Vector2 p, int button = 0) { Inject({PointerInputEvent::Type::Up, p, button, {}}); }
    static void InjectScroll(Vector2 p, Vector2 delta) { Inject({PointerInputEvent::Type::Scroll, p, 0, delta}); }
    static void InjectTouchDown(int finger, Vector2 p) { Inject({PointerInputEvent::Type::TouchDown, p, finger, {}}); }
    static void InjectTouchMove(int finger, Vector2 p) { Inject({PointerInputEvent::Type::TouchMove, p, finger, {}}); }
    static void InjectTouchUp(int finger, Vector2 p) { Inject({PointerInputEvent::Type::TouchUp, p, finger, {}}); }

    // The frame's input step: applies the queued events to the state above
    // and hands them, in order, to the event system.
    static void BeginFrame();
    [[nodiscard]] static const std::vector<PointerInputEvent>& frameEvents() noexcept;
    // Forgets all state and queued events (tests).
    static void Reset();
};

} // namespace tb
