#pragma once
// Headless input scripts: one event per line, "FRAME click PATH",
// "FRAME down X Y", "FRAME move X Y", "FRAME up X Y" (screen pixels), and
// "FRAME scroll X Y DX DY". Blank lines and lines starting with '#' are
// skipped. Events of frame F are injected in the input step of the frame
// whose frame count is F (frame 0 or earlier: the first frame stepped).

#include "engine/core/Math.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tb {

class Engine;
class Node;

struct InputScriptEvent {
    enum class Kind { Click, Down, Move, Up, Scroll } kind = Kind::Click;
    long long frame = 0;
    std::string path;  // for Click
    Vector2 position;  // for the others
    Vector2 scroll;
    int line = 0;
};

class InputScript {
public:
    // Parses a script text; on a malformed line returns nothing and sets
    // `error` to "line N: ..." (no event of a bad script is ever injected).
    [[nodiscard]] static std::optional<InputScript> Parse(std::string_view text, std::string* error = nullptr);
    [[nodiscard]] static std::optional<InputScript> Load(const std::string& path, std::string* error = nullptr);

    // Injects every not yet injected event whose frame is at most `frame`.
    void Step(long long frame);
    // Where a click on a path that names no active node lands instead (the immediate-mode
    // interface's buttons); null: nowhere. Returns screen pixels.
    using ClickResolver = std::function<std::optional<Vector2>(std::string_view path)>;
    static void SetClickResolver(ClickResolver resolver);

    // Adds an input hook to the engine that steps this script every frame
    // (before the event system reads the input). The script must outlive the engine's frames.
    void Attach(Engine& engine);

    [[nodiscard]] const std::vector<InputScriptEvent>& events() const noexcept { return events_; }
    [[nodiscard]] std::size_t injected() const noexcept { return next_; }
    [[nodiscard]] bool finished() const noexcept { return next_ >= events_.size(); }

private:
    std::vector<InputScriptEvent> events_; // in frame order (stable)
    std::size_t next_ = 0;
};

// Loads an `--input` file for the runtime: null, with `error` set, when it is unreadable or malformed.
[[nodiscard]] std::unique_ptr<InputScript> LoadInputScript(const std::string& path, std::string* error = nullptr);

// Where a click on the node lands: the centre of its rectangle (or its position) in screen pixels.
[[nodiscard]] Vector2 ScreenCenterOf(const Node& node);

} // namespace tb
