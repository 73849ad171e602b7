#pragma once
// The game's button: the toolkit's button with click and long-press callbacks from
// scripts (a long press repeats every frame while held and swallows the click), a
// guard against presses made with several fingers down, a quick scale punch on press
// and release (in the animation transition mode), a group of state displays of which
// one is shown, and an image tinted with the interactable state.
#include "engine/tween/Tweener.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"

#include <functional>
#include <vector>

namespace tb {

class CUIButton final : public Declared<CUIButton, Button> {
public:
    static constexpr const char* TypeName = "CUIButton";
    static void Declare(TypeBuilder<CUIButton>& t);

    enum class PointerType : int { Down = 0, Up = 1, Exit = 2 };

    // Adds the action to the click event, unless the template already wired it (a warning).
    void AddClick(std::function<void()> action, bool enabledMultiTouch);
    void AddClickTouch(std::function<void()> action);
    // Replaces the long-press callback (a warning when one was set).
    void AddLongPress(std::function<void()> action, bool enabledMultiTouch);
    void RemoveLongPress() { m_LongPressCall = nullptr; }
    // The base flag, and the target image white when interactable, black when not.
    void SetInteractable(bool value);
    // 0 press, 1 release: the scale punch.
    void GoAnimation(int index);
    void SetShowState(int index);
    [[nodiscard]] int stateIndex() const noexcept { return m_StateIndex; }
    // While the button runs this switches the display; a template stores the value.
    void SetStateIndex(int value);

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit(BaseEventData& e) override;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    Handle<Image> targetImage;
    Handle<Node> target;
    Vector3 m_TargetSize{1.1f, 1.1f, 1.1f};
    Vector3 m_NormalSize{1, 1, 1};
    std::vector<Handle<Node>> buttonStateGroup;
    bool m_MultiTouchEnabled = false;

    // State, readable by scripts.
    PointerType m_pointerType = PointerType::Exit;
    float m_longPressTime = 0.5f;
    bool m_IsStartPress = false;
    bool m_IsTriggerEvent = true;
    [[nodiscard]] bool hasLongPress() const noexcept { return static_cast<bool>(m_LongPressCall); }
    [[nodiscard]] Tween punch() const noexcept { return m_doScale; }

    static constexpr float kLongPressTime = 0.5f;
    static constexpr float kPunchDuration = 0.03f;

private:
    [[nodiscard]] bool SeveralTouches() const;
    [[nodiscard]] std::string Name() const;
    std::function<void()> m_LongPressCall;
    int m_StateIndex = 0;
    Tween m_doScale;
};

} // namespace tb
