/*
 * Makes manager nodes under one shared root, which is created on demand and again whenever its
 * handle is empty.
 */
#include "src/core/CMgrBase.h"

namespace tb {

void CMgrBase::Declare(TypeBuilder<CMgrBase>& t) {
    t.Summary("Base of the managers, each made on first use under the shared node \"MgrRoot\" that outlives scenes");
}

Component* CMgrBase::CreateNodeOfType(const ComponentType& type, const std::string& name) {
    if (!s_Root) {
        Node* root = Node::Create("MgrRoot");
        root->DontDestroyOnLoad();
        s_Root = Handle<Node>(root);
    }
    // CreateNode casts the result to T, so the component must be of exactly this type.
    Node* node = Node::Create(name, s_Root.get());
    return node->AddComponent(type);
}

} // namespace tb
