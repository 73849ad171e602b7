/*
 * Implements the node tree: creation, activation, reparenting, lookup, component handling,
 * destruction and deep copying. Each node is held by a unique_ptr in its parent's child list or in
 * the scene's root list, so moving a node means moving that pointer. The cached activeInHierarchy_
 * combines a node's own flag with its ancestors', and changes to it are reported to the scene
 * component by component. Slot 0 of the component list is the transform, which the cloning code
 * relies on. Deferred destruction sets a flag that lookups and messages respect until the scene
 * removes the object.
 */
#include "engine/core/Node.h"

#include "engine/core/Scene.h"
#include "engine/log/Log.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_map>

namespace tb {
namespace {

// Splits "a/b/c" into names, skipping empty segments.
std::vector<std::string_view> SplitPath(std::string_view path) {
    // The parts are views into the caller's text and must not outlive it. "/a//b/" gives "a" and
    // "b".
    std::vector<std::string_view> parts;
    while (!path.empty()) {
        auto slash = path.find('/');
        auto part = path.substr(0, slash);
        if (!part.empty()) parts.push_back(part);
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return parts;
}

} // namespace

// The transform goes in first, so it has slot 0, and it gets its node pointer before anything can
// reach it. No scene call is made here; Create does that once the node has an owner.
Node::Node(std::string name, Scene& scene) : name_(std::move(name)), scene_(&scene) {
    auto transform = std::make_unique<Transform>();
    transform->node_ = this;
    transform_ = transform.get();
    components_.push_back(std::move(transform));
}

Node::~Node() {
    // Children first, then components in reverse order of addition.
    children_.clear();
    while (!components_.empty()) components_.pop_back();
}

Node* Node::Create(std::string name, Node* parent) {
    // A child takes its parent's scene; only a root falls back on the current one.
    Scene& scene = parent ? *parent->scene_ : Scene::Current();
    std::unique_ptr<Node> node(new Node(std::move(name), scene));
    Node* raw = node.get();
    if (parent != nullptr) {
        raw->parent_ = parent;
        // The new node is active itself, so its hierarchy state is simply the parent's.
        raw->activeInHierarchy_ = parent->activeInHierarchy_;
        parent->children_.push_back(std::move(node));
    } else {
        scene.AddRoot(std::move(node));
    }
    // The transform is a component like the others: it is awake once the node is active.
    if (raw->activeInHierarchy_) scene.ComponentBecameActive(*raw->transform_);
    return raw;
}

void Node::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // Under an inactive parent the combined state stays false, so only the stored flag changes and
    // no component is notified.
    UpdateActiveInHierarchy(parent_ == nullptr || parent_->activeInHierarchy_);
}

void Node::UpdateActiveInHierarchy(bool parentActive) {
    bool now = parentActive && activeSelf_;
    if (now == activeInHierarchy_) return;
    // Stored before the calls below, so code they run sees the new state, and a nested SetActive
    // compares against it.
    activeInHierarchy_ = now;
    // Index loops: components and children may be added by the calls.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (c.destroyQueued_) continue;
        if (now) scene_->ComponentBecameActive(c);
        else scene_->ComponentBecameInactive(c, true);
        // The nested call has already brought the components and children to the newer state;
        // going on would report a stale one.
        if (activeInHierarchy_ != now) return; // a call flipped this node again
    }
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->UpdateActiveInHierarchy(activeInHierarchy_);
}

void Node::SetParent(Node* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // Both checks run before anything is changed, so a refused move leaves the tree as it was. A
    // cycle would cut the subtree off from its owner.
    if (parent == this || (parent != nullptr && parent->IsChildOf(*this)))
        throw std::invalid_argument("cannot parent node " + name_ + " under itself or its descendant");
    if (parent != nullptr && parent->scene_ != scene_)
        throw std::invalid_argument("cannot parent across scenes");

    Vector3 worldPos;
    Quaternion worldRot;
    Vector3 worldScale;
    // World values depend on the old parent and must be read before the node is detached.
    if (worldPositionStays) {
        worldPos = transform_->position();
        worldRot = transform_->rotation();
        worldScale = transform_->lossyScale();
    }

    // Holds ownership between the two lists; without it, erasing the list entry would destroy this
    // node.
    std::unique_ptr<Node> self;
    if (parent_ != nullptr) {
        auto& siblings = parent_->children_;
        auto it = std::ranges::find_if(siblings, [this](const auto& n) { return n.get() == this; });
        self = std::move(*it);
        siblings.erase(it);
    } else {
        self = scene_->TakeRoot(this);
    }
    parent_ = parent;
    if (parent != nullptr) parent->children_.push_back(std::move(self));
    else scene_->AddRoot(std::move(self));
    // Only a root can survive a scene load, so gaining a parent drops the mark, and returning to
    // the root later does not restore it.
    survivesLoad_ = survivesLoad_ && parent == nullptr;

    if (worldPositionStays) {
        transform_->SetPosition(worldPos);
        transform_->SetRotation(worldRot);
        Vector3 parentScale = parent ? parent->transform().lossyScale() : Vector3::one();
        // A world scale of 6 under a parent scale of 2 becomes a local 3. Where the parent scale
        // is about 0 no local value can restore it, so the world value is used as is.
        auto safeDiv = [](float a, float b) { return std::fabs(b) > 1e-12f ? a / b : a; };
        transform_->SetLocalScale(
            {safeDiv(worldScale.x, parentScale.x), safeDiv(worldScale.y, parentScale.y), safeDiv(worldScale.z, parentScale.z)});
    }
    // Comes last, so components that are switched on or off find the node in its final place.
    UpdateActiveInHierarchy(parent == nullptr || parent->activeInHierarchy_);
}

Node* Node::GetChild(int index) const {
    if (index < 0 || index >= int(children_.size()))
        throw std::out_of_range("child index " + std::to_string(index) + " out of range for " + name_);
    return children_[std::size_t(index)].get();
}

int Node::GetSiblingIndex() const {
    if (parent_ == nullptr) {
        const auto& roots = scene_->roots();
        auto it = std::ranges::find_if(roots, [this](const auto& n) { return n.get() == this; });
        return int(it - roots.begin());
    }
    auto& siblings = parent_->children_;
    auto it = std::ranges::find_if(siblings, [this](const auto& n) { return n.get() == this; });
    return int(it - siblings.begin());
}

void Node::SetSiblingIndex(int index) {
    auto& siblings = parent_ ? parent_->children_ : scene_->roots_;
    auto it = std::ranges::find_if(siblings, [this](const auto& n) { return n.get() == this; });
    auto self = std::move(*it);
    siblings.erase(it);
    // The index is a position in the list without this node, which is also its final position:
    // moving B to 2 in A, B, C, D gives A, C, B, D. Clamping lets SetAsLastSibling pass a huge
    // number.
    index = std::clamp(index, 0, int(siblings.size()));
    siblings.insert(siblings.begin() + index, std::move(self));
}

bool Node::IsChildOf(const Node& ancestor) const noexcept {
    for (const Node* n = parent_; n != nullptr; n = n->parent_)
        if (n == &ancestor) return true;
    return false;
}

Node* Node::Find(std::string_view path) const {
    const Node* current = this;
    // At each level the first live child with the name is taken, with no return to later siblings
    // of the same name. If only the second of two "a" children has a "b", "a/b" gives null.
    for (auto part : SplitPath(path)) {
        const Node* next = nullptr;
        for (const auto& child : current->children_)
            if (!child->destroyQueued_ && child->name_ == part) {
                next = child.get();
                break;
            }
        if (next == nullptr) return nullptr;
        current = next;
    }
    // A path without any names never leaves this node and counts as not found.
    return current == this ? nullptr : const_cast<Node*>(current);
}

Node* Node::FindByName(std::string_view nameOrPath) { return Scene::Current().FindActive(nameOrPath); }

Transform& Node::ReplaceTransform(const ComponentType& type) {
    if (!type.IsA(TypeOf<Transform>())) throw std::invalid_argument(type.name() + " is not a transform type");
    // An exact match of type objects is needed here; a subclass of the requested type is still
    // replaced.
    if (&transform_->GetType() == &type) return *transform_;
    auto created = type.Create();
    auto* replacement = static_cast<Transform*>(created.get());
    replacement->node_ = this;
    // Local values are taken over while the old transform still exists. The assignment to slot 0
    // destroys it, so references obtained earlier from transform() become invalid.
    replacement->CopyLocalFrom(*transform_);
    Transform* old = transform_;
    scene_->ComponentBecameInactive(*old, false);
    components_[0] = std::move(created);
    transform_ = replacement;
    if (activeInHierarchy_) scene_->ComponentBecameActive(*replacement);
    return *replacement;
}

Component* Node::AddComponent(const ComponentType& type) {
    if (type.IsA(TypeOf<Transform>()))
        throw std::invalid_argument("a node has one transform; use ReplaceTransform for " + type.name());
    auto created = type.Create();
    Component* c = created.get();
    // The component must know its node and be in the list before it is activated, because its
    // start-up code may use both. On an inactive node activation waits for
    // UpdateActiveInHierarchy.
    c->node_ = this;
    components_.push_back(std::move(created));
    if (activeInHierarchy_) scene_->ComponentBecameActive(*c);
    return c;
}

Component* Node::AddComponent(std::string_view typeName) {
    const ComponentType* type = TypeRegistry::Find(typeName);
    if (type == nullptr || !type->canCreate()) {
        Log::Error("unknown component type " + std::string(typeName));
        return nullptr;
    }
    return AddComponent(*type);
}

Component* Node::GetComponent(const ComponentType& type) const {
    // Derived types match as well, and the earliest added one wins.
    for (const auto& c : components_)
        if (!c->destroyQueued_ && c->GetType().IsA(type)) return c.get();
    return nullptr;
}

Component* Node::GetComponent(std::string_view typeName) const {
    const ComponentType* type = TypeRegistry::Find(typeName);
    return type ? GetComponent(*type) : nullptr;
}

bool Node::SendMessage(std::string_view method, const std::string& text) {
    bool found = false;
    // An index loop, since a called method may add components and so reallocate the list.
    // Components added that way receive the message too if they declare it.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (c.destroyQueued_) continue;
        if (const MethodInfo* m = c.GetType().FindMethod(method)) {
            found = true;
            m->call(c, text);
        }
    }
    return found;
}

void Node::DontDestroyOnLoad() {
    if (parent_ != nullptr) {
        Log::Warning("DontDestroyOnLoad only works for root nodes: " + name_);
        return;
    }
    survivesLoad_ = true;
}

void Node::Destroy(Object* object) {
    if (object == nullptr) return;
    Scene* scene = nullptr;
    if (auto* node = dynamic_cast<Node*>(object)) {
        // A second request is ignored, so an object is queued only once.
        if (node->destroyQueued_) return;
        // Only this node's flag is set; its descendants keep theirs until the scene removes the
        // subtree.
        node->destroyQueued_ = true;
        scene = node->scene_;
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        if (c->destroyQueued_ || c->node_ == nullptr) return;
        // Each node needs its transform for its whole life, so the request is refused before the
        // flag is set.
        if (c == c->node_->transform_) {
            Log::Error("a node's transform cannot be destroyed; destroy the node instead");
            return;
        }
        c->destroyQueued_ = true;
        scene = c->node_->scene_;
    }
    if (scene != nullptr) scene->QueueDestroy(*object);
}

void Node::DestroyImmediate(Object* object) {
    if (object == nullptr) return;
    if (auto* node = dynamic_cast<Node*>(object)) node->scene_->DestroyNodeNow(*node);
    else if (auto* c = dynamic_cast<Component*>(object); c != nullptr && c->node_ != nullptr) {
        if (c == c->node_->transform_) {
            Log::Error("a node's transform cannot be destroyed; destroy the node instead");
            return;
        }
        c->node_->scene_->DestroyComponentNow(*c);
    }
}

namespace {

// Maps each source node and component to its copy, so references can be redirected once the whole
// structure exists.
struct CloneMap {
    std::unordered_map<const Object*, Object*> map;
};

Node* CloneStructure(const Node& source, Node* parent, CloneMap& clones) {
    Node* copy = Node::Create(source.name(), parent);
    clones.map[&source] = copy;
    copy->SetLayer(source.layer());
    // The caller keeps the copy's root inactive while it is filled, so Awake sees every field set.
    copy->SetActive(false);
    const auto& comps = source.components();
    // Slot 0 is matched by replacing the automatic transform, the others by adding in order.
    // Source and copy thus have equal component indices, which CopyFields depends on.
    Transform& t = copy->ReplaceTransform(comps[0]->GetType());
    clones.map[comps[0].get()] = &t;
    for (std::size_t i = 1; i < comps.size(); ++i) {
        Component* c = copy->AddComponent(comps[i]->GetType());
        clones.map[comps[i].get()] = c;
    }
    for (int i = 0; i < source.childCount(); ++i) {
        Node* child = CloneStructure(*source.GetChild(i), copy, clones);
        // The copy above is inactive, so this only records the child's own flag and starts
        // nothing.
        child->SetActive(source.GetChild(i)->activeSelf());
    }
    return copy;
}

Value Remap(const Value& value, const CloneMap& clones) {
    // A handle to something inside the copied subtree is redirected, while other handles pass
    // through. A list holding a copied child and an outside node becomes the child's copy and the
    // same outside node.
    if (auto* h = value.getIf<Handle<Object>>()) {
        auto it = clones.map.find(h->get());
        if (it != clones.map.end()) return Value(Handle<Object>(it->second));
        return value;
    }
    if (auto* list = value.getIf<ValueList>()) {
        ValueList out;
        out.reserve(list->size());
        for (const auto& v : *list) out.push_back(Remap(v, clones));
        return Value(std::move(out));
    }
    return value;
}

void CopyFields(const Node& source, Node& copy, const CloneMap& clones) {
    const auto& from = source.components();
    const auto& to = copy.components();
    // Walks source and copy in step by index, not through the map.
    for (std::size_t i = 0; i < from.size() && i < to.size(); ++i) {
        to[i]->SetEnabled(from[i]->enabled());
        for (const FieldInfo* f : from[i]->GetType().fields()) {
            // Fields that cannot be both read and written are skipped, and the enabled state was
            // already set through SetEnabled.
            if (!f->writable() || !f->get || f->name == "enabled") continue;
            f->set(*to[i], Remap(f->get(*from[i]), clones));
        }
        // Runs after the declared fields and receives the same redirection, for data that is not
        // exposed as fields.
        to[i]->CopyInstanceData(*from[i], [&clones](Object* o) {
            const auto it = clones.map.find(o);
            return it != clones.map.end() ? it->second : o;
        });
    }
    for (int i = 0; i < source.childCount(); ++i) CopyFields(*source.GetChild(i), *copy.GetChild(i), clones);
}

} // namespace

Node* Node::Instantiate(const Node& original, Node* parent, bool worldPositionStays) {
    CloneMap clones;
    Node* copy = CloneStructure(original, parent, clones);
    try {
        // A separate pass after the structure is complete, because a field may refer to a node or
        // component that comes later in the tree.
        CopyFields(original, *copy, clones);
        if (worldPositionStays && parent != nullptr) {
            // Without this step the copied local values would be read relative to the new parent.
            // Position and rotation are restored in world terms, scale is not.
            copy->transform().SetPosition(original.transform().position());
            copy->transform().SetRotation(original.transform().rotation());
        }
    } catch (...) {
        // The half-filled copy is already owned by the tree, so it has to be removed explicitly
        // before the error is passed on.
        DestroyImmediate(copy);
        throw;
    }
    // The inactive copy is switched on only now, parents before children, and stays off if the
    // original was off or the new parent is inactive.
    copy->SetActive(original.activeSelf());
    return copy;
}

} // namespace tb
