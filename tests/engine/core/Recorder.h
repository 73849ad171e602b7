/*
 * Turns engine callbacks into text, so that a test can check their order and number by comparing
 * strings. The callbacks go through Note into one process-wide journal, which outlives any single
 * engine; a test therefore clears it before the part it measures. onUpdate lets a test act from
 * inside an update pass.
 */
#pragma once
// A component that writes every call it receives into a shared journal, as "node.Call".
#include "engine/core/Node.h"
#include "engine/loop/Engine.h"

#include <functional>
#include <string>
#include <vector>

namespace tb::test {

inline std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

class Recorder : public Declared<Recorder> {
public:
    static constexpr const char* TypeName = "TestRecorder";
    // onUpdate is not declared, so it can't be reached by field name. Answer is declared so that
    // SendMessage can find it.
    static void Declare(TypeBuilder<Recorder>& t) {
        t.Field("speed", &Recorder::speed);
        t.Field("label", &Recorder::label);
        t.Field("target", &Recorder::target);
        t.Field("peer", &Recorder::peer);
        t.Field("offsets", &Recorder::offsets);
        t.Field("tint", &Recorder::tint);
        t.Method("Answer", &Recorder::Answer);
    }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override {
        // Noted before the callback, so the entry stays even if onUpdate throws.
        Note("Update");
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool p) override { Note(p ? "Pause" : "Resume"); }
    void Answer(const std::string& text) { Note("Answer:" + text); }

    void Note(const std::string& call) const { Journal().push_back((node() ? node()->name() : "?") + "." + call); }

    float speed = 1;
    std::string label;
    Handle<Node> target;
    Handle<Recorder> peer;
    std::vector<Vector3> offsets;
    Color tint = Color::white();
    std::function<void(Recorder&)> onUpdate;
};

// Only the entries that contain `filter`.
inline std::vector<std::string> JournalWith(const std::string& filter) {
    std::vector<std::string> out;
    // A plain substring match that keeps journal order: ".Update" leaves out LateUpdate and
    // FixedUpdate because of its dot.
    for (const auto& e : Journal())
        if (e.find(filter) != std::string::npos) out.push_back(e);
    return out;
}

inline EngineOptions Fixed(double dt) {
    EngineOptions o;
    o.fixedFrameTime = dt;
    return o;
}

} // namespace tb::test
