/*
 * Holds the helpers that need the scene: layers, ray casts and tests of whether the pointer is
 * over the interface. Both IsTouchOnUI versions take their points from Fingers and share the same
 * two checks. One accepts any finger, while the other looks at the first alone.
 */
#include "engine/core/Node.h"
#include "engine/physics/Physics.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Input.h"
#include "src/io/CUtility.h"

#include <stdexcept>

namespace tb {

namespace {

// The fingers on the screen; on the desktop the held primary button stands in for one.
std::vector<Vector2> Fingers() {
    // Touches keep their index order, so front() is touch 0. The mouse counts only when there are
    // no touches.
    std::vector<Vector2> out;
    for (int i = 0; i < Input::touchCount(); ++i) out.push_back(Input::GetTouch(i).position);
    if (out.empty() && Input::GetMouseButton(0)) out.push_back(Input::mousePosition());
    return out;
}

bool OverUI(const EventSystem& es, Vector2 p) { return es.RaycastFirst(p).node.get() != nullptr; }

// Compares with the selected object, not with the element under the finger; null accepts any
// selection.
bool SelectedOrAny(const EventSystem& es, const Node* go) { return go == nullptr || go == es.currentSelectedGameObject(); }

} // namespace

void CUtility::SetObjectLayer(Node& go, int layer, bool recursive) {
    go.SetLayer(layer);
    if (!recursive) return;
    for (int i = 0; i < go.childCount(); ++i) SetObjectLayer(*go.GetChild(i), layer, true);
}

RaycastHit CUtility::Raycast(const Ray& ray, float distance, int layerNum) {
    RaycastHit hit;
    Physics::Raycast(ray, hit, distance, layerNum);
    return hit;
}

bool CUtility::IsTouchOnUI(const Node* go) {
    const EventSystem* es = EventSystem::current();
    if (es == nullptr) return false;
    for (Vector2 p : Fingers())
        if (OverUI(*es, p) && SelectedOrAny(*es, go)) return true;
    return false;
}

bool CEngineUtility::IsTouchOnUI(const Node* go) {
    const std::vector<Vector2> fingers = Fingers();
    // Checked before the event system, so having no finger throws even when there is no interface
    // at all.
    if (fingers.empty()) throw std::out_of_range("CEngineUtility.IsTouchOnUI: no finger on the screen");
    const EventSystem* es = EventSystem::current();
    if (es == nullptr || !OverUI(*es, fingers.front())) return false;
    return SelectedOrAny(*es, go);
}

} // namespace tb
