/*
 * Turns triples of floats into writes on the node's transform, and transform reads into three out
 * references. Setters that take three numbers pass them through Temp, so m_TempVec3 ends up
 * holding the last triple given. The getters and the four-number rotation setter leave it alone.
 * No transform value is cached here, so a read reflects whatever last moved the node.
 */
#include "src/scenehelpers/CGameObjectCommonUtility.h"

#include "engine/core/Node.h"

namespace tb {

namespace {
void Out(Vector3 v, float& x, float& y, float& z) {
    x = v.x;
    y = v.y;
    z = v.z;
}
} // namespace

void CGameObjectCommonUtility::Declare(TypeBuilder<CGameObjectCommonUtility>& t) {
    t.Field("m_TempVec3", &CGameObjectCommonUtility::m_TempVec3).Doc("The last vector a setter was given (a scratch value)");
}

// Looks before it adds, so repeated calls on one node share a single instance and its scratch
// vector.
CGameObjectCommonUtility* CGameObjectCommonUtility::GetComponent(Node& go) {
    if (auto* existing = go.GetComponent<CGameObjectCommonUtility>()) return existing;
    return go.AddComponent<CGameObjectCommonUtility>();
}

void CGameObjectCommonUtility::SetPosition(float x, float y, float z) { transform().SetPosition(Temp(x, y, z)); }
void CGameObjectCommonUtility::GetPosition(float& x, float& y, float& z) const { Out(transform().position(), x, y, z); }
// Temp holds the offset, not the sum: at (1, 2, 3), adding (0, 1, 0) writes (1, 3, 3) and leaves
// (0, 1, 0) in m_TempVec3.
void CGameObjectCommonUtility::AddPosition(float x, float y, float z) {
    transform().SetPosition(transform().position() + Temp(x, y, z));
}
void CGameObjectCommonUtility::SetLocalPosition(float x, float y, float z) { transform().SetLocalPosition(Temp(x, y, z)); }
void CGameObjectCommonUtility::GetLocalPosition(float& x, float& y, float& z) const {
    Out(transform().localPosition(), x, y, z);
}
void CGameObjectCommonUtility::AddLocalPosition(float x, float y, float z) {
    transform().SetLocalPosition(transform().localPosition() + Temp(x, y, z));
}
void CGameObjectCommonUtility::SetLocalScale(float x, float y, float z) { transform().SetLocalScale(Temp(x, y, z)); }
void CGameObjectCommonUtility::GetLocalScale(float& x, float& y, float& z) const { Out(transform().localScale(), x, y, z); }
void CGameObjectCommonUtility::SetLocalEulerAngles(float x, float y, float z) {
    transform().SetLocalEulerAngles(Temp(x, y, z));
}
void CGameObjectCommonUtility::GetLocalEulerAngles(float& x, float& y, float& z) const {
    Out(transform().localEulerAngles(), x, y, z);
}
void CGameObjectCommonUtility::SetRotation(float x, float y, float z) {
    transform().SetRotation(Quaternion::Euler(Temp(x, y, z)));
}
// The four components go in as given, with no normalising here.
void CGameObjectCommonUtility::SetRotation(float x, float y, float z, float w) {
    transform().SetRotation(Quaternion(x, y, z, w));
}
// The triple is a direction, not a point: to face a target, pass the target's position minus this
// node's.
void CGameObjectCommonUtility::SetLookRotation(float x, float y, float z) {
    transform().SetRotation(Quaternion::LookRotation(Temp(x, y, z), Vector3::up()));
}

} // namespace tb
