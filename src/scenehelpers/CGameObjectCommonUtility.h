#pragma once
// Reads and writes a node's transform with plain numbers, so that scripts move
// objects without making vector values (reads come back as out results).
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace tb {

class CGameObjectCommonUtility : public Declared<CGameObjectCommonUtility> {
public:
    static constexpr const char* TypeName = "CGameObjectCommonUtility";
    static void Declare(TypeBuilder<CGameObjectCommonUtility>& t);

    // The node's instance, added when it has none.
    static CGameObjectCommonUtility* GetComponent(Node& go);

    void SetPosition(float x, float y, float z);
    void GetPosition(float& x, float& y, float& z) const;
    void AddPosition(float x, float y, float z);
    void SetLocalPosition(float x, float y, float z);
    void GetLocalPosition(float& x, float& y, float& z) const;
    void AddLocalPosition(float x, float y, float z);
    void SetLocalScale(float x, float y, float z);
    void GetLocalScale(float& x, float& y, float& z) const;
    void SetLocalEulerAngles(float x, float y, float z);
    void GetLocalEulerAngles(float& x, float& y, float& z) const;
    // World rotation from Euler angles in degrees.
    void SetRotation(float x, float y, float z);
    // World rotation from a quaternion.
    void SetRotation(float x, float y, float z, float w);
    // World rotation looking along (x, y, z), world up.
    void SetLookRotation(float x, float y, float z);

    Vector3 m_TempVec3;

private:
    Vector3& Temp(float x, float y, float z) {
        m_TempVec3 = {x, y, z};
        return m_TempVec3;
    }
};

} // namespace tb
