#pragma once
// The start-up panel's view: version and step texts, a progress bar and one
// pop-up with OK and Cancel. Controls are found by fixed paths under the panel.
#include "engine/core/Node.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"

#include <functional>
#include <string>

namespace tb {

class CUIGamePreparedPanel {
public:
    using Action = std::function<void()>;

    void Show(Node& node, const std::string& okStr, const std::string& cancelStr);
    void Hide();
    void SetStepDescription(const std::string& desc);
    void SetProgressBarDesc(const std::string& desc);
    void InitProgressBar(float min, float max);
    void SetProgressBarValue(float value);
    [[nodiscard]] float GetProgressBarValue() const;
    void ShowPopupPanel(int openType, const std::string& desc, Action callback1, Action callback2);
    void HidePopupPanel();

    Handle<Text> m_TxtVersion;
    Handle<Text> m_TxtStepDesc;
    Handle<Slider> m_SldProgressBar;
    Handle<Text> m_TxtProgressBarDesc;
    Handle<Node> m_ObjVersionUpdatePopup;
    Handle<Text> m_TxtVersionUpdateTips;
    Handle<Button> m_BtnOk;
    Handle<Button> m_BtnCancel;
    Handle<Text> m_BtnOkText;
    Handle<Text> m_BtnCancelText;
    Handle<Node> gameObject;

private:
    void BindComponent();
};

} // namespace tb
