/*
 * Declares a control whose settings are public data and whose interaction flags are private,
 * changed by event and lifecycle callbacks. Working out the state and showing it are separate
 * steps: currentSelectionState derives it from the flags, DoStateTransition displays it. Button
 * derives from this and adds click and submit handling, with its persistent listeners also exposed
 * as three parallel lists.
 */
#pragma once
// Selectable: an interactive control with visual states (normal, highlighted,
// pressed, selected, disabled) shown by a colour tint, a sprite swap or an
// animation trigger. Button adds a click event.

#include "engine/bundle/Asset.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIEvent.h"

#include <memory>
#include <string>

namespace tb {

class Image;

// The numbers match the 0 to 3 documented for the transition field, so a new mode must not
// renumber the old ones.
enum class Transition : int { None = 0, ColorTint = 1, SpriteSwap = 2, Animation = 3 };
enum class SelectionState : int { Normal = 0, Highlighted = 1, Pressed = 2, Selected = 3, Disabled = 4 };

// Tints are multiplied by colorMultiplier before they are shown. The defaults are white, a slight
// darkening of 245/255 (about 0.96), a stronger one of 200/255 (about 0.78), and for disabled also
// an alpha of 128/255 (about 0.5).
struct ColorBlock {
    Color normalColor = Color::white();
    Color highlightedColor{245.0f / 255, 245.0f / 255, 245.0f / 255, 1};
    Color pressedColor{200.0f / 255, 200.0f / 255, 200.0f / 255, 1};
    Color selectedColor{245.0f / 255, 245.0f / 255, 245.0f / 255, 1};
    Color disabledColor{200.0f / 255, 200.0f / 255, 200.0f / 255, 128.0f / 255};
    float colorMultiplier = 1;
    float fadeDuration = 0.1f;
};

// There is no sprite for the normal state: the override is set to null then, as it is for a state
// whose sprite is unset.
struct SpriteState {
    std::shared_ptr<Sprite> highlightedSprite, pressedSprite, selectedSprite, disabledSprite;
};

class Selectable : public Declared<Selectable>,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler,
                   public IMoveHandler {
public:
    static constexpr const char* TypeName = "Selectable";
    static void Declare(TypeBuilder<Selectable>& t);

    [[nodiscard]] bool interactable() const noexcept { return interactable_; }
    void SetInteractable(bool v);
    // Interactable and inside canvas groups that allow interaction.
    [[nodiscard]] bool IsInteractable() const;
    [[nodiscard]] bool IsActive() const { return isActiveAndEnabled(); }

    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    SpriteState spriteState;
    std::string normalTrigger = "Normal", highlightedTrigger = "Highlighted", pressedTrigger = "Pressed",
                selectedTrigger = "Selected", disabledTrigger = "Disabled";
    // A handle that may be empty, so it is tested before use. Awake fills it from the same node if
    // nothing was assigned.
    Handle<Graphic> targetGraphic;
    bool navigationEnabled = true; // a press selects the control

    [[nodiscard]] Image* image() const;
    [[nodiscard]] SelectionState currentSelectionState() const;
    // The state last shown and the animation trigger it fired (the animation transition has no animator here).
    [[nodiscard]] SelectionState shownState() const noexcept { return shownState_; }
    // Keeps the last name fired under the Animation transition, even after a change to another
    // transition mode.
    [[nodiscard]] const std::string& lastAnimationTrigger() const noexcept { return lastTrigger_; }
    [[nodiscard]] int animationTriggerCount() const noexcept { return triggerCount_; }

    void Select();
    // Shows a state; `instant` skips the colour fade.
    virtual void DoStateTransition(SelectionState state, bool instant);

    [[nodiscard]] bool isPointerInside() const noexcept { return pointerInside_; }
    [[nodiscard]] bool isPointerDown() const noexcept { return pointerDown_; }
    [[nodiscard]] bool hasSelection() const noexcept { return hasSelection_; }

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void OnSelect(BaseEventData& e) override;
    void OnDeselect(BaseEventData& e) override;
    // Directional moves are accepted and leave the selection where it is.
    void OnMove(AxisEventData&) override {}

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Colour fields for the declaration.
    [[nodiscard]] Color normalColorValue() const { return colors.normalColor; }
    // Stores the colour without repainting; the graphic picks it up at the next state transition,
    // as with the setters below.
    void SetNormalColor(Color c) { colors.normalColor = c; }
    [[nodiscard]] Color highlightedColorValue() const { return colors.highlightedColor; }
    void SetHighlightedColor(Color c) { colors.highlightedColor = c; }
    [[nodiscard]] Color pressedColorValue() const { return colors.pressedColor; }
    void SetPressedColor(Color c) { colors.pressedColor = c; }
    [[nodiscard]] Color selectedColorValue() const { return colors.selectedColor; }
    void SetSelectedColor(Color c) { colors.selectedColor = c; }
    [[nodiscard]] Color disabledColorValue() const { return colors.disabledColor; }
    void SetDisabledColor(Color c) { colors.disabledColor = c; }
    [[nodiscard]] float colorMultiplierValue() const { return colors.colorMultiplier; }
    void SetColorMultiplier(float v) { colors.colorMultiplier = v; }
    [[nodiscard]] float fadeDurationValue() const { return colors.fadeDuration; }
    void SetFadeDuration(float v) { colors.fadeDuration = v; }

protected:
    void EvaluateAndTransitionToSelectionState();
    // A derived class that writes this directly skips the deselection and the repaint that
    // SetInteractable does.
    bool interactable_ = true;

private:
    // The raw inputs to currentSelectionState. OnDisable clears these three flags, so a press that
    // was held when the control went off does not reappear.
    bool pointerInside_ = false;
    bool pointerDown_ = false;
    bool hasSelection_ = false;
    // What was last displayed, not what the flags say now; a change in a canvas group can leave
    // the two apart until the next transition.
    SelectionState shownState_ = SelectionState::Normal;
    std::string lastTrigger_;
    int triggerCount_ = 0;
};

class Button : public Declared<Button, Selectable>, public IPointerClickHandler, public ISubmitHandler {
public:
    static constexpr const char* TypeName = "Button";
    static void Declare(TypeBuilder<Button>& t);

    UIEvent<> onClick;

    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit(BaseEventData& e) override;

    // Persistent listeners as template fields: parallel lists of targets, method names and arguments.
    [[nodiscard]] std::vector<Handle<Object>> onClickTargets() const;
    void SetOnClickTargets(std::vector<Handle<Object>> v);
    [[nodiscard]] std::vector<std::string> onClickMethods() const;
    void SetOnClickMethods(std::vector<std::string> v);
    [[nodiscard]] std::vector<std::string> onClickArguments() const;
    void SetOnClickArguments(std::vector<std::string> v);

protected:
    // Returns without a click when the control is inactive or not interactable.
    void Press();
};

} // namespace tb
