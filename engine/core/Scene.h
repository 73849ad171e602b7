#pragma once
// The scene: the root nodes, the lists of components that receive per-frame calls, the
// components waiting for Start, the objects waiting for destruction, and the routines.
#include "engine/core/Node.h"
#include "engine/routine/RoutineScheduler.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace tb {

class Scene {
public:
    // The scene new nodes go into; throws std::logic_error when there is none.
    [[nodiscard]] static Scene& Current();
    [[nodiscard]] static Scene* TryCurrent() noexcept;

    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    [[nodiscard]] const std::vector<std::unique_ptr<Node>>& roots() const noexcept { return roots_; }
    // First active node, in scene order, that matches a name path ("a/b": b under a).
    [[nodiscard]] Node* FindActive(std::string_view path) const;

    // Destroys, at the end of the frame, every root not marked to survive a scene load.
    void LoadEmpty();

    // Frame steps, called by the engine loop in this order.
    void RunStarts();
    void RunFixedUpdate();
    void RunUpdate();
    void RunLateUpdate();
    void ProcessDestroyed();

    void BroadcastPause(bool paused);
    void BroadcastFocus(bool focused);
    void BroadcastQuit();
    // Destroys everything now (shutdown).
    void Clear();

    [[nodiscard]] RoutineScheduler& routines() noexcept { return routines_; }
    [[nodiscard]] std::size_t updateCount() const noexcept { return lists_[0].size() + arrivals_[0].size() - holes_[0]; }

private:
    friend class Node;
    friend class Component;
    enum List { UpdateList = 0, LateList = 1, FixedList = 2 };

    void AddRoot(std::unique_ptr<Node> node);
    std::unique_ptr<Node> TakeRoot(Node* node);
    void ComponentBecameActive(Component& c);
    void ComponentBecameInactive(Component& c, bool stopRoutines);
    void EnterLists(Component& c);
    void LeaveLists(Component& c);
    template <List L> void RunList();
    template <List L> static void Call(Component& c);
    void Compact(List list);
    void QueueDestroy(Object& object);
    void DestroyNodeNow(Node& node);
    void DestroyComponentNow(Component& c);
    void CallOnDestroy(Node& node);
    template <class F> void ForEachLiveComponent(F&& f);

    std::vector<std::unique_ptr<Node>> roots_;
    std::vector<Component*> lists_[3];
    // Components that go live while their list is being walked wait here (with the index
    // they will have), so the walk never sees its storage move.
    std::vector<Component*> arrivals_[3];
    std::size_t holes_[3] = {0, 0, 0};
    int iterating_[3] = {0, 0, 0};
    std::vector<Handle<Component>> startQueue_;
    std::vector<Handle<Object>> destroyQueue_;
    RoutineScheduler routines_;
    Scene* previous_ = nullptr;
};

} // namespace tb
