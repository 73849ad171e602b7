#include "src/core/CMgrBase.h"

namespace tb {

Component* CMgrBase::CreateNodeOfType(const ComponentType& type, const std::string& name) {
    if (!s_Root) {
        Node* root = Node::Create("MgrRoot");
        root->DontDestroyOnLoad();
        s_Root = Handle<Node>(root);
    }
    Node* node = Node::Create(name, s_Root.get());
    return node->AddComponent(type);
}

} // namespace tb
