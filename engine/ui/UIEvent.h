#pragma once
// Events of interface components (a button's click, a slider's value). A
// listener is either persistent, configured in a template as a target object,
// a method name and a text argument, or added at run time as a function. The
// two kinds are counted apart: scripts ask whether a scene already wired an
// event before they add their own.

#include "engine/core/Object.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tb {

struct PersistentCall {
    Handle<Object> target; // a node (message to its components) or a component
    std::string method;
    std::string argument;
};

namespace detail {
// Runs one persistent call; a missing target or method is a warning.
void InvokePersistent(const PersistentCall& call);
} // namespace detail

template <class... Args> class UIEvent {
public:
    using Listener = std::function<void(Args...)>;

    int AddListener(Listener fn) {
        const int id = ++nextId_;
        Writable().push_back({id, std::move(fn)});
        return id;
    }
    void RemoveListener(int id) {
        auto& list = Writable();
        for (auto it = list.begin(); it != list.end(); ++it)
            if (it->id == id) {
                list.erase(it);
                return;
            }
    }
    // Removes the run-time listeners only; the template's stay.
    void RemoveAllListeners() { Writable().clear(); }

    [[nodiscard]] int GetPersistentEventCount() const noexcept { return static_cast<int>(persistent.size()); }
    [[nodiscard]] int GetRuntimeEventCount() const noexcept { return static_cast<int>(runtime_->size()); }

    // Persistent listeners first, then run-time ones in the order they were
    // added. Listeners added or removed while it runs take effect next time.
    void Invoke(Args... args) {
        // A listener may change the lists or even destroy this event's owner: the walk holds
        // the run-time list it started with (a change while it is held writes a new one).
        const std::shared_ptr<std::vector<Entry>> list = runtime_;
        if (!persistent.empty()) {
            const std::vector<PersistentCall> calls = persistent;
            for (const PersistentCall& call : calls) detail::InvokePersistent(call);
        }
        for (const Entry& e : *list)
            if (e.fn) e.fn(args...);
    }

    std::vector<PersistentCall> persistent;

private:
    struct Entry {
        int id;
        Listener fn;
    };
    // The run-time list to change: a copy while an Invoke walks the current one.
    std::vector<Entry>& Writable() {
        if (runtime_.use_count() > 1) runtime_ = std::make_shared<std::vector<Entry>>(*runtime_);
        return *runtime_;
    }
    std::shared_ptr<std::vector<Entry>> runtime_ = std::make_shared<std::vector<Entry>>();
    int nextId_ = 0;
};

} // namespace tb
