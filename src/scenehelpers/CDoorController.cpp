/*
 * Opens a door leaf when the first counted character enters its trigger volume and closes it when
 * the last one leaves. Entering and leaving adjust m_EnterNum and then call Changed, which starts
 * a tween only when the door must switch between open and closed. Each character with a
 * CEnterTheDoorController is linked to the door while inside, so disabling it there also reaches
 * Leave. Start must record the closed pose before the first opening, because both the swing angle
 * and the closing tween use it.
 */
#include "src/scenehelpers/CDoorController.h"

#include "engine/core/Node.h"
#include "engine/physics/Layers.h"
#include "engine/tween/NodeTweens.h"

#include <algorithm>

namespace tb {

void CEnterTheDoorController::Declare(TypeBuilder<CEnterTheDoorController>& t) {
    t.Field("m_DoorCtl", &CEnterTheDoorController::m_DoorCtl).Doc("The door whose volume it is in; disabling it there counts as leaving");
}

void CEnterTheDoorController::OnDisable() {
    CDoorController* door = m_DoorCtl.get();
    if (door == nullptr) return;
    door->Leave(node(), node()->GetComponent<Collider>());
    // Cleared here as well, since Leave returns before doing so when the node's layer does not
    // count.
    m_DoorCtl = nullptr;
}

void CDoorController::Declare(TypeBuilder<CDoorController>& t) {
    t.Field("m_EnterNum", &CDoorController::m_EnterNum).Doc("Characters inside the volume now");
    t.Field("m_IsOpen", &CDoorController::m_IsOpen).Doc("True while the door is open or opening");
    t.Field("m_transform", &CDoorController::m_transform).Doc("The leaf that swings or slides; none: only the count changes");
    t.Field("isRotate", &CDoorController::isRotate).Doc("Swings the leaf about y; false slides it to m_targetV3");
    t.Field("m_targetV3", &CDoorController::m_targetV3).Doc("Open pose: local position for a slide, local Euler angles for a swing");
    t.Field("leftOpenRotate", &CDoorController::leftOpenRotate).Doc("Degrees added to the closed y angle for a character in front (local z 0 or more)");
    t.Field("rightOpenRotate", &CDoorController::rightOpenRotate).Doc("Degrees added to the closed y angle for a character behind (local z below 0)");
    t.Field("m_originV3", &CDoorController::m_originV3).Doc("Closed pose, taken at start: local position or Euler angles");
    t.Field("time", &CDoorController::time).Doc("Seconds the leaf takes to open or close");
}

bool CDoorController::Counts(const Node& node) {
    const int layer = node.layer();
    for (const char* name : {"NPC", "Staff", "Renter"})
        if (layer == LayerMask::NameToLayer(name)) return true;
    return false;
}

void CDoorController::Start() {
    Transform* leaf = m_transform.get();
    if (leaf == nullptr) return;
    m_IsOpen = false;
    // Stored in the same form the tweens use later, so isRotate should not change after this.
    m_originV3 = isRotate ? leaf->localEulerAngles() : leaf->localPosition();
}

void CDoorController::OnDisable() {
    // Its end pose, at once. Killed through a copy: the completion clears m_animInst.
    Tween running = m_animInst;
    m_animInst = {};
    if (running.IsActive()) running.Kill(true);
}

void CDoorController::OnTriggerEnter(Collider& other) {
    Node* node = other.node();
    if (node == nullptr || !Counts(*node)) return;
    inside_.emplace_back(&other);
    m_EnterNum += 1;
    if (auto* character = node->GetComponent<CEnterTheDoorController>()) character->m_DoorCtl = this;
    Changed(node);
}

void CDoorController::OnTriggerExit(Collider& other) {
    // Only colliders still counted inside: a leave already counted is not a second one.
    auto it = std::ranges::find_if(inside_, [&](const Handle<Collider>& h) { return h.get() == &other; });
    if (it == inside_.end()) return;
    Leave(other.node(), &other);
}

void CDoorController::ReduceColList(Collider* other) { Leave(other ? other->node() : nullptr, other); }

void CDoorController::Leave(Node* node, Collider* collider) {
    // A null node is let through, so a leave can be handled when there is no node to test.
    if (node != nullptr && !Counts(*node)) return;
    // A null collider matches nothing; without that test it would match the first handle whose
    // collider is gone.
    auto it = std::ranges::find_if(inside_, [&](const Handle<Collider>& h) { return collider && h.get() == collider; });
    if (it != inside_.end()) inside_.erase(it);
    std::erase_if(inside_, [](const Handle<Collider>& h) { return h.get() == nullptr; });
    m_EnterNum -= 1;
    if (node != nullptr)
        if (auto* character = node->GetComponent<CEnterTheDoorController>()) character->m_DoorCtl = nullptr;
    Changed(nullptr);
}

// Compares the count with m_IsOpen, so going from 1 to 2 characters or back starts nothing, and
// only reaching 0 closes. The entering node is null on a leave.
void CDoorController::Changed(Node* entering) {
    Transform* leaf = m_transform.get();
    if (m_EnterNum > 0 && !m_IsOpen) {
        m_IsOpen = true;
        if (leaf == nullptr) return;
        if (!isRotate) {
            Animate(TweenLocalPosition(*leaf->node(), m_targetV3, time));
            return;
        }
        if (entering != nullptr) {
            // Away from the character: from behind the door (local z < 0) one way, else the other.
            const Vector3 local = transform().InverseTransformPoint(entering->transform().position());
            // Only y changes; x and z stay as configured. With a closed angle of 90 and offsets of
            // 80 left and -80 right, local z of -1 gives 10, while 0 or more gives 170.
            m_targetV3.y = m_originV3.y + (local.z < 0 ? rightOpenRotate : leftOpenRotate);
        }
        Animate(TweenLocalRotation(*leaf->node(), m_targetV3, time));
    } else if (m_EnterNum <= 0 && m_IsOpen) {
        m_IsOpen = false;
        if (leaf == nullptr) return;
        Animate(isRotate ? TweenLocalRotation(*leaf->node(), m_originV3, time)
                         : TweenLocalPosition(*leaf->node(), m_originV3, time));
    }
}

// Remembers the tween so OnDisable can finish it. The callback holds a handle, so a destroyed door
// is skipped, and it compares tweens first, so an earlier one completing late does not clear its
// successor.
void CDoorController::Animate(Tween tween) {
    m_animInst = tween;
    Handle<CDoorController> self(this);
    tween.OnComplete([self, tween] {
        if (CDoorController* door = self.get(); door && door->m_animInst == tween) door->m_animInst = {};
    });
}

} // namespace tb
