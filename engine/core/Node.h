#pragma once
// Scene nodes: a name, an active flag, a layer, a parent, ordered children, one transform and
// any number of components. Nodes are owned by the scene (roots) or by their parent.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tb {

class Scene;

class Node final : public Object {
public:
    // A new active node in the current scene, at the root or under `parent`.
    static Node* Create(std::string name = "New Node", Node* parent = nullptr);

    [[nodiscard]] const std::string& name() const noexcept { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    [[nodiscard]] bool activeSelf() const noexcept { return activeSelf_; }
    [[nodiscard]] bool activeInHierarchy() const noexcept { return activeInHierarchy_; }
    // Enables or disables the components of the subtree, parents before children.
    void SetActive(bool active);

    [[nodiscard]] int layer() const noexcept { return layer_; }
    void SetLayer(int layer) noexcept { layer_ = layer; }

    [[nodiscard]] Node* parent() const noexcept { return parent_; }
    // Moves the node (null: to the scene root). With worldPositionStays the world position,
    // rotation and scale are kept; otherwise the local values are.
    void SetParent(Node* parent, bool worldPositionStays = true);
    [[nodiscard]] int childCount() const noexcept { return int(children_.size()); }
    [[nodiscard]] Node* GetChild(int index) const;
    [[nodiscard]] int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling() { SetSiblingIndex(int(1 << 30)); }
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    [[nodiscard]] bool IsChildOf(const Node& ancestor) const noexcept;

    // A descendant by a path of child names, "a/b/c"; inactive nodes are found too.
    [[nodiscard]] Node* Find(std::string_view path) const;
    // An active node anywhere in the scene by name or by a path whose first name may be any node.
    [[nodiscard]] static Node* FindByName(std::string_view nameOrPath);

    [[nodiscard]] Transform& transform() const noexcept { return *transform_; }
    // Swaps the plain transform for a subclass (interface rectangles), keeping local values.
    Transform& ReplaceTransform(const ComponentType& type);
    template <class T> T& ReplaceTransform() { return static_cast<T&>(ReplaceTransform(TypeOf<T>())); }

    template <class T> T* AddComponent() { return static_cast<T*>(AddComponent(TypeOf<T>())); }
    // Throws std::invalid_argument for a type that cannot be added (abstract, a transform).
    Component* AddComponent(const ComponentType& type);
    // Null (and an error in the log) for an unknown type name.
    Component* AddComponent(std::string_view typeName);

    template <class T> [[nodiscard]] T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t != nullptr && !c->destroyQueued_) return t;
        return nullptr;
    }
    [[nodiscard]] Component* GetComponent(const ComponentType& type) const;
    [[nodiscard]] Component* GetComponent(std::string_view typeName) const;
    template <class T> [[nodiscard]] std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t != nullptr && !c->destroyQueued_) out.push_back(t);
        return out;
    }
    template <class T> [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (const auto& child : children_)
            if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T> [[nodiscard]] std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    template <class T> [[nodiscard]] T* GetComponentInParent() const {
        for (const Node* n = this; n != nullptr; n = n->parent_)
            if (auto* t = n->GetComponent<T>()) return t;
        return nullptr;
    }
    [[nodiscard]] const std::vector<std::unique_ptr<Component>>& components() const noexcept { return components_; }

    // Calls the declared method `method` on every component of this node that has one.
    // Returns false when none has.
    bool SendMessage(std::string_view method, const std::string& text = {});

    // Keeps this root node (and its subtree) alive across Scene::LoadEmpty.
    void DontDestroyOnLoad();
    [[nodiscard]] bool survivesSceneLoad() const noexcept { return survivesLoad_; }

    // Takes effect at the end of the frame; the object stays usable until then.
    static void Destroy(Object* object);
    // At once; never call it on a node or component whose code is running further up the stack.
    static void DestroyImmediate(Object* object);
    [[nodiscard]] bool isDestroyQueued() const noexcept { return destroyQueued_; }

    // Deep copy of a subtree with every component and its declared fields. References inside
    // the copied subtree point at the copies; references outside are kept.
    static Node* Instantiate(const Node& original, Node* parent = nullptr, bool worldPositionStays = false);

    ~Node() override;

private:
    friend class Scene;
    friend class Component;
    Node(std::string name, Scene& scene);
    template <class T> void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto* t : GetComponents<T>()) out.push_back(t);
        for (const auto& child : children_) child->CollectInChildren(out, includeInactive);
    }
    void UpdateActiveInHierarchy(bool parentActive);

    std::string name_;
    Scene* scene_;
    Node* parent_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Transform* transform_ = nullptr;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool survivesLoad_ = false;
    bool destroyQueued_ = false;
};

inline void Destroy(Object* object) { Node::Destroy(object); }

} // namespace tb
