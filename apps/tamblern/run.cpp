// tamblern run: boots a game package headless and runs its frame loop.
#include "apps/tamblern/Commands.h"

#include "apps/tamblern/RunDrawing.h"
#include "engine/audio/AudioSystem.h"
#include "engine/java/DesktopJavaBridge.h"
#include "engine/log/Log.h"
#include "engine/loop/Engine.h"
#include "engine/platform/Platform.h"
#include "engine/ui/InputScript.h"
#include "engine/web/WebRequest.h"
#include "src/app/StartScene.h"
#include "src/core/AppConfig.h"
#include "src/core/CAppConst.h"
#include "src/lua/Core.h"
#include "src/lua/CXLuaMgr.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <unistd.h>

namespace tb {
namespace {

constexpr const char* kUsage =
    "usage: tamblern run --package DIR [--data DIR] [--frames N] [--dt SECONDS] [--lang TAG]\n"
    "                    [--config FILE] [--input FILE] [--native-log FILE] [--sdk-answers FILE]\n"
    "                    [--screen WxH] [--screenshot FILE.png [--screenshot-frame N ...]] [--window]\n"
    "                    [--audio null|device] [--audio-out FILE.wav] [--watch] [--strict]\n"
    "Exit status: what Application.Quit was given, 0 at the end of --frames, 2 for bad arguments,\n"
    "3 when the framework fails to start (a Lua error loading luaMain or in its init).\n"
    "--watch reloads changed Lua modules between frames; --strict makes a read of an unknown\n"
    "member an error naming the nearest ones.\n";

// What the command line asked for. An empty path or string means the option wasn't given, which
// works because Parse refuses empty values; frames and dt are optionals so that absence needs no
// special number.
struct RunOptions {
    std::filesystem::path package;
    std::filesystem::path data;
    std::optional<long> frames;
    std::optional<double> dt;
    std::string lang;
    std::filesystem::path config;
    std::filesystem::path input;
    std::filesystem::path nativeLog;
    std::filesystem::path sdkAnswers;
    std::string audio = "null";
    std::filesystem::path audioOut;
    DrawingOptions drawing;
    bool watch = false;
    bool strict = false;
};

// Not derived from std::exception, so it must be caught by its own type, as RunRunCommand does
// around Parse.
struct UsageError {
    std::string message;
};

// One clear line, exit status 2.
int Refuse(const std::string& message) {
    std::fprintf(stderr, "tamblern run: error: %s\n", message.c_str());
    return 2;
}

// Reads the options in one pass, throwing UsageError at the first bad one. A repeated option
// replaces its earlier value, except --screenshot-frame, which adds to a set.
RunOptions Parse(int argc, char** argv) {
    RunOptions o;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Steps i onto the value so the loop doesn't read it as an option. arg is a copy made
        // beforehand, so messages still name the option.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc || argv[i + 1][0] == '\0') throw UsageError{"option " + arg + " needs a value"};
            return argv[++i];
        };
        if (arg == "--package") o.package = value();
        else if (arg == "--data") o.data = value();
        else if (arg == "--frames") {
            std::string v = value();
            long n = 0;
            auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
            // The end check refuses trailing text: "10x" parses as 10 but stops at the x. A number
            // too large for long sets ec.
            if (ec != std::errc{} || end != v.data() + v.size() || n <= 0)
                throw UsageError{"--frames needs a positive whole number, got '" + v + "'"};
            o.frames = n;
        } else if (arg == "--dt") {
            std::string v = value();
            char* end = nullptr;
            double d = std::strtod(v.c_str(), &end);
            // Written as !(d > 0) because strtod accepts "nan", for which d <= 0 would be false
            // and let it through. The upper bound also stops "inf".
            if (end == v.c_str() || *end != '\0' || !(d > 0) || d > 10)
                throw UsageError{"--dt needs a positive number of seconds (at most 10), got '" + v + "'"};
            o.dt = d;
        } else if (arg == "--lang") o.lang = value();
        else if (arg == "--config") o.config = value();
        else if (arg == "--input") o.input = value();
        else if (arg == "--native-log") o.nativeLog = value();
        else if (arg == "--sdk-answers") o.sdkAnswers = value();
        else if (arg == "--watch") o.watch = true;
        else if (arg == "--strict") o.strict = true;
        else if (arg == "--screen") {
            std::string v = value();
            int w = 0, h = 0;
            char tail = 0;
            // The extra %c detects trailing text: "1080x1920" converts two items and passes,
            // "1080x1920p" converts three and "1080x" only one, so both are refused.
            if (std::sscanf(v.c_str(), "%dx%d%c", &w, &h, &tail) != 2 || w <= 0 || h <= 0 || w > 8192 || h > 8192)
                throw UsageError{"--screen needs WIDTHxHEIGHT in pixels (each 1 to 8192), got '" + v + "'"};
            o.drawing.width = w;
            o.drawing.height = h;
        } else if (arg == "--screenshot") o.drawing.screenshot = value();
        else if (arg == "--screenshot-frame") {
            std::string v = value();
            long n = 0;
            auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
            if (ec != std::errc{} || end != v.data() + v.size() || n <= 0)
                throw UsageError{"--screenshot-frame needs a positive whole number, got '" + v + "'"};
            o.drawing.screenshotFrames.insert(n);
        } else if (arg == "--window") o.drawing.window = true;
        else if (arg == "--audio") {
            o.audio = value();
            if (o.audio != "null" && o.audio != "device")
                throw UsageError{"--audio takes null or device, got '" + o.audio + "'"};
        } else if (arg == "--audio-out") o.audioOut = value();
        else throw UsageError{"unknown option '" + arg + "'"};
    }
    // Checks across options wait until the loop is over, so the order of options on the command
    // line doesn't matter.
    if (o.package.empty()) throw UsageError{"--package DIR is required"};
    if (!o.drawing.screenshotFrames.empty() && o.drawing.screenshot.empty())
        throw UsageError{"--screenshot-frame needs --screenshot FILE.png"};
    if (!o.audioOut.empty() && o.audio == "device") throw UsageError{"--audio-out and --audio device exclude each other"};
    return o;
}

bool IsReadableFile(const std::filesystem::path& p) {
    std::error_code ec;
    // Both tests are needed: access alone would accept a readable folder. The error_code form
    // answers false instead of throwing when the path can't be examined.
    return std::filesystem::is_regular_file(p, ec) && ::access(p.c_str(), R_OK) == 0;
}

// The mix's output: the WAV file asked for (null when it cannot be made), the machine's
// device (the null device, with one warning, when there is none) or the null device.
std::unique_ptr<AudioDevice> OpenAudio(const RunOptions& o, std::string& error) {
    // A null result here is passed on, and the caller refuses to run. A missing system device is
    // milder and falls through to the null device.
    if (!o.audioOut.empty()) return MakeWavFileDevice(o.audioOut, error);
    if (o.audio == "device") {
        if (auto device = MakeSystemDevice(error)) return device;
        Log::Warning("audio: no audio device (" + error + "); mixing to the null device");
    }
    return MakeNullDevice();
}

} // namespace

int RunRunCommand(int argc, char** argv) {
    // Looked for before parsing, so help is shown even when other arguments are wrong or --package
    // is missing.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
    RunOptions o;
    try {
        o = Parse(argc, argv);
    } catch (const UsageError& e) {
        return Refuse(e.message + " (see 'tamblern run --help')");
    }

    std::error_code ec;
    if (!std::filesystem::is_directory(o.package, ec)) return Refuse("package folder not found: " + o.package.string());
    // The input files are checked before any shared state is changed, so a wrong path ends the
    // command early.
    for (const auto* file : {&o.config, &o.input, &o.sdkAnswers})
        if (!file->empty() && !IsReadableFile(*file)) return Refuse("file not found or unreadable: " + file->string());

    // Loaded ahead of the platform and the other settings, because the language and the CA bundle
    // are read from it further down.
    auto& config = AppConfig::Current();
    if (!o.config.empty()) {
        try {
            for (const auto& key : config.LoadFile(o.config)) Log::Warning("config: unknown key \"" + key + "\" ignored");
        } catch (const ConfigError& e) {
            return Refuse(e.what());
        }
    }

    PlatformConfig pc;
    pc.persistentDataPath = o.data.empty() ? DefaultPersistentDataPath() : o.data;
    pc.dataPath = std::filesystem::absolute(o.package, ec);
    pc.screenWidth = o.drawing.width;
    pc.screenHeight = o.drawing.height;
    // --lang wins over the configured language. If both are empty, pc.language keeps its default.
    std::string lang = !o.lang.empty() ? o.lang : config.GetString("language");
    if (!lang.empty()) {
        auto parsed = ParseSystemLanguage(lang);
        if (!parsed) return Refuse("unknown language '" + lang + "'");
        pc.language = *parsed;
    }

    // An optional lets the constructor run inside the try while the object lives until the
    // function returns.
    std::optional<Platform> platform;
    try {
        platform.emplace(pc);
    } catch (const std::exception& e) {
        return Refuse(std::string("unusable data folder: ") + e.what());
    }

    std::unique_ptr<InputScript> input;
    if (!o.input.empty()) {
        std::string error;
        input = LoadInputScript(o.input.string(), &error);
        if (!input) return Refuse("input script " + o.input.string() + ": " + error);
    }

    // Declared outside the engine's scope because the frame hook holds a reference to it and
    // JavaBridge keeps a pointer to it.
    DesktopJavaBridge bridge(CAppConst::NATIVE_ACTIVITY);
    try {
        if (!o.sdkAnswers.empty()) bridge.LoadAnswers(o.sdkAnswers);
        if (!o.nativeLog.empty()) bridge.OpenJournal(o.nativeLog);
    } catch (const std::exception& e) {
        return Refuse(e.what());
    }
    // From here on, each way out must install nullptr before returning, or the global pointer
    // would outlive the local bridge. The refusals above come before this and need no such step.
    JavaBridge::Install(&bridge);

    CAppConst::s_PackagePath = std::filesystem::absolute(o.package, ec).string();
    CAppConst::LoadFromConfig();
    WebRequest::SetDefaultCaFile(config.GetString("caBundle"));
    RegisterAllTypes();
    lua::SetStrictMode(o.strict);
    CXLuaMgr::SetWatch(o.watch);

    RunDrawing drawing;
    // Drawing and audio are opened before the engine exists, so a failure here only has the bridge
    // to undo.
    if (std::string error; !drawing.Open(o.drawing, error)) {
        JavaBridge::Install(nullptr);
        return Refuse(error);
    }
    std::string audioError;
    std::unique_ptr<AudioDevice> audio = OpenAudio(o, audioError);
    if (!audio) {
        JavaBridge::Install(nullptr);
        return Refuse(audioError);
    }

    EngineOptions eo;
    eo.fixedFrameTime = o.dt;
    int exitCode = 0;
    {
        // The inner scope destroys the engine before the bridge is uninstalled and before drawing,
        // declared earlier, goes away.
        Engine engine(eo);
        drawing.Attach(engine);
        engine.AddFrameHook(FramePhase::Input, [&bridge] { bridge.Step(); }, -100);
        if (input) input->Attach(engine);
        AudioSystem& mix = AudioSystem::Open(engine, std::move(audio));
        Log::Info("tamblern: running package " + o.package.string() + " with data folder " +
                  platform->persistentDataPath().string());
        // The hooks, input script and audio are attached first, so they are in place when the
        // start scene is built and from the first tick on.
        BuildStartScene();
        long frame = 0;
        bool windowClosed = false;
        std::string drawError;
        // With --frames 3 the body runs for frame 0, 1 and 2 and stops at 3. Without it, only a
        // quit request, a closed window or a failed screenshot ends the loop.
        while (!engine.quitRequested() && (!o.frames || frame < *o.frames)) {
            // Polled before the tick, so no further frame is run once the window is closed.
            if (!drawing.PollWindow()) {
                windowClosed = true;
                break;
            }
            engine.Tick();
            // Counted before AfterFrame, which makes the first frame number 1 and matches
            // --screenshot-frame 1.
            ++frame;
            if (!drawing.AfterFrame(frame, drawError)) break;
            // A deterministic engine isn't paced: its frames follow each other without waiting.
            if (!engine.deterministic()) engine.WaitForNextFrame();
        }
        // Skipped after a failed screenshot so the first error isn't overwritten. The result
        // needn't be tested, as Finish leaves its failure in drawError.
        if (drawError.empty()) drawing.Finish(frame, drawError);
        // Closing the window counts as a normal end with status 0; otherwise a quit request
        // supplies its own code, and running out of frames gives 0.
        exitCode = engine.quitRequested() && !windowClosed ? engine.exitCode() : 0;
        if (windowClosed) Log::Info("tamblern: the window was closed");
        if (!drawError.empty()) {
            std::fprintf(stderr, "tamblern run: error: %s\n", drawError.c_str());
            // A failed screenshot replaces even a status given by the quit request.
            exitCode = 2;
        }
        Log::Info("tamblern: stopped after " + std::to_string(frame) + " frames with status " + std::to_string(exitCode));
        engine.Shutdown();
        // The audio output is finished after the engine has shut down, but inside the scope where
        // mix is still used. Its failure changes only a status of 0: a quit with 3 stays 3, while
        // a clean end becomes 2.
        if (std::string error = mix.Finish(); !error.empty()) {
            Log::Error("audio: " + error);
            if (exitCode == 0) exitCode = 2;
        }
    }
    // Done once the engine is gone and just before the local bridge is destroyed.
    JavaBridge::Install(nullptr);
    return exitCode;
}

} // namespace tb
