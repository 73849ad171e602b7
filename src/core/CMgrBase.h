#pragma once
// Base of the scene-resident managers. Each manager is created on first use of its Instance()
// as a child node of the one shared root "MgrRoot", which survives scene loads.
#include "engine/core/Node.h"

#include <string>

namespace tb {

class CMgrBase : public Declared<CMgrBase> {
public:
    static constexpr const char* TypeName = "CMgrBase";
    static void Declare(TypeBuilder<CMgrBase>& t);

    // The shared root of all managers, or null before the first manager exists.
    [[nodiscard]] static Node* m_Root() noexcept { return s_Root.get(); }

protected:
    // Creates the root if needed, a child node `name` under it, and a T on that node.
    template <class T> static T* CreateNode(const std::string& name) {
        return static_cast<T*>(CreateNodeOfType(TypeOf<T>(), name));
    }

    // The body of every manager's Instance(): the stored manager, or a new one when there is
    // none or its node was destroyed.
    template <class T> static T* InstanceOf(Handle<T>& slot, const std::string& nodeName) {
        if (T* existing = slot.get(); existing != nullptr) return existing;
        T* created = CreateNode<T>(nodeName);
        slot = Handle<T>(created);
        return created;
    }

private:
    static Component* CreateNodeOfType(const ComponentType& type, const std::string& name);
    static inline Handle<Node> s_Root;
};

} // namespace tb
