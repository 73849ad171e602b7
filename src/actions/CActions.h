#pragma once
// Leaf actions: wait, call back, and move / scale / rotate / fade through the tween
// library (the action only watches for the tween's completion).
#include "engine/core/Node.h"
#include "engine/tween/Tweener.h"
#include "src/actions/IAction.h"

#include <functional>
#include <memory>

namespace tb {

class CDelayAction final : public IAction {
public:
    [[nodiscard]] static std::shared_ptr<CDelayAction> Allocate(float delayTime);
    bool OnExecute(float t) override;
    void Reset() override { m_Timer = 0; }
    void Dispose() override { HandBack<CDelayAction>(); }
    void OnRecycle() override {
        m_DelayTime = 0;
        m_Timer = 0;
    }

    float m_DelayTime = 0;
    float m_Timer = 0;
};

class CEventAction final : public IAction {
public:
    [[nodiscard]] static std::shared_ptr<CEventAction> Allocate(std::function<void()> ac);
    bool OnExecute(float t) override;
    void Reset() override {}
    void Dispose() override { HandBack<CEventAction>(); }
    void OnRecycle() override { m_Event = nullptr; }

    std::function<void()> m_Event;
};

// The shared shape of the four tween actions: the first step starts the tween, later
// steps report whether it completed.
class CTweenAction : public IAction {
public:
    ~CTweenAction() override { m_Tween.Kill(); }
    bool OnExecute(float t) override;
    void Reset() override;
    void OnRecycle() override;

    Handle<Node> m_Target;
    float m_Time = 0;
    bool m_IsComplete = false;
    bool m_IsStart = false;
    // A flag of the scripts' own; nothing here reads it.
    bool IsRecycle = false;

protected:
    void Setup(Node* go, float time);
    // Starts the tween on the target; an invalid tween when none could start.
    virtual Tween StartTween(Node& target) = 0;
    Tween m_Tween;
};

class CMoveAction final : public CTweenAction {
public:
    [[nodiscard]] static std::shared_ptr<CMoveAction> Allocate(Node* go, Vector3 point, float time);
    void Dispose() override { HandBack<CMoveAction>(); }
    [[nodiscard]] const Tween& m_Move() const noexcept { return m_Tween; }
    Vector3 m_Vector3{};

private:
    Tween StartTween(Node& target) override;
};

class CScaleAction final : public CTweenAction {
public:
    [[nodiscard]] static std::shared_ptr<CScaleAction> Allocate(Node* go, Vector3 point, float time);
    void Dispose() override { HandBack<CScaleAction>(); }
    [[nodiscard]] const Tween& m_Scale() const noexcept { return m_Tween; }
    Vector3 m_Vector3{};

private:
    Tween StartTween(Node& target) override;
};

class CRotateAction final : public CTweenAction {
public:
    [[nodiscard]] static std::shared_ptr<CRotateAction> Allocate(Node* go, Vector3 point, float time);
    void Dispose() override { HandBack<CRotateAction>(); }
    [[nodiscard]] const Tween& m_Rotate() const noexcept { return m_Tween; }
    Vector3 m_Vector2{};  // end rotation, Euler angles in degrees
    int m_Loop = 1;

private:
    Tween StartTween(Node& target) override;
};

class CAlphaAction final : public CTweenAction {
public:
    [[nodiscard]] static std::shared_ptr<CAlphaAction> Allocate(Node* go, float alpha, float time);
    void Dispose() override { HandBack<CAlphaAction>(); }
    [[nodiscard]] const Tween& m_AlphaAnim() const noexcept { return m_Tween; }
    float m_Alpha = 0;

private:
    Tween StartTween(Node& target) override;
};

} // namespace tb
