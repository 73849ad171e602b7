/*
 * Drives the start-up panel's controls through handles that Show binds by path lookup. Later calls
 * resolve their handle again and skip the work when the control is not there, so a panel that
 * lacks some controls still runs. Show has to come first, because the other methods act only on
 * what it bound. For the pop-up types it knows, ShowPopupPanel replaces the listeners of both
 * buttons, so callbacks from an earlier pop-up cannot fire again.
 */
#include "src/boot/CUIGamePreparedPanel.h"

#include "engine/log/Log.h"

namespace tb {
namespace {

// A missing node and a node without the component end the same way: one logged error and a handle
// on null, which the callers test before use.
template <class T> Handle<T> Find(Node& root, const char* path) {
    Node* n = root.Find(path);
    T* c = n ? n->GetComponent<T>() : nullptr;
    if (!c) Log::Error(std::string("start-up panel has no ") + T::TypeName + " at " + path);
    return Handle<T>(c);
}

} // namespace

void CUIGamePreparedPanel::Show(Node& node, const std::string& okStr, const std::string& cancelStr) {
    gameObject = Handle<Node>(&node);
    // Binding dereferences gameObject, so the handle has to be set before this call.
    BindComponent();
    if (auto* t = m_BtnOkText.get()) t->SetText(okStr);
    if (auto* t = m_BtnCancelText.get()) t->SetText(cancelStr);
    // Activated last, so the button texts are in place before the panel appears.
    node.SetActive(true);
}

void CUIGamePreparedPanel::BindComponent() {
    Node& n = *gameObject;
    m_TxtVersion = Find<Text>(n, "txt_versionName");
    m_TxtStepDesc = Find<Text>(n, "txt_stepDesc");
    m_SldProgressBar = Find<Slider>(n, "sld_progressBar");
    m_TxtProgressBarDesc = Find<Text>(n, "sld_progressBar/txt_desc");
    m_ObjVersionUpdatePopup = Handle<Node>(n.Find("nod_versionUpdatePopup"));
    m_TxtVersionUpdateTips = Find<Text>(n, "nod_versionUpdatePopup/txt_versionUpdateTips");
    m_BtnOk = Find<Button>(n, "nod_versionUpdatePopup/btn_ok");
    m_BtnCancel = Find<Button>(n, "nod_versionUpdatePopup/btn_cancel");
    m_BtnOkText = Find<Text>(n, "nod_versionUpdatePopup/btn_ok/txt_desc");
    m_BtnCancelText = Find<Text>(n, "nod_versionUpdatePopup/btn_cancel/txt_desc");
    // The bar only reports progress, so the user must not be able to drag it.
    if (auto* s = m_SldProgressBar.get()) s->SetInteractable(false);
    if (auto* p = m_ObjVersionUpdatePopup.get()) p->SetActive(false);
    else Log::Error("start-up panel has no node at nod_versionUpdatePopup");
}

void CUIGamePreparedPanel::Hide() {
    if (auto* n = gameObject.get()) n->SetActive(false);
}

void CUIGamePreparedPanel::SetStepDescription(const std::string& desc) {
    if (auto* t = m_TxtStepDesc.get()) t->SetText(desc);
}

void CUIGamePreparedPanel::SetProgressBarDesc(const std::string& desc) {
    if (auto* t = m_TxtProgressBarDesc.get()) t->SetText(desc);
}

void CUIGamePreparedPanel::InitProgressBar(float min, float max) {
    if (auto* s = m_SldProgressBar.get()) {
        s->SetMinValue(min);
        s->SetMaxValue(max);
    }
}

void CUIGamePreparedPanel::SetProgressBarValue(float value) {
    if (auto* s = m_SldProgressBar.get()) s->SetValue(value);
}

float CUIGamePreparedPanel::GetProgressBarValue() const {
    auto* s = m_SldProgressBar.get();
    // Gives 0 when no slider is bound, which a caller cannot tell from a bar standing at 0.
    return s ? s->value() : 0.0f;
}

void CUIGamePreparedPanel::ShowPopupPanel(int openType, const std::string& desc, Action callback1, Action callback2) {
    Node* popup = m_ObjVersionUpdatePopup.get();
    Button* ok = m_BtnOk.get();
    Button* cancel = m_BtnCancel.get();
    // Unless all three controls are bound, nothing is shown and neither callback is registered.
    if (!popup || !ok || !cancel) return;
    popup->SetActive(true);
    float x = 0;
    // Types 1, 3 and 4 have one button: Cancel is hidden and OK moves to the centre at x 0. Type 2
    // shows both, Cancel at -120 and OK at 120.
    if (openType == 1 || openType == 3 || openType == 4) {
        cancel->onClick.RemoveAllListeners();
        cancel->node()->SetActive(false);
        x = 0;
    } else if (openType == 2) {
        cancel->onClick.RemoveAllListeners();
        if (callback2) cancel->onClick.AddListener(callback2);
        cancel->node()->SetActive(true);
        // Cancel takes y and z from OK, so both buttons share a row wherever the template put
        // them.
        const Vector3 okPos = ok->transform().localPosition();
        cancel->transform().SetLocalPosition({-120, okPos.y, okPos.z});
        x = 120;
    } else {
        return;
    }
    ok->onClick.RemoveAllListeners();
    // Calling an empty std::function throws, so an empty callback is not registered and the button
    // is left without a listener.
    if (callback1) ok->onClick.AddListener(callback1);
    const Vector3 okPos = ok->transform().localPosition();
    ok->transform().SetLocalPosition({x, okPos.y, okPos.z});
    if (auto* t = m_TxtVersionUpdateTips.get()) t->SetText(desc);
}

void CUIGamePreparedPanel::HidePopupPanel() {
    if (auto* p = m_ObjVersionUpdatePopup.get()) p->SetActive(false);
}

} // namespace tb
