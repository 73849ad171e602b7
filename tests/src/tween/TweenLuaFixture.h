/*
 * Gives a test a ticking engine, a canvas and a Lua state, and collects what is logged at Error
 * level or above. SetUp registers the types before it creates the state; scripts then start tweens
 * through Run, and Step ticks the engine to move them. Logged errors do not fail a test by
 * themselves, so tests check the errors list.
 */
#pragma once
// Real Lua over a real engine stepped 0.125 s per frame (eight frames a second, so
// tween positions come out exact), with an overlay canvas and a log capture.

#include "tests/engine/ui/UiFixture.h"

#include "engine/log/Log.h"
#include "src/lua/Bind.h"

#include <memory>
#include <string>
#include <vector>

namespace tb {
void RegisterUiTypes();
void RegisterUiTextTypes();
void RegisterTweenTypes();
} // namespace tb

namespace tb::test {

inline EngineOptions EighthSecond() {
    EngineOptions o;
    o.fixedFrameTime = 0.125;
    return o;
}

class TweenLua : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterUiTypes();
        RegisterUiTextTypes();
        RegisterTweenTypes();
        // The listener captures this, so TearDown must remove it before the fixture goes away.
        logId = Log::AddListener([this](const std::string& text, const std::string& stack, LogLevel level) {
            if (level >= LogLevel::Error) errors.push_back(text + (stack.empty() ? "" : "\n" + stack));
        });
        lua = std::make_unique<lua::State>();
        canvas = Node::Create("Canvas");
        canvas->ReplaceTransform<RectTransform>();
        canvas->AddComponent<Canvas>();
    }
    void TearDown() override {
        // The state goes first, while the engine and the log listener are still there for anything
        // its closing sets off.
        lua.reset();
        Log::RemoveListener(logId);
    }
    void Run(const std::string& code) {
        try {
            lua->DoString(code, "test");
        } catch (const LuaException& e) {
            ADD_FAILURE() << e.Message() << "\n" << e.Traceback();
        }
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Tick();
    }
    Node* MakeRect(const std::string& name, Node* parent, Vector2 size) {
        Node* n = Node::Create(name, parent ? parent : canvas);
        n->ReplaceTransform<RectTransform>().SetSizeDelta(size);
        return n;
    }

    Engine engine{EighthSecond()};
    std::unique_ptr<lua::State> lua;
    Node* canvas = nullptr;
    std::vector<std::string> errors;
    int logId = 0;
};

} // namespace tb::test
