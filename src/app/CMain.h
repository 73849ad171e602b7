#pragma once
// The application root: fixes the screen rule and the interface scaling when it is created,
// opens the Java bridge, starts the managers when the start-up flow calls Init, and from then
// on drives the action system every frame.
#include "engine/core/Node.h"

namespace tb {

class CMain : public Declared<CMain> {
public:
    static constexpr const char* TypeName = "CMain";
    static void Declare(TypeBuilder<CMain>& t);

    [[nodiscard]] static CMain* Instance() noexcept { return s_Instance.get(); }

    void Awake() override;
    void Update() override;

    // Exit status of a run whose framework failed to start (a Lua error loading
    // luaMain or in its init).
    static constexpr int kStartFailureExitCode = 3;

    // Starts the framework once; a second call only logs "重复初始化". A failure is
    // logged at error level with its traceback and ends the run (kStartFailureExitCode).
    void Init();

    // The width/height match for a screen: 1 (by height) for an iPad or a screen wider than
    // 9:16, else 0 (by width).
    [[nodiscard]] static float ChooseMatchFactor(const std::string& deviceModel, int width, int height,
                                                 bool checkDeviceModel);

    bool m_IsInitFramework = false;
    // The start scene's interface scaler (its "matchWidthOrHeight" field is set).
    Handle<Component> canvasScaler;
    float m_MatchFactor = 0;

private:
    void StartFramework();
    static inline Handle<CMain> s_Instance;
};

void RegisterAppTypes();

} // namespace tb
