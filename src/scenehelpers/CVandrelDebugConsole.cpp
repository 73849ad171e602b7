/*
 * Holds two independent components. In the console, messages go from the log listener through
 * Collect into m_Logs, and DrawWindow paints that list during GUI passes. Listening lasts from
 * Start to OnDestroy while drawing follows OnEnable and OnDisable, so a console disabled after
 * Start still collects. The performance panel adds up frames and seconds until a window ends, then
 * turns them into one figure.
 */
#include "src/scenehelpers/CVandrelDebugConsole.h"

#include "engine/gui/Clipboard.h"
#include "engine/loop/Engine.h"
#include "engine/ui/Canvas.h"

#include <cmath>

namespace tb {

void CVandrelDebugConsole::Declare(TypeBuilder<CVandrelDebugConsole>& t) {
    t.Field("collectError", &CVandrelDebugConsole::collectError).Doc("Keeps error and exception messages");
    t.Field("collectWarning", &CVandrelDebugConsole::collectWarning).Doc("Keeps warnings");
    t.Field("collectLog", &CVandrelDebugConsole::collectLog).Doc("Keeps info messages");
    t.Field("m_Logs", &CVandrelDebugConsole::m_Logs).Doc("Kept messages, each its text and stack trace, oldest first");
    t.Field("m_IsOpenConsole", &CVandrelDebugConsole::m_IsOpenConsole).Doc("True while the window shows; false shows only its open button");
    t.Field("m_ScrollPositionText", &CVandrelDebugConsole::m_ScrollPositionText).Doc("Scroll offset of the message list in pixels");
    t.Property(
        "m_WindowRect",
        [](const CVandrelDebugConsole& c) {
            const GuiRect& r = c.m_WindowRect;
            return Vector4{r.x, r.y, r.width, r.height};
        },
        [](CVandrelDebugConsole& c, Vector4 v) { c.m_WindowRect = {v.x, v.y, v.z, v.w}; })
        .Doc("The window as x, y, width, height in pixels (the screen's top half at first)");
}

// The height is halved in whole pixels: a screen 1081 high gives a window 540 high.
CVandrelDebugConsole::CVandrelDebugConsole() {
    const Vector2 screen = ScreenSize();
    m_WindowRect = {0, 0, screen.x, float(int(screen.y) / 2)};
}

// The listener captures this, so it must not outlive the object. OnDestroy zeroes the id, which
// keeps a removal already done there from being repeated here.
CVandrelDebugConsole::~CVandrelDebugConsole() {
    if (listener_ != 0) Log::RemoveListener(listener_);
}

// The thread id is stored before the listener is added, because Collect compares against it from
// the first message on. Start must therefore run on the thread whose messages are wanted.
void CVandrelDebugConsole::Start() {
    mainThread_ = std::this_thread::get_id();
    // Zero means not registered, so a second Start does not add a second listener and double the
    // entries.
    if (listener_ == 0)
        listener_ = Log::AddListener([this](const std::string& text, const std::string& stack, LogLevel level) {
            Collect(text, stack, level);
        });
}

void CVandrelDebugConsole::OnEnable() {
    if (ImmediateGui* gui = ImmediateGui::Current(true)) gui->AddClient(*this, *this);
}

void CVandrelDebugConsole::OnDisable() {
    if (ImmediateGui* gui = ImmediateGui::Current(false)) gui->RemoveClient(*this);
}

void CVandrelDebugConsole::OnDestroy() {
    if (listener_ != 0) Log::RemoveListener(listener_);
    listener_ = 0;
    m_Logs.clear();
}

void CVandrelDebugConsole::Collect(const std::string& text, const std::string& stack, LogLevel level) {
    // Messages written on other threads are not the main thread's notification.
    if (std::this_thread::get_id() != mainThread_) return;
    const std::string entry = text + "\n" + stack;
    // Errors and exceptions share one switch. A message has one level, so at most one of these two
    // tests stores it.
    if (collectError && (level == LogLevel::Error || level == LogLevel::Exception)) m_Logs.push_back(entry);
    if ((level == LogLevel::Warning && collectWarning) || (level == LogLevel::Info && collectLog)) m_Logs.push_back(entry);
}

// An entry already has a line break between text and stack, so text "A" with stack "s" copies as
// "A\ns\n".
std::string CVandrelDebugConsole::CopyText() const {
    std::string all;
    for (const auto& entry : m_Logs) all += entry + "\n";
    return all;
}

void CVandrelDebugConsole::OnGUI(ImmediateGui& gui) {
    if (!m_IsOpenConsole) {
        gui.BeginHorizontal();
        if (gui.Button("打开控制台", {200, 200})) m_IsOpenConsole = true;
        gui.EndHorizontal();
        return;
    }
    // The returned rectangle is stored, so a change made by the window call carries over to the
    // next pass.
    m_WindowRect = gui.Window(0, m_WindowRect, [&] { DrawWindow(gui); }, "Console");
}

void CVandrelDebugConsole::DrawWindow(ImmediateGui& gui) {
    gui.BeginHorizontal();
    // Clearing happens before the list is drawn, so this pass already shows it empty. Closing only
    // sets the flag: the rest of the window is still drawn, and the next pass shows the open
    // button.
    if (gui.Button("清除", {200, 200})) m_Logs.clear();
    if (gui.Button("关闭", {200, 200})) m_IsOpenConsole = false;
    if (gui.Button("复制", {200, 200})) Clipboard::SetText(CopyText());
    gui.EndHorizontal();
    // The skin is shared: every later pass sees these widths too.
    gui.skin().verticalScrollbarWidth = 40;
    gui.skin().verticalScrollbarThumbWidth = 35;
    m_ScrollPositionText = gui.BeginScrollView(m_ScrollPositionText);
    // By index: a message logged while drawing joins the list.
    for (std::size_t i = 0; i < m_Logs.size(); ++i) {
        // The colour belongs to the shared gui, so it is put back after each entry; otherwise the
        // red would spread to whatever is drawn next. Entries are red whatever their severity.
        const Color previous = gui.contentColor();
        gui.SetContentColor({1, 0, 0, 1});
        gui.TextArea(m_Logs[i]);
        gui.SetContentColor(previous);
    }
    gui.EndScrollView();
}

void CVandrelPerformancePanel::Declare(TypeBuilder<CVandrelPerformancePanel>& t) {
    t.Field("FPSText", &CVandrelPerformancePanel::FPSText).Doc("Text widget showing \"FPS : N\" every frame; none: nothing shown");
    t.Field("m_TotalFrameCount", &CVandrelPerformancePanel::m_TotalFrameCount).Doc("Frames counted in the current window");
    t.Field("m_TotalTime", &CVandrelPerformancePanel::m_TotalTime).Doc("Unscaled seconds counted in the current window");
    t.Field("m_CalculateInterval", &CVandrelPerformancePanel::m_CalculateInterval).Doc("Seconds of each measuring window (default 0.5)");
    t.Field("m_FpsTimer", &CVandrelPerformancePanel::m_FpsTimer).Doc("Seconds left in the current window");
    t.Field("m_CurFps", &CVandrelPerformancePanel::m_CurFps).Doc("Frames per second measured over the last window (30 before the first)");
}

// Without this the timer would start at 0 and the first window would end after a single frame.
void CVandrelPerformancePanel::Start() { m_FpsTimer = m_CalculateInterval; }

void CVandrelPerformancePanel::Update() {
    // Real frame time: a paused game (time scale 0) still shows its frame rate.
    const float dt = Time::unscaledDeltaTime();
    m_TotalFrameCount += 1;
    m_TotalTime += dt;
    m_FpsTimer -= dt;
    // The rate divides by the time really counted, not by the interval, so overshoot does no harm:
    // with frames of 0.3 s and an interval of 0.5 s, the window ends after two frames and gives 2
    // / 0.6 = 3.33, shown as 3.
    if (m_FpsTimer <= 0) {
        // The small bias keeps 30 frames of 1/60 s, summed in floats, at 60 and not 59.
        if (m_TotalTime > 0) m_CurFps = int(std::floor(double(m_TotalFrameCount) / double(m_TotalTime) + 1e-4));
        m_TotalFrameCount = 0;
        m_TotalTime = 0;
        m_FpsTimer = m_CalculateInterval;
    }
    // Between window ends this repeats the last measured figure.
    if (Text* text = FPSText.get()) text->SetText("FPS : " + std::to_string(m_CurFps));
}

} // namespace tb
