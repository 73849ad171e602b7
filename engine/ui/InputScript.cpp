/*
 * Plays back pointer input from a text script. Parse turns each line into an event and sorts the
 * events by frame; Attach hooks Step into the engine's input phase, and Step feeds the events that
 * are due into Input's queue. Clicks name a node and are turned into a screen point only when they
 * fire, through the current scene or else the shared click resolver. Parsing is all or nothing:
 * the first bad line gives an error with its line number and no script.
 */
#include "engine/ui/InputScript.h"

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "engine/loop/Engine.h"
#include "engine/ui/Input.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace tb {

namespace {

// The parts are views into `line`, not copies. They are valid only as long as its text, and the
// click branch of Parse relies on this to find a part's offset.
std::vector<std::string_view> Split(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

bool ParseFloat(std::string_view s, float& out) {
    double v = 0;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text must be a number, so "12px" fails. from_chars also accepts "inf" and "nan",
    // which the last test turns away.
    if (ec != std::errc() || ptr != s.data() + s.size() || !std::isfinite(v)) return false;
    out = static_cast<float>(v);
    return true;
}

} // namespace

std::optional<InputScript> InputScript::Parse(std::string_view text, std::string* error) {
    InputScript script;
    int lineNo = 0;
    std::size_t pos = 0;
    const auto fail = [&](const std::string& why) -> std::optional<InputScript> {
        if (error) *error = "line " + std::to_string(lineNo) + ": " + why;
        return std::nullopt;
    };
    while (pos <= text.size()) {
        // The last line may lack a newline: find then returns npos, and the minimum makes the end
        // of the text its end.
        const std::size_t end = std::min(text.find('\n', pos), text.size());
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        // Files with CRLF line ends leave a carriage return that would otherwise stick to the last
        // number or path.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const auto parts = Split(line);
        if (parts.empty() || parts[0].front() == '#') {
            if (end == text.size()) break;
            continue;
        }
        InputScriptEvent e;
        e.line = lineNo;
        auto [ptr, ec] = std::from_chars(parts[0].data(), parts[0].data() + parts[0].size(), e.frame);
        if (ec != std::errc() || ptr != parts[0].data() + parts[0].size())
            return fail("frame number expected, got '" + std::string(parts[0]) + "'");
        if (parts.size() < 2) return fail("event expected after the frame number");
        const std::string_view kind = parts[1];
        if (kind == "click") {
            if (parts.size() < 3) return fail("click needs a node path");
            e.kind = InputScriptEvent::Kind::Click;
            // A path may contain spaces: the rest of the line after "click".
            const std::size_t at = static_cast<std::size_t>(parts[2].data() - line.data());
            // For "30 click Menu/Play Button" the third part starts at offset 9, so the path is
            // "Menu/Play Button", inner space included.
            std::string_view rest = line.substr(at);
            while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.remove_suffix(1);
            e.path = std::string(rest);
        } else if (kind == "down" || kind == "move" || kind == "up") {
            // An exact count, so extra words on the line are an error and not silently dropped.
            if (parts.size() != 4) return fail(std::string(kind) + " needs X and Y");
            if (!ParseFloat(parts[2], e.position.x) || !ParseFloat(parts[3], e.position.y))
                return fail("X and Y must be numbers");
            e.kind = kind == "down" ? InputScriptEvent::Kind::Down
                     : kind == "move" ? InputScriptEvent::Kind::Move
                                      : InputScriptEvent::Kind::Up;
        } else if (kind == "scroll") {
            if (parts.size() != 6) return fail("scroll needs X Y DX DY");
            if (!ParseFloat(parts[2], e.position.x) || !ParseFloat(parts[3], e.position.y) ||
                !ParseFloat(parts[4], e.scroll.x) || !ParseFloat(parts[5], e.scroll.y))
                return fail("X Y DX DY must be numbers");
            e.kind = InputScriptEvent::Kind::Scroll;
        } else {
            return fail("unknown event '" + std::string(kind) + "' (click, down, move, up, scroll)");
        }
        script.events_.push_back(std::move(e));
        if (end == text.size()) break;
    }
    // Step needs ascending frames, though the file may list them in any order. The sort is stable
    // so that events of one frame keep their file order, such as a down before its up.
    std::stable_sort(script.events_.begin(), script.events_.end(),
                     [](const InputScriptEvent& a, const InputScriptEvent& b) { return a.frame < b.frame; });
    return script;
}

std::optional<InputScript> InputScript::Load(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot read input script '" + path + "'";
        return std::nullopt;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    // Parse knows only the line number, so its message is collected here and the file's path put
    // in front.
    std::string inner;
    auto script = Parse(ss.str(), &inner);
    if (!script && error) *error = "input script '" + path + "' " + inner;
    return script;
}

std::unique_ptr<InputScript> LoadInputScript(const std::string& path, std::string* error) {
    auto script = InputScript::Load(path, error);
    if (!script) return nullptr;
    // Attach captures the script's address, and on the heap that address stays the same when the
    // owning pointer is moved.
    return std::make_unique<InputScript>(std::move(*script));
}

Vector2 ScreenCenterOf(const Node& node) {
    if (const auto* rt = dynamic_cast<const RectTransform*>(&node.transform())) {
        // The rectangle's centre is taken through the matrix because the transform's position need
        // not be the middle of the rectangle.
        const Vector3 c = rt->localToWorldMatrix().MultiplyPoint(
            {rt->rect().center().x, rt->rect().center().y, 0});
        return WorldToScreenPoint(c);
    }
    return WorldToScreenPoint(node.transform().position());
}

namespace {
InputScript::ClickResolver& Resolver() {
    static InputScript::ClickResolver resolver;
    return resolver;
}
} // namespace

void InputScript::SetClickResolver(ClickResolver resolver) { Resolver() = std::move(resolver); }

// next_ only moves forward, so an event fires once. Comparing with <= also catches up after
// skipped frames: a step at frame 12 still plays events set for 10 and 11.
void InputScript::Step(long long frame) {
    while (next_ < events_.size() && events_[next_].frame <= frame) {
        const InputScriptEvent& e = events_[next_++];
        switch (e.kind) {
        case InputScriptEvent::Kind::Click: {
            // The path is looked up when the click fires, so it can name a node that did not exist
            // when the script was loaded.
            Scene* scene = Scene::TryCurrent();
            Node* target = scene != nullptr ? scene->FindActive(e.path) : nullptr;
            std::optional<Vector2> at;
            if (target != nullptr) at = ScreenCenterOf(*target);
            else if (Resolver()) at = Resolver()(e.path);
            if (!at) break; // nothing by that path: nothing happens
            const Vector2 p = *at;
            // All three events go into the queue together at one point, so the next BeginFrame
            // sees a complete click.
            Input::InjectMove(p);
            Input::InjectDown(p);
            Input::InjectUp(p);
            break;
        }
        case InputScriptEvent::Kind::Down: Input::InjectDown(e.position); break;
        case InputScriptEvent::Kind::Move: Input::InjectMove(e.position); break;
        case InputScriptEvent::Kind::Up: Input::InjectUp(e.position); break;
        case InputScriptEvent::Kind::Scroll: Input::InjectScroll(e.position, e.scroll); break;
        }
    }
}

void InputScript::Attach(Engine& engine) {
    // The hook holds a bare pointer to this script, which must stay alive and in place for as long
    // as the engine may call it.
    engine.AddFrameHook(FramePhase::Input, [this] { Step(Time::frameCount()); }, -100);
}

} // namespace tb
