#pragma once
// CModelColorFlash: a model flashes by ramping the material property "_ColorRatio"
// between two limits on its own copies of the materials of every mesh renderer on the
// object and below it.

#include "engine/core/Component.h"

#include <memory>
#include <vector>

namespace tb {

class Material;

class CModelColorFlash : public Declared<CModelColorFlash> {
public:
    static constexpr const char* TypeName = "CModelColorFlash";
    static void Declare(TypeBuilder<CModelColorFlash>& t);
    static constexpr const char* kProperty = "_ColorRatio";

    // Adds the component when the object has none (collecting the materials then), and in
    // every case sets the limits and the speed. Null for a null object.
    static CModelColorFlash* AddComponent(Node* obj, float min, float max, float speed);

    // On: the ratio starts at 0 going up, for `duration` seconds (0 or less: until switched
    // off). Off: every material's ratio goes back to 0.
    void SetFlash(bool state, float duration);

    bool m_IsFlash = false;
    std::vector<std::shared_ptr<Material>> m_ChildMatList;
    float m_ColorRatio = 0;
    int m_ColorRatioDirection = 1;
    float colorRatioMin = 0;
    float colorRatioMax = 0;
    float flashSpeed = 1;
    float m_DurationTime = 0;

    void Update() override;

private:
    void Apply(float ratio);
};

} // namespace tb
