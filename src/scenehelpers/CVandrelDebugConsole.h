#pragma once
// Testers' tools on the device. CVandrelDebugConsole collects the log messages of the
// chosen severities and shows them in an on-screen window with buttons to clear, copy
// and close; CVandrelPerformancePanel measures the frame rate over half-second windows
// and writes it into a text widget.
#include "engine/core/Component.h"
#include "engine/gui/ImmediateGui.h"
#include "engine/log/Log.h"
#include "engine/ui/Text.h"

#include <string>
#include <thread>
#include <vector>

namespace tb {

class CVandrelDebugConsole : public Declared<CVandrelDebugConsole>, public GuiClient {
public:
    static constexpr const char* TypeName = "CVandrelDebugConsole";
    static void Declare(TypeBuilder<CVandrelDebugConsole>& t);

    // The window takes the top half of the screen as it is now.
    CVandrelDebugConsole();
    ~CVandrelDebugConsole() override;

    bool collectError = true;
    bool collectWarning = false;
    bool collectLog = false;
    std::vector<std::string> m_Logs;
    GuiRect m_WindowRect;
    Vector2 m_ScrollPositionText;
    bool m_IsOpenConsole = false;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnGUI(ImmediateGui& gui) override;

    // What "复制" puts on the clipboard: every entry followed by "\n".
    [[nodiscard]] std::string CopyText() const;

private:
    void Collect(const std::string& text, const std::string& stack, LogLevel level);
    void DrawWindow(ImmediateGui& gui);

    int listener_ = 0;
    std::thread::id mainThread_;
};

class CVandrelPerformancePanel : public Declared<CVandrelPerformancePanel> {
public:
    static constexpr const char* TypeName = "CVandrelPerformancePanel";
    static void Declare(TypeBuilder<CVandrelPerformancePanel>& t);

    Handle<Text> FPSText;
    int m_TotalFrameCount = 0;
    float m_TotalTime = 0;
    float m_CalculateInterval = 0.5f;
    float m_FpsTimer = 0;
    int m_CurFps = 30;

    void Start() override;
    void Update() override;
};

} // namespace tb
