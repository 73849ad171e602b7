/*
 * Small node components that hide, turn, swing, bounce, shake, animate or look up objects for
 * scripts. The moving ones keep their own timers and advance them in Update by the frame's delta
 * time, so their pace follows seconds and not frames. The sprite animation depends on several
 * calls: ChangeName loads the atlas and sets prefix, count and interval, OnEnable finds the Image,
 * and Update steps the sprites once both are there. The lookup component does no work per frame
 * and answers from two parallel lists.
 */
#include "src/ui/effects/CFrameAnimations.h"

#include "engine/bundle/Bundle.h"
#include "engine/core/Node.h"
#include "engine/log/Log.h"
#include "engine/loop/Engine.h"
#include "engine/platform/Platform.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "src/resources/CResourceMgr.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace tb {

// ---- CDelayHideObject

void CDelayHideObject::Declare(TypeBuilder<CDelayHideObject>& t) { t.Field("delayTime", &CDelayHideObject::delayTime).Doc("Seconds after each enable until it deactivates its node (0: never)"); }

// The delay is copied at each enable, so a node shown again waits the full time, and a change to
// delayTime during a countdown counts from the next enable.
void CDelayHideObject::OnEnable() { m_Timer = delayTime; }

void CDelayHideObject::Update() {
    // Once the timer has run out, this test stops further calls to SetActive. With a delay of 0.05
    // and frames of 0.02 the timer goes 0.03, 0.01, -0.01, and the third frame hides the node.
    if (!(m_Timer > 0)) return;
    m_Timer -= Time::deltaTime();
    // At or past the end: a delay that is a whole number of frames still hides.
    if (m_Timer <= 0) node()->SetActive(false);
}

// ---- CLoopRotateTween

void CLoopRotateTween::Declare(TypeBuilder<CLoopRotateTween>& t) {
    t.Field("rotateEuler", &CLoopRotateTween::rotateEuler).Doc("Local Euler angles added per second, in degrees");
}

void CLoopRotateTween::Update() {
    Transform& t = transform();
    // The angles are added axis by axis: (0, 0, 90) over a frame of 0.02 seconds adds 1.8 degrees
    // about z.
    t.SetLocalEulerAngles(t.localEulerAngles() + rotateEuler * Time::deltaTime());
}

// ---- CLoopMoveTween

void CLoopMoveTween::Declare(TypeBuilder<CLoopMoveTween>& t) {
    t.Field("from", &CLoopMoveTween::from).Doc("One end of the swing, as a local position")
        .Field("to", &CLoopMoveTween::to).Doc("The other end of the swing, as a local position (read at Start)")
        .Field("speed", &CLoopMoveTween::speed).Doc("Radians of sine phase per second (6.28: one full swing a second)");
}

// The span is fixed here while `from` is read every frame, so changing `from` later shifts the
// whole swing without changing its length.
void CLoopMoveTween::Start() { m_DeltaVec3 = to - from; }

void CLoopMoveTween::OnEnable() { m_Value = 0; }

void CLoopMoveTween::Update() {
    m_Value += Time::deltaTime() * speed;
    // The sine runs from -1 to 1 and is mapped to 0 to 1. Phase 0 gives 0.5, so each enable starts
    // halfway between the ends. With x from 0 to 10 and speed 1.57, x is 5 at the start and about
    // 10 after one second.
    const float k = std::sin(m_Value) * 0.5f + 0.5f;
    transform().SetLocalPosition(from + m_DeltaVec3 * k);
}

// ---- CBubbleAnim

void CBubbleAnim::Declare(TypeBuilder<CBubbleAnim>& t) {
    t.Field("floatAnimNode", &CBubbleAnim::floatAnimNode).Doc("The node that bounces; its local position is set each frame")
        .Field("animSpeed", &CBubbleAnim::animSpeed).Doc("Radians of bounce phase per second")
        .Field("wave", &CBubbleAnim::wave).Doc("Bounce height above the rest position")
        .Field("isFloatAnim", &CBubbleAnim::isFloatAnim).Doc("True while the float bounce runs")
        .Field("floatTimer", &CBubbleAnim::floatTimer).Doc("Seconds since the float started")
        .Field("shakeAnimNode", &CBubbleAnim::shakeAnimNode).Doc("The node that swings about z")
        .Field("shakeTimes", &CBubbleAnim::shakeTimes).Doc("Sine periods in one shake")
        .Field("shakeGap", &CBubbleAnim::shakeGap).Doc("Seconds of rest before each shake")
        .Field("shakeDuration", &CBubbleAnim::shakeDuration).Doc("Seconds of one shake period")
        .Field("shakeWave", &CBubbleAnim::shakeWave).Doc("Largest swing in degrees")
        .Field("isShake", &CBubbleAnim::isShake).Doc("True while shaking is on (rests and shakes alike)")
        .Field("shakeTimer", &CBubbleAnim::shakeTimer).Doc("Seconds into the current rest or shake")
        .Field("isInShake", &CBubbleAnim::isInShake).Doc("True during a shake, false during the rest before it");
}

void CBubbleAnim::SetFloatAnim(Transform* node, float speed, float waveHeight) {
    floatAnimNode = Handle<Transform>(node);
    animSpeed = speed;
    wave = waveHeight;
    isFloatAnim = true;
    floatTimer = 0;
    // Stepping once here puts the node on the curve at once instead of at the next Update. A null
    // node is accepted, and the step then does nothing.
    FloatStep(Time::deltaTime());
}

void CBubbleAnim::StopFloat() {
    // The bounce writes absolute local positions, so rest is the parent's origin. An offset has to
    // sit on the parent, since one on this node would be overwritten.
    if (Transform* t = floatAnimNode.get()) t->SetLocalPosition({0, 0, 0});
    isFloatAnim = false;
}

void CBubbleAnim::SetShakeAnim(Transform* node, int times, float gap, float duration, float waveDegrees) {
    shakeAnimNode = Handle<Transform>(node);
    shakeTimes = times;
    shakeGap = gap;
    shakeDuration = duration;
    shakeWave = waveDegrees;
    isShake = true;
    shakeTimer = 0;
}

void CBubbleAnim::StopShake() {
    // This is the world rotation, as in ShakeStep, so the node ends upright whatever its parent's
    // rotation.
    if (Transform* t = shakeAnimNode.get()) t->SetRotation(Quaternion::identity());
    isShake = false;
}

void CBubbleAnim::Update() {
    const float dt = Time::deltaTime();
    FloatStep(dt);
    ShakeStep(dt);
}

void CBubbleAnim::FloatStep(float dt) {
    Transform* t = floatAnimNode.get();
    if (!isFloatAnim || t == nullptr) return;
    floatTimer += dt;
    // The absolute value folds the lower half of the sine upwards, giving two bounces per period.
    // With wave 10 and animSpeed 3.14, y is about 10 at 0.5 seconds and about 0 at 1 second.
    t->SetLocalPosition({0, std::fabs(wave * std::sin(floatTimer * animSpeed)), 0});
}

void CBubbleAnim::ShakeStep(float dt) {
    if (!isShake) return;
    shakeTimer += dt;
    if (!isInShake) {
        if (shakeTimer >= shakeGap) {
            shakeTimer = 0;
            isInShake = true;
        }
        return;
    }
    // Three periods of 0.2 seconds end after 0.6 seconds. There is no return here on purpose: the
    // timer is now 0, so the lines below write 0 degrees, and without them the node would rest at
    // its last tilt.
    if (shakeTimer >= shakeDuration * static_cast<float>(shakeTimes)) {
        isInShake = false;
        shakeTimer = 0;
    }
    constexpr float kTwoPi = 3.1415927f * 2;
    // The test keeps a zero duration from dividing zero by zero, which would give a rotation that
    // is not a number.
    const float degrees = shakeDuration > 0 ? shakeWave * std::sin(shakeTimer / shakeDuration * kTwoPi) : 0.0f;
    if (Transform* t = shakeAnimNode.get()) t->SetRotation(Quaternion::Euler(0, 0, degrees));
}

// ---- CResetSpine

void CResetSpine::Declare(TypeBuilder<CResetSpine>& t) { t.Field("targetSpine", &CResetSpine::targetSpine).Doc("The skeleton reset to its first pose (nil: nothing happens)"); }

void CResetSpine::OnEnable() {
    SkeletonAnimation* spine = targetSpine.get();
    if (spine == nullptr) return;
    // Only the animation on track 0 is rewound; with none playing there, nothing changes.
    const auto entry = spine->state()->GetCurrent(0);
    if (!entry) return;
    entry->trackTime = 0;
    entry->timeScale = 1;
    // An update of zero seconds applies the rewound time to the skeleton now, so the old pose is
    // not left showing.
    spine->UpdateAnimation(0);
}

// ---- CImageFrameAnimation

namespace {

// Empty parts are kept and there is at least one part even for empty text, so ChangeName can read
// parts[0] unchecked. "a,,3" gives three parts, the middle one empty.
std::vector<std::string> SplitCommas(const std::string& s) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = s.find(',', start);
        parts.push_back(s.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) return parts;
        start = comma + 1;
    }
}

// Spaces around the number are dropped, and then the whole rest must parse: " 12 " gives 12, while
// "12x", or "0.2" read as an int, throws. Messages count parts from 1.
template <class T>
T ParsePart(const std::vector<std::string>& parts, std::size_t index, const char* what) {
    if (index >= parts.size())
        throw std::invalid_argument("CImageFrameAnimation.ChangeName: part " + std::to_string(index + 1) + " (" +
                                    what + ") is missing");
    const std::string& text = parts[index];
    std::size_t first = text.find_first_not_of(' ');
    std::size_t last = text.find_last_not_of(' ');
    T value{};
    if (first != std::string::npos) {
        const char* b = text.data() + first;
        const char* e = text.data() + last + 1;
        const auto [end, ec] = std::from_chars(b, e, value);
        if (ec == std::errc() && end == e) return value;
    }
    throw std::invalid_argument("CImageFrameAnimation.ChangeName: part " + std::to_string(index + 1) + " (" + what +
                                ") is not a number: \"" + text + "\"");
}

} // namespace

void CImageFrameAnimation::Declare(TypeBuilder<CImageFrameAnimation>& t) {
    t.Field("atlasName", &CImageFrameAnimation::atlasName).Doc("Bundle name of the sprite atlas (set by ChangeName)")
        .Field("switchingInterval", &CImageFrameAnimation::switchingInterval)
        .Doc("Seconds until the next sprite; counts down each frame, default 0.2");
}

// The text is atlas, prefix, count, interval: "fx,run_,8,0.1" plays run_0 to run_7 at 0.1 seconds
// each. The numbers are parsed before the loaded atlas is touched, so a bad one throws without
// unloading it.
void CImageFrameAnimation::ChangeName(const std::optional<std::string>& param) {
    if (!param) {
        UnloadAtlas();
        return;
    }
    const std::vector<std::string> parts = SplitCommas(*param);
    atlasName = parts[0];
    if (parts.size() < 2)
        throw std::invalid_argument("CImageFrameAnimation.ChangeName: part 2 (sprite prefix) is missing");
    m_spriteNamePrefix = parts[1];
    m_spriteMaxIndex = ParsePart<int>(parts, 2, "sprite count");
    const float interval = ParsePart<float>(parts, 3, "interval");
    m_switchingIntervalBase = interval;
    switchingInterval = interval;
    // With the same atlas nothing is reloaded, and a new prefix shows from the next step in
    // Update.
    if (m_atlas && m_loadedName != atlasName) UnloadAtlas();
    if (!m_atlas) {
        CResourceMgr* mgr = CResourceMgr::Instance();
        m_atlas = mgr->LoadAssetBundle(atlasName);
        if (m_atlas) {
            m_loadedName = atlasName;
        } else {
            // The manager counts a bundle that did not open: give that count back.
            Log::Error("CImageFrameAnimation: the atlas " + atlasName + " did not open");
            mgr->UnloadAssetBundle(atlasName);
        }
        ShowSprite(m_spriteNamePrefix + "0");
    }
}

void CImageFrameAnimation::UnloadAtlas() {
    if (!m_atlas) return;
    // The name used is the one that was loaded, because ChangeName has already overwritten
    // atlasName. The check on m_atlas above keeps one load from being given back twice.
    if (CResourceMgr* mgr = CResourceMgr::Instance()) mgr->UnloadAssetBundle(m_loadedName);
    m_atlas.reset();
    m_loadedName.clear();
}

void CImageFrameAnimation::ShowSprite(const std::string& name) {
    Image* image = m_imageCom.get();
    if (!m_atlas || image == nullptr) return;
    auto sprite = m_atlas->Load<Sprite>(name, AssetKind::Sprite);
    if (!sprite) {
        Log::Error("CImageFrameAnimation: no sprite " + name + " in " + m_loadedName);
        return;
    }
    image->SetSprite(std::move(sprite));
    image->SetNativeSize();
}

void CImageFrameAnimation::OnEnable() {
    if (!m_imageCom.get()) m_imageCom = Handle<Image>(node()->GetComponent<Image>());
    // switchingInterval is counted down in Update, so the full interval needs its own copy. Zero
    // here means none is set yet, and the field's value is taken.
    if (m_switchingIntervalBase == 0) m_switchingIntervalBase = switchingInterval;
    ShowSprite(m_spriteNamePrefix + "0");
    m_isInited = true;
}

void CImageFrameAnimation::OnDisable() { m_isInited = false; }

void CImageFrameAnimation::Update() {
    if (!m_isInited || !m_atlas) return;
    switchingInterval -= Time::deltaTime();
    if (switchingInterval > 0) return;
    switchingInterval = m_switchingIntervalBase;
    // With 8 sprites, index 8 wraps to 0. A count of 0 would divide by zero, so the index then
    // runs on without wrapping.
    const int index = m_spriteMaxIndex != 0 ? m_spriteIndex % m_spriteMaxIndex : m_spriteIndex;
    ShowSprite(m_spriteNamePrefix + std::to_string(index));
    ++m_spriteIndex;
}

// ---- CUIVisibilityController

void CUIVisibilityController::Declare(TypeBuilder<CUIVisibilityController>&) {}

void CUIVisibilityController::Start() {
    m_rectTransform = Handle<RectTransform>(dynamic_cast<RectTransform*>(&transform()));
    Node* canvas = Node::FindByName("staticCanvas");
    const Platform* platform = Platform::TryCurrent();
    if (canvas == nullptr || platform == nullptr) return;
    // Half the screen times the canvas scale gives the limits in world units, measured from the
    // world origin: 1920 wide at scale 0.01 gives 9.6.
    const float scale = canvas->transform().localScale().x;
    m_maxX = static_cast<float>(platform->screenWidth()) * 0.5f * scale;
    m_maxY = static_cast<float>(platform->screenHeight()) * 0.5f * scale;
}

void CUIVisibilityController::Update() {
    RectTransform* rect = m_rectTransform.get();
    if (rect == nullptr) return;
    const auto c = rect->GetWorldCorners();  // bottom-left, top-left, top-right, bottom-right
    // The rectangle counts as outside only when it lies wholly past one edge. With a limit of 9.6,
    // a left edge at 10 is outside, while one at 9 with the right edge at 11 is still visible.
    const bool outside = (c[0].x > 0 && std::fabs(c[0].x) > m_maxX) || (c[3].x < 0 && std::fabs(c[3].x) > m_maxX) ||
                         (c[0].y > 0 && std::fabs(c[0].y) > m_maxY) || (c[1].y < 0 && std::fabs(c[1].y) > m_maxY);
    const bool visible = !outside;
    if (visible == m_isVisible) return;
    m_isVisible = visible;
    Transform& t = transform();
    // The children are switched and not this node, so this component keeps running and can see the
    // rectangle come back.
    for (int i = 0; i < t.childCount(); ++i) t.GetChild(i)->node()->SetActive(visible);
}

// ---- ReferGameObjects

void ReferGameObjects::Declare(TypeBuilder<ReferGameObjects>& t) {
    t.Field("names", &ReferGameObjects::names).Doc("The names, matching monos by position")
        .Field("monos", &ReferGameObjects::monos).Doc("The listed nodes and components, matching names by position")
        .Field("isDestroyed", &ReferGameObjects::isDestroyed).Doc("A flag for scripts; the framework never sets it");
}

Object* ReferGameObjects::Get(const std::string& name) const {
    // The first match decides: a later duplicate is never reached, and a name with no entry in
    // monos gives null.
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return i < monos.size() ? monos[i].get() : nullptr;
    return nullptr;
}

Object* ReferGameObjects::GetByType(const std::string& name, const std::string& typeName) const {
    Object* o = Get(name);
    if (o == nullptr) return nullptr;
    if (dynamic_cast<Node*>(o)) return typeName == "GameObject" || typeName == "Node" ? o : nullptr;
    const ComponentType* type = TypeRegistry::Find(typeName);
    auto* c = dynamic_cast<Component*>(o);
    // IsA also accepts a base type's name, and an unregistered type name gives null.
    return c && type && c->GetType().IsA(*type) ? o : nullptr;
}

const std::any* ReferGameObjects::GetCache(const std::string& key) const {
    const auto it = cache.find(key);
    return it == cache.end() ? nullptr : &it->second;
}

bool ReferGameObjects::HasKey(const std::string& name) const {
    // This looks at names alone, so it can be true where Get returns null.
    for (const auto& n : names)
        if (n == name) return true;
    return false;
}

} // namespace tb
