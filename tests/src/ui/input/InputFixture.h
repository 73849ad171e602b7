/*
 * Gives the input tests a canvas, an event system and a record of each log line with its level.
 * Press leaves the pointer down, so a test can let frames pass before Release; both run one frame
 * so that the injected input is handled before they return.
 */
#pragma once
// The interface fixture with a log capture and a held press.
#include "tests/engine/ui/UiFixture.h"

#include "engine/log/Log.h"

#include <algorithm>
#include <string>
#include <vector>

namespace tb::test {

class InputTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        canvas = MakeCanvas();
        MakeEventSystem();
        listener = Log::AddListener([this](const std::string& text, const std::string&, LogLevel level) {
            logged.push_back({text, level});
        });
    }
    void TearDown() override {
        // The listener writes into this fixture, so it is removed before the rest is torn down.
        Log::RemoveListener(listener);
        UiTest::TearDown();
    }
    [[nodiscard]] bool Logged(const std::string& text, LogLevel level) const {
        return std::any_of(logged.begin(), logged.end(),
                           [&](const auto& l) { return l.first == text && l.second == level; });
    }
    void Press(Vector2 p) {
        Input::InjectMove(p);
        Input::InjectDown(p);
        Step();
    }
    void Release(Vector2 p) {
        Input::InjectUp(p);
        Step();
    }
    Node* canvas = nullptr;
    std::vector<std::pair<std::string, LogLevel>> logged;
    int listener = 0;
};

} // namespace tb::test
