/*
 * Passes a component's enable changes and routines on to its node's scene, which does the actual
 * work.
 */
#include "engine/core/Component.h"

#include "engine/core/Node.h"
#include "engine/core/Scene.h"

namespace tb {

const ComponentType& Component::GetType() const { return TypeOf<Component>(); }

Transform& Component::transform() const {
    if (node_ == nullptr) throw NullReferenceError("component is not attached to a node");
    return node_->transform();
}

void Component::SetEnabled(bool value) {
    if (enabled_ == value) return;
    // Stored before the node check, so a change made while detached or inactive is kept although
    // the scene hears nothing.
    enabled_ = value;
    if (node_ == nullptr || !node_->activeInHierarchy()) return;
    if (value) node_->scene_->ComponentBecameActive(*this);
    else node_->scene_->ComponentBecameInactive(*this, false);
}

bool Component::StartRoutine(Routine routine) {
    // A component already queued for destruction is refused too.
    if (node_ == nullptr || !node_->activeInHierarchy() || destroyQueued_) return false;
    return node_->scene_->routines().Start(*this, std::move(routine));
}

void Component::StopAllRoutines() {
    if (node_ != nullptr) node_->scene_->routines().StopAll(*this);
}

} // namespace tb
