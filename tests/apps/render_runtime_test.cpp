// Drawing options of tamblern run: screenshots through EGL, their errors, and a window
// under a virtual X server that takes a click and quits when it is closed.
#include "tests/apps/RuntimeFixture.h"

#include "engine/bundle/Decode.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <thread>
#include <unistd.h>

// Runs tamblern as a child process and judges its drawing from outside: by exit status, log text,
// PNG pixels and what an X server shows. The tests share one Lua stage, so pixel (42, 32) of a 64
// × 64 screen is where they look for red. Screenshot checks first probe whether the machine can
// draw, and the window test starts its own X server and skips if it gets none. That test depends
// on its order: log line, window, red pixel, click, close request, exit status.
extern char** environ;

using ::testing::HasSubstr;

namespace {

// A red 20 × 10 button right of the screen's centre that logs its clicks.
const char* kStageMain = R"(
luaMain = {}
function luaMain:init()
  local canvas = Node("Stage")
  canvas:AddComponent("Canvas")
  local red = Node("Red")
  red:SetParent(canvas, false)
  red:AddComponent("Image").color = Color(1, 0, 0, 1)
  local rt = red:GetComponent("RectTransform")
  rt.sizeDelta = Vector2(20, 10)
  rt.anchoredPosition = Vector2(10, 0)
  red:AddComponent("Button").onClick:AddListener(function() Debug.Log("red clicked") end)
  Debug.Log("stage ready")
end
function luaMain:onUpdate() end
function luaMain:onCoUpdate() end
function luaMain:onLateUpdate() end
function luaMain:onFixedUpdate() end
)";

std::array<int, 4> PixelAt(const tb::DecodedImage& img, int x, int y) {
    // Four bytes per pixel, row after row: (42, 32) in a 64 wide image starts at byte (32 * 64 +
    // 42) * 4 = 8360. There is no bounds check, so x and y must lie inside the image.
    const std::size_t at = (std::size_t(y) * std::size_t(img.width) + std::size_t(x)) * 4;
    return {img.rgba[at], img.rgba[at + 1], img.rgba[at + 2], img.rgba[at + 3]};
}

class RenderRuntime : public Runtime {
protected:
    // Whether this machine can draw off-screen at all (the tests that need it skip otherwise).
    bool CanDraw(std::string& why) {
        // One 8x8 frame is the cheapest full trip through the drawing path. Status 0 is the only
        // proof accepted; for anything else the log goes back through `why` as the reason to skip.
        Result probe = Run(Base() + " --frames 1 --screen 8x8 --screenshot " + (dir / "probe.png").string());
        why = probe.log;
        return probe.status == 0;
    }
};

TEST_F(RenderRuntime, ScreenshotsShowTheGameAtTheScreenSize) {
    Game(kStageMain);
    std::string why;
    if (!CanDraw(why)) GTEST_SKIP() << "no off-screen drawing here: " << why;
    const fs::path shot = dir / "shot.png";
    // 40 frames of 0.02 s make 0.8 s of game time, enough for the start-up to finish and the
    // script to build its stage before the picture is taken.
    Result r = Run(Base() + " --frames 40 --dt 0.02 --screen 64x64 --screenshot " + shot.string());
    ASSERT_EQ(r.status, 0) << r.log;
    EXPECT_THAT(r.log, HasSubstr("stage ready"));
    const auto img = ReadPng(shot);
    ASSERT_TRUE(img.error.empty()) << img.error;
    EXPECT_EQ(img.width, 64);
    EXPECT_EQ(img.height, 64);
    // The screen's centre is x = 32 and the button sits 10 to the right, so it covers x from 32 to
    // 52 and (42, 32) is its middle. Pixel 20 lies well to its left.
    EXPECT_EQ(PixelAt(img, 42, 32), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(PixelAt(img, 20, 32)[0], 0);

    // Several frames: numbered files, the first before the game's stage exists.
    r = Run(Base() + " --frames 40 --dt 0.02 --screen 64x64 --screenshot " + shot.string() +
            " --screenshot-frame 1 --screenshot-frame 40");
    ASSERT_EQ(r.status, 0) << r.log;
    EXPECT_EQ(PixelAt(ReadPng(dir / "shot-40.png"), 42, 32)[0], 255);
    // Frame 1 comes before the script's init, so the same pixel must not be red yet. This also
    // shows that the two files hold different frames.
    EXPECT_NE(PixelAt(ReadPng(dir / "shot-1.png"), 42, 32), (std::array<int, 4>{255, 0, 0, 255}));
}

TEST_F(RenderRuntime, AScreenshotThatCannotBeMadeIsOneErrorLineAndStatusTwo) {
    Game(kStageMain);
    struct Case {
        std::string args;
        std::string message;
        // Set for mistakes that show only once drawing has begun. They are left out where the
        // probe failed, since another error would come first there.
        bool needsDrawing;
    };
    const Case cases[] = {
        {" --screen 64", "--screen needs WIDTHxHEIGHT", false},
        {" --screen 0x10", "--screen needs WIDTHxHEIGHT", false},
        {" --screenshot-frame 2", "--screenshot-frame needs --screenshot", false},
        {" --screenshot " + (dir / "shot.png").string() + " --screenshot-frame x", "positive whole number", false},
        {" --screenshot " + (dir / "no" / "such" / "shot.png").string(), "screenshot folder not found", true},
        {" --frames 3 --screenshot " + (dir / "late.png").string() + " --screenshot-frame 9", "before screenshot frame 9", true},
    };
    std::string why;
    const bool canDraw = CanDraw(why);
    for (const auto& c : cases) {
        if (c.needsDrawing && !canDraw) continue;
        // The case's options come after --frames 3, so asking for screenshot frame 9 names a frame
        // this run never reaches.
        Result r = Run(Base() + " --dt 0.02 --frames 3" + c.args);
        EXPECT_EQ(r.status, 2) << c.args << "\n" << r.log;
        EXPECT_THAT(r.log, HasSubstr(c.message)) << c.args;
        // Exactly one newline means the message is the whole output. Runs that got as far as
        // drawing may log other lines too, so for them only a repeated error line is ruled out.
        if (!c.needsDrawing) EXPECT_EQ(std::count(r.log.begin(), r.log.end(), '\n'), 1) << c.args << ":\n" << r.log;
        else EXPECT_EQ(r.log.find("tamblern run: error:"), r.log.rfind("tamblern run: error:")) << r.log;
    }
    EXPECT_FALSE(fs::exists(dir / "late.png"));

    // No EGL driver at all: the screenshot cannot be made, before the run starts.
    ::setenv("__EGL_VENDOR_LIBRARY_FILENAMES", (dir / "no-vendor.json").c_str(), 1);
    // The child inherits the variable set above, which tells the EGL loader to read its driver
    // list from a file that does not exist. This needs no probe, because a machine without EGL
    // must give the same answer.
    Result r = Run(Base() + " --frames 3 --screenshot " + (dir / "x.png").string());
    ::unsetenv("__EGL_VENDOR_LIBRARY_FILENAMES");
    EXPECT_EQ(r.status, 2) << r.log;
    EXPECT_THAT(r.log, HasSubstr("cannot take screenshots"));
    EXPECT_EQ(std::count(r.log.begin(), r.log.end(), '\n'), 1) << r.log;
}

TEST_F(RenderRuntime, AWindowWithoutADisplayIsOneWarningAndTheRunGoesOnHeadless) {
    Game(kStageMain);
    const char* display = std::getenv("DISPLAY");
    // A copy is needed: the pointer from getenv may no longer be valid once the environment is
    // changed below.
    const std::string saved = display ? display : "";
    ::unsetenv("DISPLAY");
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    // SDL is pinned to its x11 driver and has no DISPLAY, so it cannot open a window through some
    // other driver on the machine running the test.
    Result r = Run(Base() + " --frames 40 --dt 0.02 --window");
    ::unsetenv("SDL_VIDEODRIVER");
    if (!saved.empty()) ::setenv("DISPLAY", saved.c_str(), 1);
    EXPECT_EQ(r.status, 0) << r.log;
    EXPECT_THAT(r.log, HasSubstr("[warning] render: no window ("));
    EXPECT_THAT(r.log, HasSubstr("stage ready"));
}

// A virtual X server on a display it picks itself, stopped with the test.
class VirtualDisplay {
public:
    // Xvfb picks a free display number and writes it to the pipe, so parallel tests do not fight
    // over a fixed one. If any step fails the name stays empty, which callers must check.
    VirtualDisplay() {
        int fds[2];
        if (::pipe(fds) != 0) return;
        const std::string fd = std::to_string(fds[1]);
        const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten", "tcp", nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child keeps just the write end. The parent closes its own copy of that end before
        // reading; otherwise the read loop would wait forever if Xvfb died without writing a
        // number.
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const int rc = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        if (rc != 0) {
            // After a failed spawn the pid is unspecified, so it is reset to keep the destructor
            // from signalling a stranger.
            pid_ = 0;
            ::close(fds[0]);
            return;
        }
        // Reads up to the newline or the end of the pipe: "99\n" becomes ":99".
        std::string number;
        char c = 0;
        while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(fds[0]);
        if (!number.empty()) name_ = ":" + number;
    }
    // Waits after the signal, so the server is gone and reaped when the test ends. The check on
    // pid_ matters, because kill with pid 0 would signal the test's own process group.
    ~VirtualDisplay() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    [[nodiscard]] const std::string& name() const { return name_; }

private:
    pid_t pid_ = 0;
    std::string name_;
};

// Waits (a long bound, for a loaded machine) until the file holds `text`.
bool WaitForText(const fs::path& file, const std::string& text) {
    // 1200 tries 50 ms apart give about 60 s. The file may not exist in the first rounds, as the
    // child's shell creates it.
    for (int i = 0; i < 1200; ++i) {
        std::error_code ec;
        if (fs::exists(file, ec) && tb::ReadFile(file).find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// Depth-first search from w down for the first window with exactly this title; 0 means none.
// Window managers and toolkits may nest windows, so the root's direct children are not enough.
Window FindWindow(Display* d, Window w, const char* title) {
    char* name = nullptr;
    if (XFetchName(d, w, &name) && name != nullptr) {
        const bool match = std::string(name) == title;
        XFree(name);
        if (match) return w;
    }
    Window root = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    Window found = 0;
    if (XQueryTree(d, w, &root, &parent, &children, &n)) {
        for (unsigned i = 0; i < n && found == 0; ++i) found = FindWindow(d, children[i], title);
        if (children != nullptr) XFree(children);
    }
    return found;
}

void SendButton(Display* d, Window w, int type, int x, int y) {
    XEvent e{};
    e.xbutton.type = type;
    e.xbutton.display = d;
    e.xbutton.window = w;
    e.xbutton.root = DefaultRootWindow(d);
    e.xbutton.x = x;
    e.xbutton.y = y;
    e.xbutton.button = Button1;
    e.xbutton.same_screen = True;
    // X reports the buttons held before the event: none for a press, button 1 for its release.
    e.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
    XSendEvent(d, w, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &e);
}

TEST_F(RenderRuntime, AWindowDrawsTakesAClickAndQuitsWithZeroWhenClosed) {
    Game(kStageMain);
    VirtualDisplay xvfb;
    if (xvfb.name().empty()) GTEST_SKIP() << "no Xvfb here";
    Display* x = XOpenDisplay(xvfb.name().c_str());
    ASSERT_NE(x, nullptr);

    const fs::path log = dir / "window.log";
    // The window's GL driver is unloaded at exit, so a sanitizer build cannot name its own
    // per-context leaks to suppress them: leak checks are off for this one child.
    const std::string command = "DISPLAY=" + xvfb.name() + " ASAN_OPTIONS=detect_leaks=0 exec " +
                                std::string(TAMBLERN_EXE) + " " + Base() +
                                " --dt 0.02 --window --screen 64x64 > " + log.string() + " 2>&1";
    pid_t pid = 0;
    const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
    // The `exec` in the command makes the game replace the shell, so pid is the game itself and
    // both the signal and the exit status below concern it.
    ASSERT_EQ(posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ), 0);
    const bool ready = WaitForText(log, "stage ready");
    // Ready without a window is a limit of the machine and skips; never ready is a failure. Either
    // way the child is stopped first, or it would outlive the test.
    if (!ready || tb::ReadFile(log).find("render: no window") != std::string::npos) {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
        XCloseDisplay(x);
        if (ready) GTEST_SKIP() << "no GLES window on this X server: " << tb::ReadFile(log);
        FAIL() << "the game did not start:\n" << tb::ReadFile(log);
    }
    Window w = 0;
    for (int i = 0; i < 200 && w == 0; ++i) {
        // The window is looked up by title for up to 200 * 50 ms = 10 s.
        w = FindWindow(x, DefaultRootWindow(x), "tamblern");
        if (w == 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_NE(w, 0u);

    // The window shows the frame: the red button is on the X server's screen.
    bool red = false;
    for (int i = 0; i < 200 && !red; ++i) {
        XImage* img = XGetImage(x, w, 42, 32, 1, 1, AllPlanes, ZPixmap);
        if (img != nullptr) {
            const unsigned long p = XGetPixel(img, 0, 0);
            // On this 24-bit screen a pixel reads 0xRRGGBB, so red is 0xff0000. The green limit
            // keeps a white pixel from passing as red.
            red = ((p >> 16) & 0xff) > 200 && ((p >> 8) & 0xff) < 50;
            XDestroyImage(img);
        }
        if (!red) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(red);

    // A click on the button through the window's own input.
    SendButton(x, w, ButtonPress, 42, 32);
    SendButton(x, w, ButtonRelease, 42, 32);
    // WaitForText makes no X calls, so without the flush the events could stay in Xlib's buffer.
    XFlush(x);
    EXPECT_TRUE(WaitForText(log, "red clicked")) << tb::ReadFile(log);

    // Closing the window, as a window manager asks it to.
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = w;
    close.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = long(XInternAtom(x, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the message goes to the client that created the window, whatever
    // events it selected.
    XSendEvent(x, w, False, NoEventMask, &close);
    XFlush(x);
    int status = -1;
    ::waitpid(pid, &status, 0);
    XCloseDisplay(x);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << tb::ReadFile(log);
    EXPECT_THAT(tb::ReadFile(log), HasSubstr("the window was closed"));
}

} // namespace
