#pragma once
// Components that work frame by frame on the scaled delta time, without tweens: timed
// hiding, constant rotation, a sine swing, bubble float and shake, a skeletal-animation
// reset, a sprite flip-book from a bundle, off-screen hiding and a named reference table.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <any>
#include <optional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace tb {

class Bundle;
class Image;
class RectTransform;
class SkeletonAnimation;

// Deactivates its object `delayTime` seconds after each enable; a delay of 0 never hides.
class CDelayHideObject : public Declared<CDelayHideObject> {
public:
    static constexpr const char* TypeName = "CDelayHideObject";
    static void Declare(TypeBuilder<CDelayHideObject>& t);

    float delayTime = 2;
    float m_Timer = 0;

    void OnEnable() override;
    void Update() override;
};

// Turns the local Euler angles by `rotateEuler` degrees per second.
class CLoopRotateTween : public Declared<CLoopRotateTween> {
public:
    static constexpr const char* TypeName = "CLoopRotateTween";
    static void Declare(TypeBuilder<CLoopRotateTween>& t);

    Vector3 rotateEuler{};

    void Update() override;
};

// Swings between `from` and `to` on a sine wave, starting at the midpoint.
class CLoopMoveTween : public Declared<CLoopMoveTween> {
public:
    static constexpr const char* TypeName = "CLoopMoveTween";
    static void Declare(TypeBuilder<CLoopMoveTween>& t);

    Vector3 from{};
    Vector3 to{};
    float speed = 0;  // radians of phase per second
    float m_Value = 0;
    Vector3 m_DeltaVec3{};

    void Start() override;
    void OnEnable() override;
    void Update() override;
};

// A float node bouncing above its rest and a shake node swinging about z after each gap.
class CBubbleAnim : public Declared<CBubbleAnim> {
public:
    static constexpr const char* TypeName = "CBubbleAnim";
    static void Declare(TypeBuilder<CBubbleAnim>& t);

    Handle<Transform> floatAnimNode;
    float animSpeed = 1;
    float wave = 1;
    bool isFloatAnim = false;
    float floatTimer = 0;

    Handle<Transform> shakeAnimNode;
    int shakeTimes = 1;
    float shakeGap = 1;
    float shakeDuration = 1;
    float shakeWave = 1;
    bool isShake = false;
    float shakeTimer = 0;
    bool isInShake = false;

    void SetFloatAnim(Transform* node, float speed, float waveHeight);
    void StopFloat();
    void SetShakeAnim(Transform* node, int times, float gap, float duration, float waveDegrees);
    void StopShake();

    void Update() override;

private:
    void FloatStep(float dt);
    void ShakeStep(float dt);
};

// On enable, shows the first pose of what plays on track 0 at normal speed.
class CResetSpine : public Declared<CResetSpine> {
public:
    static constexpr const char* TypeName = "CResetSpine";
    static void Declare(TypeBuilder<CResetSpine>& t);

    Handle<SkeletonAnimation> targetSpine;

    void OnEnable() override;
};

// A flip-book of sprites "prefix0", "prefix1", ... from an atlas bundle loaded through
// the resource manager.
class CImageFrameAnimation : public Declared<CImageFrameAnimation> {
public:
    static constexpr const char* TypeName = "CImageFrameAnimation";
    static void Declare(TypeBuilder<CImageFrameAnimation>& t);

    Handle<Image> m_imageCom;
    bool m_isInited = false;
    int m_spriteIndex = 0;
    std::shared_ptr<Bundle> m_atlas;
    float m_switchingIntervalBase = 0;
    std::string m_spriteNamePrefix;
    int m_spriteMaxIndex = 0;
    std::string atlasName;
    float switchingInterval = 0.2f;

    // "atlas,prefix,count,interval"; null (nullopt) unloads. Throws std::invalid_argument at
    // the first part that is missing or not a number; the parts before it keep their values.
    void ChangeName(const std::optional<std::string>& param);
    void UnloadAtlas();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void ShowSprite(const std::string& name);
    std::string m_loadedName;  // the name the atlas was loaded under
};

// Hides the children of content whose rectangle is off screen ("staticCanvas" gives the limits).
class CUIVisibilityController : public Declared<CUIVisibilityController> {
public:
    static constexpr const char* TypeName = "CUIVisibilityController";
    static void Declare(TypeBuilder<CUIVisibilityController>& t);

    bool m_isVisible = true;
    Handle<RectTransform> m_rectTransform;
    float m_maxX = 0;
    float m_maxY = 0;

    void Start() override;
    void Update() override;
};

// Objects by name for scripts, and a small cache of any values.
class ReferGameObjects : public Declared<ReferGameObjects> {
public:
    static constexpr const char* TypeName = "ReferGameObjects";
    static void Declare(TypeBuilder<ReferGameObjects>& t);

    std::vector<std::string> names;
    std::vector<Handle<Object>> monos;
    bool isDestroyed = false;
    std::unordered_map<std::string, std::any> cache;

    [[nodiscard]] Object* Get(const std::string& name) const;
    // Get, then null unless the object is a node ("GameObject", "Node") or a component of
    // (or derived from) the named type.
    [[nodiscard]] Object* GetByType(const std::string& name, const std::string& typeName) const;
    void SaveCache(const std::string& key, std::any value) { cache[key] = std::move(value); }
    [[nodiscard]] const std::any* GetCache(const std::string& key) const;
    [[nodiscard]] bool HasKey(const std::string& name) const;
    [[nodiscard]] int Length() const noexcept { return static_cast<int>(monos.size()); }
};

} // namespace tb
