/*
 * Drives components through Awake, OnEnable and Start, their per-frame calls, then OnDisable and
 * OnDestroy. ComponentBecameActive queues a newcomer, RunStarts starts it and enters it in the
 * update lists, and the RunList passes walk those. Callbacks may enable, disable or destroy
 * objects while these loops run, so the code works on batches, holds handles across calls and
 * checks the flags again afterwards. Destruction is queued and carried out by ProcessDestroyed.
 */
#include "engine/core/Scene.h"

#include "engine/log/Log.h"

#include <algorithm>
#include <stdexcept>

namespace tb {
namespace {
Scene* g_current = nullptr;

// A throwing component must not stop the frame for the others.
template <class F> void Guarded(Component& c, const char* what, F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        Log::Failure(std::string(what) + " of " + c.GetType().name() + " on " +
                         (c.node() ? c.node()->name() : std::string("?")),
                     e);
    }
}
} // namespace

Scene& Scene::Current() {
    if (g_current == nullptr) throw std::logic_error("no scene: create a tb::Engine (or tb::Scene) first");
    return *g_current;
}

Scene* Scene::TryCurrent() noexcept { return g_current; }

// Scenes nest: the newest becomes current and remembers the one it covers.
Scene::Scene() : previous_(g_current) { g_current = this; }

// Clear comes first so that OnDestroy callbacks of the current scene can still reach it through
// Current.
Scene::~Scene() {
    Clear();
    if (g_current == this) g_current = previous_;
}

void Scene::AddRoot(std::unique_ptr<Node> node) { roots_.push_back(std::move(node)); }

// Hands ownership to the caller; the erase then removes only an empty entry and keeps the order of
// the other roots.
std::unique_ptr<Node> Scene::TakeRoot(Node* node) {
    auto it = std::ranges::find_if(roots_, [node](const auto& n) { return n.get() == node; });
    if (it == roots_.end()) throw std::logic_error("node is not a root of this scene");
    auto owned = std::move(*it);
    roots_.erase(it);
    return owned;
}

// Empty path parts are dropped, so "/a//b/" means the same as "a/b". The first part may match at
// any depth, not only at a root.
Node* Scene::FindActive(std::string_view path) const {
    std::vector<std::string_view> parts;
    for (std::string_view rest = path; !rest.empty();) {
        auto slash = rest.find('/');
        if (auto part = rest.substr(0, slash); !part.empty()) parts.push_back(part);
        if (slash == std::string_view::npos) break;
        rest.remove_prefix(slash + 1);
    }
    if (parts.empty()) return nullptr;
    // Depth-first over the scene; at each node named like the first part, try the rest below it.
    std::vector<Node*> stack;
    // Pushed in reverse so that the first root is popped first, which gives scene order.
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(it->get());
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        // Skipping an inactive node skips its subtree too, since nothing below it can be active in
        // the hierarchy.
        if (!n->activeInHierarchy() || n->isDestroyQueued()) continue;
        if (n->name() == parts[0]) {
            Node* cur = n;
            for (std::size_t i = 1; i < parts.size() && cur != nullptr; ++i) {
                Node* next = nullptr;
                for (int c = 0; c < cur->childCount(); ++c) {
                    Node* child = cur->GetChild(c);
                    if (child->name() == parts[i] && child->activeInHierarchy() && !child->isDestroyQueued()) {
                        next = child;
                        break;
                    }
                }
                cur = next;
            }
            // A failed match does not end the search: for "a/b", an "a" without a child "b" leads
            // on to the nodes after it.
            if (cur != nullptr) return cur;
        }
        for (int c = n->childCount() - 1; c >= 0; --c) stack.push_back(n->GetChild(c));
    }
    return nullptr;
}

void Scene::LoadEmpty() {
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it)
        if (!(*it)->survivesSceneLoad()) Node::Destroy(it->get());
}

// ---- lifecycle ---------------------------------------------------------------------------

void Scene::ComponentBecameActive(Component& c) {
    // Awake and OnEnable may destroy the component, so this handle is tested before c is touched
    // again.
    Handle<Component> alive(&c);
    if (!c.awoken_) {
        // Set before the call, so Awake runs once even if it throws or leads back into this
        // method.
        c.awoken_ = true;
        Guarded(c, "Awake", [&] { c.Awake(); });
        if (!alive || c.destroyQueued_) return;
    }
    // Awake may have disabled the component, or enabled it through a nested call that already made
    // it live.
    if (!c.enabled_ || c.live_ || c.node_ == nullptr || !c.node_->activeInHierarchy()) return;
    c.live_ = true;
    Guarded(c, "OnEnable", [&] { c.OnEnable(); });
    if (!alive || !c.live_) return;
    if (!c.started_) {
        // A component switched off and on before RunStarts still has its queue entry; the flag
        // prevents a second one.
        if (!c.startQueued_) {
            c.startQueued_ = true;
            startQueue_.emplace_back(&c);
        }
    } else {
        EnterLists(c);
    }
}

void Scene::ComponentBecameInactive(Component& c, bool stopRoutines) {
    // Done before the live check, so routines stop even for a component that is not live.
    if (stopRoutines) routines_.StopAll(c);
    if (!c.live_) return;
    c.live_ = false;
    LeaveLists(c);
    Guarded(c, "OnDisable", [&] { c.OnDisable(); });
}

void Scene::EnterLists(Component& c) {
    const ComponentType& type = c.GetType();
    const bool wants[3] = {type.hasUpdate(), type.hasLateUpdate(), type.hasFixedUpdate()};
    for (int l = 0; l < 3; ++l) {
        if (!wants[l] || c.listIndex_[l] >= 0) continue;
        // The place the component will have once arrivals are appended: with 10 in the list and 2
        // waiting, 12. LeaveLists reverses this, so 12 - 10 finds arrival 2.
        c.listIndex_[l] = int(lists_[l].size() + arrivals_[l].size());
        (iterating_[l] > 0 ? arrivals_[l] : lists_[l]).push_back(&c);
    }
}

// Nulls places instead of erasing them, so other components' indexes and a running pass stay
// valid.
void Scene::LeaveLists(Component& c) {
    for (int l = 0; l < 3; ++l) {
        int index = c.listIndex_[l];
        if (index < 0) continue;
        const auto at = std::size_t(index);
        if (at < lists_[l].size()) lists_[l][at] = nullptr;
        else arrivals_[l][at - lists_[l].size()] = nullptr;
        c.listIndex_[l] = -1;
        ++holes_[l];
        if (iterating_[l] == 0) Compact(List(l));
    }
}

// Must not run during a pass, which reads the list by position. With 100 places, 24 holes are left
// alone (96 < 100) and 25 are squeezed out.
void Scene::Compact(List list) {
    auto& v = lists_[list];
    // Passes skip empty places, so squeezing them out can wait until a good share is empty.
    if (holes_[list] == 0 || holes_[list] * 4 < v.size()) return;
    std::size_t out = 0;
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i] == nullptr) continue;
        v[i]->listIndex_[list] = int(out);
        v[out++] = v[i];
    }
    v.resize(out);
    holes_[list] = 0;
}

void Scene::RunStarts() {
    while (!startQueue_.empty()) {
        // A Start that activates more components queues them in the emptied member, and the outer
        // loop takes them within this same call.
        auto batch = std::move(startQueue_);
        startQueue_.clear();
        for (auto& handle : batch) {
            Component* c = handle.get();
            if (c == nullptr) continue;
            // Cleared even when Start is skipped below, so that a later activation can queue the
            // component again.
            c->startQueued_ = false;
            if (c->started_ || !c->live_ || c->destroyQueued_) continue;
            // Set first, so a Start that throws is not repeated.
            c->started_ = true;
            Guarded(*c, "Start", [&] { c->Start(); });
            if (handle && c->live_) EnterLists(*c);
        }
    }
}

template <Scene::List L> [[gnu::always_inline]] inline void Scene::Call(Component& c) {
    // Indexed by List, so the order must follow that enum.
    static constexpr const char* names[] = {"Update", "LateUpdate", "FixedUpdate"};
    try {
        if constexpr (L == UpdateList) c.Update();
        else if constexpr (L == LateList) c.LateUpdate();
        else c.FixedUpdate();
    } catch (const std::exception& e) {
        Log::Failure(std::string(names[L]) + " of " + c.GetType().name(), e);
    }
}

template <Scene::List L> void Scene::RunList() {
    ++iterating_[L];
    // The list's storage stays put during the walk: new arrivals queue aside.
    Component* const* data = lists_[L].data();
    const std::size_t size = lists_[L].size();
    for (std::size_t i = 0; i < size; ++i)
        if (Component* c = data[i]) Call<L>(*c);
    // Components that went live during the pass run in it too, then join the list.
    auto& arrivals = arrivals_[L];
    // The size is read again each turn, because a call may bring further arrivals.
    for (std::size_t i = 0; i < arrivals.size(); ++i)
        if (Component* c = arrivals[i]) Call<L>(*c);
    --iterating_[L];
    if (iterating_[L] == 0) {
        // Appended whole, null places included, so the indexes given out by EnterLists hold.
        lists_[L].insert(lists_[L].end(), arrivals.begin(), arrivals.end());
        arrivals.clear();
        Compact(L);
    }
}

void Scene::RunFixedUpdate() { RunList<FixedList>(); }
void Scene::RunUpdate() { RunList<UpdateList>(); }
void Scene::RunLateUpdate() { RunList<LateList>(); }

// ---- destruction -------------------------------------------------------------------------

void Scene::QueueDestroy(Object& object) { destroyQueue_.emplace_back(&object); }

void Scene::ProcessDestroyed() {
    // OnDestroy may destroy more; keep going until nothing is left.
    while (!destroyQueue_.empty()) {
        auto batch = std::move(destroyQueue_);
        destroyQueue_.clear();
        // Handles cover repeats and nesting: if a parent and then its child are queued, the child
        // dies with the parent and reads null here.
        for (auto& handle : batch) {
            Object* object = handle.get();
            if (object == nullptr) continue;
            if (auto* node = dynamic_cast<Node*>(object)) DestroyNodeNow(*node);
            else if (auto* c = dynamic_cast<Component*>(object)) DestroyComponentNow(*c);
        }
    }
}

// Parent before children. Indexing instead of iterators copes with an OnDestroy that adds
// components or children. A component that never ran Awake gets no OnDestroy.
void Scene::CallOnDestroy(Node& node) {
    for (std::size_t i = 0; i < node.components_.size(); ++i) {
        Component& c = *node.components_[i];
        routines_.StopAll(c);
        if (c.awoken_) Guarded(c, "OnDestroy", [&] { c.OnDestroy(); });
    }
    for (std::size_t i = 0; i < node.children_.size(); ++i) CallOnDestroy(*node.children_[i]);
}

// The order is deactivation, OnDestroy, then release. Callbacks may destroy the node themselves,
// so alive is tested after each stage.
void Scene::DestroyNodeNow(Node& node) {
    Handle<Node> alive(&node);
    node.destroyQueued_ = true;
    // Disable the subtree as a deactivation would, then tell every component.
    if (node.activeInHierarchy()) {
        node.activeSelf_ = false;
        node.UpdateActiveInHierarchy(false);
        if (!alive) return;
    }
    CallOnDestroy(node);
    if (!alive) return;
    // Searched from the back: destroying many nodes last-first (Clear) stays linear.
    auto& owners = node.parent_ != nullptr ? node.parent_->children_ : roots_;
    auto it = std::find_if(owners.rbegin(), owners.rend(), [&](const auto& n) { return n.get() == &node; });
    if (it == owners.rend()) return;
    // Ownership leaves the vector before the erase, so the node's destructor runs once the list is
    // consistent again.
    std::unique_ptr<Node> owned = std::move(*it);
    owners.erase(std::next(it).base());
    owned.reset();
}

// OnDisable comes before OnDestroy, and the entry in the node is erased last, found by address
// because callbacks may have moved it.
void Scene::DestroyComponentNow(Component& c) {
    Handle<Component> alive(&c);
    c.destroyQueued_ = true;
    ComponentBecameInactive(c, true);
    if (!alive) return;
    if (c.awoken_) Guarded(c, "OnDestroy", [&] { c.OnDestroy(); });
    if (!alive || c.node_ == nullptr) return;
    auto& comps = c.node_->components_;
    auto it = std::ranges::find_if(comps, [&](const auto& p) { return p.get() == &c; });
    if (it != comps.end()) comps.erase(it);
}

// Collects handles first and calls afterwards, so callbacks may change the tree. Components
// destroyed meanwhile are skipped, and ones that go live meanwhile are not called.
template <class F> void Scene::ForEachLiveComponent(F&& f) {
    std::vector<Handle<Component>> live;
    std::vector<Node*> stack;
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(it->get());
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        if (!n->activeInHierarchy()) continue;
        for (const auto& c : n->components_)
            if (c->live_) live.emplace_back(c.get());
        for (int i = n->childCount() - 1; i >= 0; --i) stack.push_back(n->GetChild(i));
    }
    for (auto& h : live)
        if (Component* c = h.get()) f(*c);
}

void Scene::BroadcastPause(bool paused) {
    ForEachLiveComponent([&](Component& c) { Guarded(c, "OnApplicationPause", [&] { c.OnApplicationPause(paused); }); });
}
void Scene::BroadcastFocus(bool focused) {
    ForEachLiveComponent([&](Component& c) { Guarded(c, "OnApplicationFocus", [&] { c.OnApplicationFocus(focused); }); });
}
void Scene::BroadcastQuit() {
    ForEachLiveComponent([&](Component& c) { Guarded(c, "OnApplicationQuit", [&] { c.OnApplicationQuit(); }); });
}

// Runs the destroy queue at once, callbacks included, then drops leftover roots and pending
// Starts.
void Scene::Clear() {
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) Node::Destroy(it->get());
    ProcessDestroyed();
    roots_.clear();
    startQueue_.clear();
}

} // namespace tb
