#pragma once
// Automatic doors. CDoorController sits on the door's trigger volume and counts the
// characters (nodes on the layers "NPC", "Staff" or "Renter") inside it: the first one in
// opens the leaf (a swing of ±90 degrees away from the character, or a slide), the last
// one out closes it. CEnterTheDoorController on a character remembers its door, so that
// disabling the character inside counts as leaving.
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/tween/Tweener.h"

#include <vector>

namespace tb {

class CDoorController;

class CEnterTheDoorController : public Declared<CEnterTheDoorController> {
public:
    static constexpr const char* TypeName = "CEnterTheDoorController";
    static void Declare(TypeBuilder<CEnterTheDoorController>& t);

    void SetDoorController(CDoorController* door) { m_DoorCtl = door; }
    void OnDisable() override;

    Handle<CDoorController> m_DoorCtl;
};

class CDoorController : public Declared<CDoorController>, public TriggerListener {
public:
    static constexpr const char* TypeName = "CDoorController";
    static void Declare(TypeBuilder<CDoorController>& t);

    // A character inside the volume was removed: it leaves.
    void ReduceColList(Collider* other);

    void Start() override;
    void OnDisable() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    int m_EnterNum = 0;
    bool m_IsOpen = false;
    Handle<Transform> m_transform;
    bool isRotate = false;
    Vector3 m_targetV3;
    float leftOpenRotate = -90;
    float rightOpenRotate = 90;
    Vector3 m_originV3;
    float time = 0.2f;
    Tween m_animInst;

private:
    friend class CEnterTheDoorController;
    [[nodiscard]] static bool Counts(const Node& node);
    void Leave(Node* node, Collider* collider);
    void Changed(Node* entering);
    void Animate(Tween tween);

    // The colliders inside, so that a physics exit after a leave already counted
    // (a character disabled inside) is not counted twice.
    std::vector<Handle<Collider>> inside_;
};

} // namespace tb
