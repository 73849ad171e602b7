// The tamblern binary as a game developer runs it: a package and a data folder on disk, the
// command line, the exit status, the log and the native journal.
#include "tests/apps/RuntimeFixture.h"

#include "engine/bundle/Decode.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <filesystem>
#include <sys/wait.h>

using ::testing::HasSubstr;

namespace {

// The smallest complete game. The four empty callbacks matter, since a missing one is logged as a
// warning, and the init line proves that the start-up got as far as launching the game.
const char* kQuietMain = R"(
luaMain = {}
function luaMain:init() Debug.Log("game init") end
function luaMain:onUpdate() end
function luaMain:onCoUpdate() end
function luaMain:onLateUpdate() end
function luaMain:onFixedUpdate() end
)";

} // namespace

TEST_F(Runtime, RefusesBadArgumentsWithStatusTwoAndOneLine) {
    fs::create_directories(dir / "file-not-dir");
    tb::WriteFileAtomic(dir / "plain-file", "x");
    tb::WriteFileAtomic(dir / "bad.json", "{ nope");
    tb::WriteFileAtomic(dir / "wrongtype.json", R"({"requestTimeoutSeconds": "soon"})");
    tb::WriteFileAtomic(dir / "outofrange.json", R"({"parallelDownloads": 0})");
    tb::WriteFileAtomic(dir / "input.txt", "3 click a/b\nsoon click c\n");
    struct Case {
        std::string args;
        std::string message;
    };
    // Each row makes a single mistake and gives a fragment of the message it must cause. Rows that
    // start from Base() are otherwise valid commands, so the refusal can come only from the added
    // option.
    const Case cases[] = {
        {"", "no command"},
        {"fly", "unknown command"},
        {"run", "--package DIR is required"},
        {"run --package " + (dir / "missing").string(), "package folder not found"},
        {Base() + " --frames 0", "--frames needs a positive whole number"},
        {Base() + " --frames ten", "--frames needs a positive whole number"},
        {Base() + " --dt -1", "--dt needs a positive number"},
        {Base() + " --dt", "needs a value"},
        {Base() + " --wat", "unknown option"},
        {Base() + " --config " + (dir / "nothing.json").string(), "file not found"},
        {Base() + " --config " + (dir / "bad.json").string(), "not valid JSON"},
        {Base() + " --config " + (dir / "wrongtype.json").string(), "must be a number"},
        {Base() + " --config " + (dir / "outofrange.json").string(), "must be a whole number from 1 to 64, got 0"},
        {Base() + " --lang klingon", "unknown language"},
        {Base() + " --input " + (dir / "input.txt").string(), "line 2"},
        {"run --package " + package.string() + " --data " + (dir / "plain-file").string(), "unusable data folder"},
        {Base() + " --audio loud", "--audio takes null or device"},
        {Base() + " --audio-out " + (dir / "no-such-folder" / "mix.wav").string(), "cannot write"},
        {Base() + " --audio device --audio-out " + (dir / "mix.wav").string(), "exclude each other"},
    };
    for (const auto& c : cases) {
        Result r = Run(c.args);
        EXPECT_EQ(r.status, 2) << c.args << "\n" << r.log;
        EXPECT_THAT(r.log, HasSubstr(c.message)) << c.args;
        // Counting newlines catches usage text, a second error or start-up logging that got in
        // before the refusal.
        EXPECT_EQ(std::count(r.log.begin(), r.log.end(), '\n'), 1) << "one line for " << c.args << ":\n" << r.log;
    }
}

TEST_F(Runtime, RunsTheGivenFramesAndExitsZero) {
    Game(kQuietMain);
    // 3 * 0.02 = 0.06 s is less than the start-up pause, so this run ends before the game is
    // launched and checks the frame limit alone. The 40 frames of the second run make 0.8 s and
    // leave time for init.
    Result r = Run(Base() + " --frames 3 --dt 0.02");
    EXPECT_EQ(r.status, 0) << r.log;
    EXPECT_THAT(r.log, HasSubstr("stopped after 3 frames"));
    // The start-up flow launches the game after its checks and a 0.1 s pause.
    r = Run(Base() + " --frames 40 --dt 0.02 --native-log " + (dir / "native.jsonl").string());
    EXPECT_EQ(r.status, 0) << r.log;
    EXPECT_THAT(r.log, HasSubstr("game init"));
    // The journal holds the start-up milestones, one JSON object per line.
    std::string journal = tb::ReadFile(dir / "native.jsonl");
    std::vector<std::string> ids;
    std::istringstream lines(journal);
    for (std::string line; std::getline(lines, line);) {
        // A line that is not valid JSON makes parse throw, which fails the test, so this loop also
        // checks the journal's format.
        auto j = nlohmann::json::parse(line);
        ASSERT_TRUE(j.contains("class") && j.contains("method") && j.contains("arg"));
        if (j["method"] == "CustomEvent" && j["arg"].is_string()) {
            auto arg = j["arg"].get<std::string>();
            // The event's argument is itself JSON held in a string, and the id is cut out by
            // position. The searched key is 11 characters long: in {"init_id":"19"} it is found at
            // 1, the value starts at 12 and the closing quote is at 14, so 14 - 11 - 1 = 2
            // characters are taken.
            if (auto at = arg.find("\"init_id\":\""); at != std::string::npos)
                ids.push_back(arg.substr(at + 11, arg.find('"', at + 11) - at - 11));
        }
    }
    // Superset and not equality: further events may be journalled and the order is free, but these
    // five ids must be there.
    EXPECT_THAT(ids, ::testing::IsSupersetOf({"19", "20", "22", "18", "24"}));
}

TEST_F(Runtime, ApplicationQuitEndsTheRunWithItsCode) {
    Game(R"(
luaMain = { n = 0 }
function luaMain:init() end
function luaMain:onUpdate()
  self.n = self.n + 1
  if self.n == 4 then Application.Quit(7) end
end
function luaMain:onCoUpdate() end
function luaMain:onLateUpdate() end
function luaMain:onFixedUpdate() end
)");
    // The script quits in its fourth update. The 100 frames are just an upper bound, and reaching
    // it would end with status 0, so 7 can come only from Application.Quit.
    Result r = Run(Base() + " --dt 0.02 --frames 100");
    EXPECT_EQ(r.status, 7) << r.log;
    EXPECT_THAT(r.log, HasSubstr("with status 7"));
}

TEST_F(Runtime, AScriptErrorNeverCrashesTheRuntime) {
    // Two faults in one script: onUpdate raises an error each time it is called, and onFixedUpdate
    // is left out. Both must show up in the log while the run still uses up its frames and ends
    // with 0.
    Game(R"(
luaMain = {}
function luaMain:init() end
function luaMain:onUpdate() error("update fault") end
function luaMain:onCoUpdate() end
function luaMain:onLateUpdate() end
)");
    Result r = Run(Base() + " --dt 0.02 --frames 40");
    EXPECT_EQ(r.status, 0) << r.log;
    EXPECT_THAT(r.log, HasSubstr("update fault"));
    EXPECT_THAT(r.log, HasSubstr("[warning] luaMain has no function onFixedUpdate"));
}

TEST_F(Runtime, SdkAnswersReachTheScriptThroughTheReceiverNode) {
    // InitSDK hands over a table and a callback, and the callback must get that same table back as
    // `t`, hence the "login" in the expected line. Quitting with 5 from inside the callback makes
    // the exit status prove that it ran.
    Game(R"(
luaMain = {}
function luaMain:init()
  CVandrelLoginSDK.InitSDK({ name = "login" }, function(t, param)
    Debug.Log("answer for " .. t.name .. ": " .. param)
    Application.Quit(5)
  end)
  CVandrelLoginSDK.Login("guest")
end
function luaMain:onUpdate() end
function luaMain:onCoUpdate() end
function luaMain:onLateUpdate() end
function luaMain:onFixedUpdate() end
)");
    // Stands in for the native side: a call of this class and method is answered by a message to
    // the named node three frames later. The inner quotes are escaped for JSON, so the script
    // receives {"uid":42} as plain text.
    tb::WriteFileAtomic(dir / "answers.json", R"([
      {"class": "com.sdk.login.LoginBridge", "method": "Login",
       "messages": [{"node": "~CVandrelLoginSDK", "method": "ListenCallBack", "text": "{\"uid\":42}", "afterFrames": 3}]}
    ])");
    Result r = Run(Base() + " --dt 0.02 --frames 100 --sdk-answers " + (dir / "answers.json").string() +
                   " --native-log " + (dir / "native.jsonl").string());
    EXPECT_EQ(r.status, 5) << r.log;
    EXPECT_THAT(r.log, HasSubstr("answer for login: {\"uid\":42}"));
    // The match is on the exact text of the journal entry, so the order of its keys and the lack
    // of spaces are part of what is checked.
    EXPECT_THAT(tb::ReadFile(dir / "native.jsonl"),
                HasSubstr(R"({"class":"com.sdk.login.LoginBridge","method":"Login","arg":"guest"})"));
}

// Noise that no other stretch of itself resembles, so correlation finds it exactly.
std::vector<float> Noise(std::uint32_t seed, std::size_t n) {
    std::vector<float> out(n);
    for (auto& v : out) {
        // A linear congruential generator that relies on unsigned wrap-around at 32 bits, so a
        // seed gives the same noise on every platform.
        seed = seed * 1664525u + 1013904223u;
        // The upper 24 bits are scaled to [0, 1), then to [-0.3, 0.3). Seed 1 first becomes
        // 1015568748, which gives about 0.236 and then -0.158. At this level two signals added
        // together stay within 0.6, so their mix does not clip.
        v = 0.3f * (float(seed >> 8) / float(1u << 24) * 2.0f - 1.0f);
    }
    return out;
}

void WriteWav(const fs::path& path, const std::vector<float>& mono) {
    // One channel at 48000 samples per second, the rate the test's arithmetic of 800 samples per
    // frame rests on.
    const auto bytes = tb::EncodeWav16(1, 48000, mono);
    tb::WriteFileAtomic(path, std::string(bytes.begin(), bytes.end()));
}

// The offset at which `pattern` best matches `signal` (plain correlation).
std::size_t BestMatch(const std::vector<float>& signal, const std::vector<float>& pattern) {
    std::size_t best = 0;
    double bestScore = -1;
    // Only offsets where the whole pattern fits are tried; a pattern longer than the signal gives
    // 0. The cost is the product of both lengths, about 94 million steps for 48000 samples and a
    // pattern of 2048, which is why the test passes in short patterns.
    for (std::size_t at = 0; at + pattern.size() <= signal.size(); ++at) {
        double score = 0;
        for (std::size_t i = 0; i < pattern.size(); ++i) score += double(signal[at + i]) * pattern[i];
        // The strict comparison keeps the earliest offset when scores are equal.
        if (score > bestScore) {
            bestScore = score;
            best = at;
        }
    }
    return best;
}

// Reads the number after "<what> at frame ", or gives -1 if the log has no such line. The 10 is
// the length of " at frame ": for "music at frame 9" the number starts 5 + 10 characters after the
// match. Script and test must keep this wording the same.
int FrameLogged(const std::string& log, const std::string& what) {
    auto at = log.find(what + " at frame ");
    return at == std::string::npos ? -1 : std::atoi(log.c_str() + at + what.size() + 10);
}

TEST_F(Runtime, TheAudioFileHoldsTheMusicAndASoundFromTheFramesTheyStarted) {
    // One second of music and 0.2 s of sound. Different seeds keep the two from resembling each
    // other, so each can be found in the mix.
    const auto theme = Noise(1, 48000);
    const auto hit = Noise(2, 9600);
    const fs::path src = dir / "sounds";
    fs::create_directories(src);
    WriteWav(src / "theme.wav", theme);
    WriteWav(src / "hit.wav", hit);
    tb::WriteFileAtomic(src / "pack.json", R"({"bundles":[
      {"name":"music_theme","assets":[{"name":"theme","kind":"AudioClip","file":"theme.wav"}]},
      {"name":"sound_hit","assets":[{"name":"hit","kind":"AudioClip","file":"hit.wav"}]}]})");
    // The bundles go into the data folder that the run below reads, so packing has to succeed
    // first.
    ASSERT_EQ(Run("pack " + src.string() + " " + (data / "tamblern").string()).status, 0);
    Game(R"(
luaMain = {}
function luaMain:init()
  Debug.Log("music at frame " .. Time.frameCount)
  CAudioMgr.Instance:PlayMusic("theme", true)
  start = Time.frameCount
end
function luaMain:onUpdate()
  if Time.frameCount == start + 7 then
    Debug.Log("sound at frame " .. Time.frameCount)
    assert(CAudioMgr.Instance:PlaySound("hit", false, false).id == 1)
  end
end
function luaMain:onCoUpdate() end
function luaMain:onLateUpdate() end
function luaMain:onFixedUpdate() end
)");
    const fs::path wavPath = dir / "mix.wav";
    // At 1/60 s a frame lasts 48000 / 60 = 800 samples, so a frame number converts directly into a
    // position in the file.
    Result r = Run(Base() + " --dt 0.0166666666666667 --frames 60 --audio-out " + wavPath.string());
    ASSERT_EQ(r.status, 0) << r.log;
    const int musicFrame = FrameLogged(r.log, "music");
    const int soundFrame = FrameLogged(r.log, "sound");
    ASSERT_GT(musicFrame, 0) << r.log;
    // The script starts the sound seven updates after the music. If this did not hold, the sample
    // positions worked out below would mean nothing.
    ASSERT_EQ(soundFrame, musicFrame + 7) << r.log;
    const auto bytes = tb::ReadFile(wavPath);
    const auto wav = tb::DecodeWav({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    ASSERT_EQ(wav.error, "");
    // 60 frames of 800 samples for two channels, so the file covers each frame of the run, the
    // silent ones included.
    ASSERT_EQ(wav.samples.size(), std::size_t(60 * 800 * 2));
    std::vector<float> left(60 * 800);
    // Stereo samples alternate left and right, so the even ones are the left channel.
    for (std::size_t i = 0; i < left.size(); ++i) left[i] = wav.samples[2 * i];
    // Silence until the frame the music started; the music from its first frame on (the
    // pattern skips the fade-in).
    const std::size_t musicAt = std::size_t(musicFrame - 1) * 800;
    // Frames count from 1, so frame f starts at sample (f - 1) * 800; music in frame 9 would start
    // at 6400. Before that point the samples must be exactly zero, not just quiet.
    for (std::size_t i = 0; i < musicAt; ++i) ASSERT_EQ(left[i], 0.0f) << i;
    const std::vector<float> themePart(theme.begin() + 300, theme.begin() + 2348);
    // The pattern was cut from sample 300 of the theme, so a theme that starts at musicAt has its
    // best match 300 later. An error of one sample fails.
    EXPECT_EQ(BestMatch(left, themePart), musicAt + 300);
    // Without the music what is left is the sound, starting at its frame.
    std::vector<float> rest(left.size());
    // Taking away the known theme sample by sample works only if the music is mixed at full level
    // and in step. The fade-in leaves a remainder at the start, ahead of the sound. The modulo
    // follows a looping theme, though in 48000 samples it does not wrap.
    for (std::size_t i = musicAt; i < left.size(); ++i) rest[i] = left[i] - theme[(i - musicAt) % theme.size()];
    const std::vector<float> hitPart(hit.begin() + 300, hit.begin() + 2348);
    // For a sound in frame 16 this is 15 * 800 + 300 = 12300.
    EXPECT_EQ(BestMatch(rest, hitPart), std::size_t(soundFrame - 1) * 800 + 300);
    // The same run again writes the same file.
    const Result again = Run(Base() + " --dt 0.0166666666666667 --frames 60 --audio-out " + (dir / "again.wav").string());
    EXPECT_EQ(FrameLogged(again.log, "music"), musicFrame) << r.log << again.log;
    // Compared as a bool, because EXPECT_EQ would print both binary files on a mismatch.
    EXPECT_TRUE(tb::ReadFile(dir / "again.wav") == bytes);
}

TEST_F(Runtime, AMachineWithoutAnAudioDeviceFallsBackToNullWithOneWarning) {
    Game(kQuietMain);
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    // SDL is told to use a driver it does not have, so opening the device fails even on a machine
    // with sound. The run must carry on and exit with 0.
    Result r = Run(Base() + " --dt 0.02 --frames 3 --audio device");
    ::unsetenv("SDL_AUDIODRIVER");
    EXPECT_EQ(r.status, 0) << r.log;
    EXPECT_THAT(r.log, HasSubstr("[warning] audio: no audio device"));
    const auto first = r.log.find("no audio device");
    // The second search starts one past the first hit, so the warning may not come back in later
    // frames.
    EXPECT_EQ(r.log.find("no audio device", first + 1), std::string::npos) << r.log;
}

TEST_F(Runtime, AFrameworkThatFailsToStartEndsTheRunWithStatusThree) {
    struct Case {
        const char* name;
        const char* luaMain; // null: no luaMain file at all
        const char* error;
    };
    const Case cases[] = {
        {"missing file", nullptr, "module 'luaMain' not found"},
        {"syntax error", "luaMain = {", "error loading module 'luaMain'"},
        {"error while loading", "error('at load')", "luaMain.lua:1: at load"},
        {"failing require", "require 'helpers'", "module 'helpers' not found"},
        {"nil luaMain", "x = 1", "luaMain is nil"},
        {"error in init", "luaMain = {} function luaMain:init() local t = nil; t.x = 1 end",
         "luaMain.lua:1: attempt to index a nil value (local 't')"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        // Removes what the previous case left behind. Without this the data folder would carry
        // over, and a case that writes no script could pick up an old one.
        fs::remove_all(data, ec);
        fs::remove(package / "lua" / "luaMain.lua", ec);
        if (c.luaMain) Game(c.luaMain);
        // 200 frames are far more than the start-up takes, so status 3 shows that the failure
        // ended the run and not the frame limit.
        Result r = Run(Base() + " --dt 0.02 --frames 200");
        EXPECT_EQ(r.status, 3) << r.log;
        EXPECT_THAT(r.log, HasSubstr(std::string("[error] the framework failed to start: ")));
        EXPECT_THAT(r.log, HasSubstr(c.error));
        EXPECT_THAT(r.log, HasSubstr("with status 3"));
        // The traceback is not demanded for these two: a script with a syntax error never begins
        // to run, and the one that leaves luaMain nil raises no error of its own.
        if (std::string(c.name) != "syntax error" && std::string(c.name) != "nil luaMain") {
            EXPECT_THAT(r.log, HasSubstr("stack traceback:"));
        }
    }
}

TEST_F(Runtime, WithoutServiceAddressesTheBootIsQuietAndOffline) {
    Game(kQuietMain);
    // The command line is spelled out instead of using Base(), so that the package and data
    // folders are the only settings given.
    Result r = Run("run --package " + package.string() + " --data " + data.string() + " --dt 0.02 --frames 60");
    EXPECT_EQ(r.status, 0) << r.log;
    EXPECT_THAT(r.log, HasSubstr("[info] running offline: no dynamicParamHost and updateUrl configured, so no service is asked"));
    // The first and last position are the same only if the line occurs once.
    EXPECT_EQ(r.log.find("running offline"), r.log.rfind("running offline")) << "said once";
    EXPECT_THAT(r.log, HasSubstr("game init"));
    // Only lines marked [error] are ruled out here, each by the words that would follow the mark.
    for (const char* absent : {"resolve", "dynamic parameters not received", "request update_control.txt", "bundle manifest at"})
        EXPECT_THAT(r.log, ::testing::Not(HasSubstr(std::string("[error] ") + absent))) << absent;
    EXPECT_THAT(r.log, ::testing::Not(HasSubstr("Could not resolve host")));
}

// A game that shows the debug console, driven headless: the input script presses the
// immediate-mode buttons by their labels.
TEST_F(Runtime, InputScriptsOpenTheConsoleAndPressItsButtons) {
    // The error and the warning are logged in the second update, when the console is already
    // listening. The check waits for update 30, which cannot come before frame 30 and so falls
    // after both clicks of the input file.
    Game(R"(
luaMain = { n = 0 }
function luaMain:init()
  self.console = Node("Debug"):AddComponent("CVandrelDebugConsole")
end
function luaMain:onUpdate()
  self.n = self.n + 1
  if self.n == 2 then -- the console listens from its start on
    Debug.LogError("boom")
    Debug.LogWarning("not collected")
  end
  if self.n == 30 then
    Debug.Log("open " .. tostring(self.console.m_IsOpenConsole) .. " clip [" .. GUIUtility.systemCopyBuffer .. "]")
    Application.Quit(5)
  end
end
function luaMain:onCoUpdate() end
function luaMain:onLateUpdate() end
function luaMain:onFixedUpdate() end
)");
    // Each line gives a frame, an action and a target. The console must be opened first, since the
    // second button belongs to its window; the five frames between let it be drawn.
    tb::WriteFileAtomic(dir / "input.txt", "15 click 打开控制台\n20 click Console/复制\n");
    Result r = Run(Base() + " --dt 0.02 --frames 100 --input " + (dir / "input.txt").string());
    EXPECT_EQ(r.status, 5) << r.log;
    // The copied text is the error alone, so the warning was filtered out. It reaches the log
    // through the system copy buffer, which shows that the button really did its work.
    EXPECT_THAT(r.log, HasSubstr("open true clip [boom\n\n]"));
}

// Interface particles drawn off-screen by the real renderer: three red quads across the
// middle of the screen, the middle one turned 45 degrees.
TEST_F(Runtime, ScreenshotShowsInterfaceParticles) {
    // With rateOverTime at 0 the system emits nothing itself, so just the three particles set by
    // hand are drawn. Their lifetime of 100 s far outlasts the 30 * 0.02 = 0.6 s of the run.
    Game(R"(
luaMain = {}
function luaMain:init()
  local canvas = Node("ParticleCanvas")
  canvas:AddComponent("Canvas")
  local fx = Node("Sparks")
  fx.transform:SetParent(canvas.transform, false)
  local ps = fx:AddComponent("ParticleSystem")
  ps.rateOverTime = 0
  fx:AddComponent("CUIParticleSystem")
  local list = {}
  for i, x in ipairs({-300, 0, 300}) do
    local p = Particle()
    p.position = Vector3(x, 0, 0)
    p.startSize = 200 p.size = 200
    p.startLifetime = 100 p.remainingLifetime = 100
    p.rotation = i == 2 and 45 or 0
    p.startColor = Color(1, 0, 0, 1) p.color = Color(1, 0, 0, 1)
    list[i] = p
  end
  ps:SetParticles(list)
end
function luaMain:onUpdate() end
function luaMain:onCoUpdate() end
function luaMain:onLateUpdate() end
function luaMain:onFixedUpdate() end
)");
    const fs::path shot = dir / "particles.png";
    Result r = Run(Base() + " --dt 0.02 --frames 30 --screenshot " + shot.string());
    // Skips only for this one message together with status 2; any other failure still reaches the
    // assertion below.
    if (r.status == 2 && r.log.find("cannot take screenshots") != std::string::npos)
        GTEST_SKIP() << "no off-screen EGL here: " << r.log;
    ASSERT_EQ(r.status, 0) << r.log;
    const tb::DecodedImage image = ReadPng(shot);
    ASSERT_TRUE(image.error.empty()) << image.error;
    ASSERT_EQ(image.width, 1080);
    const auto red = [&](int x, int y) {  // y from the bottom, as the interface counts
        // The image stores its top row first, so y is flipped: in a picture 1920 high, y = 960 is
        // row 959.
        const std::size_t i = (static_cast<std::size_t>(image.height - 1 - y) * image.width + x) * 4;
        return image.rgba[i] > 200 && image.rgba[i + 1] < 50 && image.rgba[i + 2] < 50;
    };
    EXPECT_TRUE(red(540, 960)) << "the middle particle";
    // A 200 wide quad has a half size of 100, but turned by 45 degrees its corner points along x
    // and reaches 100 * 1.414 = 141, past 130.
    EXPECT_TRUE(red(540 + 130, 960)) << "the turned quad reaches past its half size along x";
    // A turned quad covers points whose distances along x and y add up to at most 141; here they
    // add up to 180. The same offset lies inside an unturned quad, as 90 is less than 100, which
    // is what the check at 240 relies on.
    EXPECT_FALSE(red(540 + 90, 960 + 90)) << "and not into its unturned corners";
    EXPECT_TRUE(red(240, 960));
    EXPECT_TRUE(red(240 + 90, 960 + 90)) << "the unturned quads fill their corners";
    // 110 is just past the half size of 100, so the quad is neither too large nor turned.
    EXPECT_FALSE(red(240 + 110, 960));
    EXPECT_FALSE(red(20, 20)) << "background";
}

// A screen from a bundle, as a game ships it: a template with a list and a button, packed
// with `tamblern pack`, loaded and filled by the script, and driven by an --input file: a
// click on the button, then an upward drag of the list over stepped frames.
TEST_F(Runtime, InputScriptsDriveAListAndAButtonFromABundleTemplate) {
    const fs::path src = dir / "src";
    fs::create_directories(src);
    tb::WriteFileAtomic(src / "pack.json", R"({"bundles": [{"name": "ui/shop", "assets": [
        {"name": "shop", "kind": "GameObject", "file": "shop.json"}]}]})");
    // Items are 100 high with a spacing of 10, so item i starts 110 * i below the top of a view
    // 500 high. Inertia is off so that the list stops where the drag ends. The button sits 600
    // below the centre, clear of the list, and the content reference is a path below the
    // template's root.
    tb::WriteFileAtomic(src / "shop.json", R"({
      "name": "uiShop",
      "components": [{"type": "RectTransform"}, {"type": "Canvas"}],
      "children": [
        {"name": "events", "components": [{"type": "EventSystem"}]},
        {"name": "list",
         "components": [{"type": "RectTransform", "fields": {"sizeDelta": [600, 500]}},
                        {"type": "CUIList", "fields": {"spacing": [0, 10]}}],
         "children": [{
           "name": "scv_view",
           "components": [
             {"type": "RectTransform", "fields": {"sizeDelta": [600, 500]}}, {"type": "Image"},
             {"type": "ScrollRect", "fields": {"inertia": false,
                                               "content": {"ref": "list/scv_view/scv_content", "component": "RectTransform"}}}],
           "children": [
             {"name": "scv_content", "components": [{"type": "RectTransform", "fields": {
                "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [0, 0],
                "anchoredPosition": [0, 0]}}]},
             {"name": "pfb_item", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [100, 100]}},
                                                 {"type": "Image"}]}]}]},
        {"name": "buyBtn",
         "components": [{"type": "RectTransform", "fields": {"sizeDelta": [200, 80], "anchoredPosition": [0, -600]}},
                        {"type": "Image"}, {"type": "CUIButton", "fields": {"transition": 3}}]}]})");
    ASSERT_EQ(Run("pack " + src.string() + " " + (data / "tamblern").string()).status, 0);
    // The listener logs each item as it enters or leaves, so the log becomes a timeline of the
    // scrolling. The script quits in update 60, long after the last input at frame 31.
    Game(R"(
luaMain = { n = 0 }
local listener = {}
function listener:onItemShow(item) Debug.Log("show " .. item.go.name .. ":" .. item.index) end
function listener:onItemHide(item) Debug.Log("hide " .. item.go.name .. ":" .. item.index) end
function luaMain:init()
  local template = CResourceMgr.Instance:LoadGameObject("ui/shop", "shop")
  local root = template:Instantiate()
  self.list = root.transform:Find("list"):GetComponent("CUIList")
  self.list:Init(50, {this = listener})
  root.transform:Find("buyBtn"):GetComponent("CUIButton"):AddClick(function() Debug.Log("bought") end)
end
function luaMain:onUpdate()
  self.n = self.n + 1
  if self.n == 60 then
    Debug.Log("window " .. self.list.m_StartIndex .. " " .. self.list.m_EndIndex)
    Application.Quit(7)
  end
end
function luaMain:onCoUpdate() end
function luaMain:onLateUpdate() end
function luaMain:onFixedUpdate() end
)");
    // The click names its target by path, starting with the template's root name and not the
    // asset's. The drag presses at the screen's centre, over the list, and moves 50 per frame, so
    // items come and go over several frames and not in one jump.
    tb::WriteFileAtomic(dir / "input.txt", "20 click uiShop/buyBtn\n"
                                          "25 down 540 960\n26 move 540 1010\n27 move 540 1060\n"
                                          "28 move 540 1110\n29 move 540 1160\n30 move 540 1210\n31 up 540 1210\n");
    Result r = Run(Base() + " --dt 0.02 --frames 300 --input " + (dir / "input.txt").string());
    EXPECT_EQ(r.status, 7) << r.log;
    const auto at = [&](const std::string& s) { return r.log.find(s); };
    // Items 0 to 4 fill the view at first: item 4 starts at 440, inside the 500, while item 5
    // starts at 550.
    EXPECT_NE(at("show item4:4"), std::string::npos) << r.log;
    EXPECT_LT(at("show item4:4"), at("bought"));
    // Positions in the log stand for time. Scrolling must pass 50 to bring in item 5 at 550, 100
    // to push out item 0, and 160 to bring in item 6 at 660, which gives the order checked here.
    EXPECT_LT(at("bought"), at("show item5:5"));
    EXPECT_LT(at("show item5:5"), at("hide item0:0"));
    EXPECT_LT(at("hide item0:0"), at("show item6:6"));
    EXPECT_THAT(r.log, HasSubstr("window 1 7"));
}

// Background searches started in a frame arrive at the next frame's poll in --dt
// runs: two runs of one package log the same frames.
TEST_F(Runtime, DeterministicRunsDeliverBackgroundWorkOnTheSameFrames) {
    // A bundle for the background loads.
    const fs::path src = dir / "notes";
    fs::create_directories(src);
    // Two separate assets, so that the loads asked for in updates 3 and 4 can be told apart by
    // their text.
    tb::WriteFileAtomic(src / "hello.txt", "hello");
    tb::WriteFileAtomic(src / "world.txt", "world");
    tb::WriteFileAtomic(src / "pack.json", R"({"bundles":[{"name":"notes","assets":[
      {"name":"hello","kind":"TextAsset","file":"hello.txt"},{"name":"world","kind":"TextAsset","file":"world.txt"}]}]})");
    ASSERT_EQ(Run("pack " + src.string() + " " + (data / "tamblern").string()).status, 0);
    // Three kinds of background work share one script. Updates 1 to 24 each start a path search
    // over a 30 × 30 grid with columns of another type at x = 3, 10, 17 and 24; updates 3 and 4
    // each load a text; and 1000 agents are moved and packed in every update. Each answer logs the
    // frame it was asked in and the frame it arrived in, and every tenth update logs a hash of the
    // packed bytes, so a change in timing or content alters the text.
    Game(R"(
luaMain = { n = 0 }
function luaMain:init()
  self.paths = CPathManager()
  self.paths:Init()
  local cells = {}
  for z = 0, 29 do
    for x = 0, 29 do
      cells[#cells + 1] = { pointX = x, pointY = 0, pointZ = z, pointType = (x % 7 == 3 and z < 27) and 1 or 0,
                            key = x .. "_0_" .. z }
    end
  end
  self.paths:AddMapData(1, cells, { 0 })
  self.loader = CMiniResLoader()
  -- A crowd whose packing runs as a parallel loop every frame.
  local tri = Mesh("tri")
  tri.vertices = { Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 1, 0) }
  tri:SetTriangles({ 0, 1, 2 })
  self.crowd = BRGSystem.Instance
  self.crowd:Init()
  self.crowd:CreateBatchRendererGroup("crowd", tri, Material("crowd", "Instanced/Crowd"), 1000, false)
  self.agents = {}
  for k = 1, 1000 do self.agents[k] = self.crowd:AddAgent("crowd", Vector3(k, 0, 0), Vector3(0, 0, 1), Vector3(1, 1, 1)) end
end
function luaMain:onUpdate()
  self.n = self.n + 1
  local at = Time.frameCount
  if self.n <= 24 then
    local asked = self.n
    self.paths:FindPath(1, "0_0_0", (asked % 30) .. "_0_29", function(path)
      Debug.Log("search " .. asked .. " asked in frame " .. at .. " arrived in frame " .. Time.frameCount ..
                " with " .. #path .. " steps")
    end)
  end
  if self.n == 3 or self.n == 4 then
    local name = self.n == 3 and "hello" or "world"
    self.loader:LoadResAsync("notes", name, function(asset)
      Debug.Log("load " .. name .. " asked in frame " .. at .. " arrived in frame " .. Time.frameCount ..
                " as " .. tostring(asset and asset.text))
    end, "TextAsset")
  end
  self.paths:Update()
  for k = 1, 1000 do
    self.crowd:SetAgentTransform("crowd", self.agents[k], Vector3(k + self.n * 0.5, k % 7, 0), Vector3(0, 0, 1),
                                 Vector3(1, 1, 1), Vector4(k % 255, self.n, 0, 255))
  end
  self.crowd:Update()
  if self.n % 10 == 0 then
    Debug.Log("crowd in frame " .. Time.frameCount .. " packed " ..
              CUtility.Md5(self.crowd:GetTestInfo("crowd").bytes))
  end
end
function luaMain:onCoUpdate() end
function luaMain:onLateUpdate() end
function luaMain:onFixedUpdate() end
)");
    // Offline (no service addresses): the start itself waits on no server.
    auto arrivals = [&] {
        Result r = Run("run --package " + package.string() + " --data " + data.string() + " --dt 0.02 --frames 60");
        EXPECT_EQ(r.status, 0) << r.log;
        std::string lines;
        std::istringstream in(r.log);
        // Only the script's own result lines are kept, so other log output has no part in the
        // comparison of the two runs.
        for (std::string line; std::getline(in, line);)
            if (line.find("search ") != std::string::npos || line.find("load ") != std::string::npos ||
                line.find("crowd in frame") != std::string::npos)
                lines += line + "\n";
        return lines;
    };
    const std::string first = arrivals();
    // 24 searches, 2 loads and 5 crowd lines. The first update is in frame 9, so 60 frames hold 52
    // updates, and the tenth, twentieth, up to the fiftieth log a hash.
    EXPECT_EQ(std::count(first.begin(), first.end(), '\n'), 24 + 2 + 5) << first;
    EXPECT_NE(first.find("search 1 asked in frame 9 arrived in frame 10 with"), std::string::npos)
        << "delivered at the next frame's poll: " << first;
    EXPECT_NE(first.find(" as hello"), std::string::npos) << first;
    EXPECT_NE(first.find(" as world"), std::string::npos) << first;
    // Runs the whole game again. Equal text means the same frames, the same order, the same number
    // of path steps and the same packed bytes.
    EXPECT_EQ(arrivals(), first);
}

TEST_F(Runtime, PackWarnsAboutComponentTypesTheRuntimeDoesNotKnow) {
    const fs::path src = dir / "assets";
    fs::create_directories(src / "templates");
    tb::WriteFileAtomic(src / "pack.json", R"({ "bundles": [ { "name": "ui", "assets": [
        { "name": "panel", "kind": "GameObject", "file": "templates/panel.json" } ] } ] })");
    // The unknown type sits on a child node, so the check has to go down the tree, and the warning
    // has to name the file as pack.json gives it.
    tb::WriteFileAtomic(src / "templates" / "panel.json", R"({ "name": "Panel", "components": [ { "type": "RectTransform" } ],
        "children": [ { "name": "Label", "components": [ { "type": "CUITxt" } ] } ] })");
    Result r = Run("pack " + src.string() + " " + (dir / "out").string());
    // An unknown type is a warning and no error: packing still succeeds.
    EXPECT_EQ(r.status, 0) << r.log;
    EXPECT_THAT(r.log, HasSubstr("warning: templates/panel.json: component type 'CUITxt' is unknown to the runtime"));
    // Guards against warnings for known types, which would bury the useful ones.
    EXPECT_THAT(r.log, ::testing::Not(HasSubstr("'RectTransform' is unknown")));
}

// A failing callback is logged once, with its traceback and the service that
// called it, and the frames go on.
TEST_F(Runtime, CallbackErrorsNameTheirServiceAndTheRunGoesOn) {
    // Two services call script functions that fail: the event handler during a broadcast in update
    // 2, and the path callback once the search started in update 3 is delivered. The line logged
    // in update 20 shows that updates went on after both.
    Game(R"(
luaMain = { n = 0 }
function luaMain:init()
  CEventMgr.Instance:RegisterEvent(7, function() error("handler broke") end, nil)
  self.paths = CPathManager()
  self.paths:Init()
  self.paths:AddMapData(1, { { pointX = 0, pointY = 0, pointZ = 0, pointType = 0, key = "0_0_0" } }, { 0 })
end
function luaMain:onUpdate()
  self.n = self.n + 1
  if self.n == 2 then CEventMgr.Instance:BroadcastEvent(7) end
  if self.n == 3 then self.paths:FindPath(1, "0_0_0", "0_0_0", function() error("path callback broke") end) end
  if self.n == 20 then Debug.Log("still running") end
  self.paths:Update()
end
)");
    Result r = Run("run --package " + package.string() + " --data " + data.string() + " --dt 0.02 --frames 40");
    EXPECT_EQ(r.status, 0) << r.log;
    // The handler runs inside a broadcast made by onUpdate, so the entry names the whole chain
    // from the outside in: update, service, event.
    EXPECT_THAT(r.log, HasSubstr("[exception] luaMain.onUpdate: CEventMgr: handler of event 7: "));
    EXPECT_THAT(r.log, HasSubstr("luaMain.lua:4: handler broke"));
    EXPECT_THAT(r.log, HasSubstr("raised in a callback:")) << "the handler's own traceback comes along";
    EXPECT_THAT(r.log, HasSubstr("[exception] CPathManager: path callback: "));
    EXPECT_THAT(r.log, HasSubstr("path callback broke"));
    EXPECT_THAT(r.log, HasSubstr("still running"));
    for (const char* once : {"handler broke", "path callback broke"}) {
        // The line break in the search text ties it to the end of a line, where the error message
        // stops.
        const auto at = r.log.find(std::string(once) + "\n");
        EXPECT_EQ(at, r.log.rfind(std::string(once) + "\n")) << once << " is logged once:\n" << r.log;
    }
}

// A crowd made by a script and drawn off-screen: 100 agents in a 10 x 10 grid, red in the
// left half and blue in the right, read back through the test hook and in the PNG.
TEST_F(Runtime, ScreenshotShowsAScriptedCrowd) {
    // The camera looks at (5, 5) with an orthographic size of 5, so a square screen shows x and y
    // from 0 to 10. Agent k stands at (k % 10 + 0.5, k // 10 + 0.5) and is red while k % 10 is
    // below 5. The bits of i choose the signs of each cube corner: i = 5 gives (0.3, -0.3, 0.3).
    // Each update checks for 100 agents in a single draw command and quits with 7 if that fails.
    Game(R"(
luaMain = {}
function luaMain:init()
  local cam = Node("Main Camera")
  cam.transform.position = Vector3(5, 5, -10)
  local c = cam:AddComponent("Camera")
  c.orthographic = true
  c.orthographicSize = 5
  c.backgroundColor = Color(0, 0, 0, 1)
  local sun = Node("Sun")
  sun:AddComponent("Light")
  local cube = Mesh("cube")
  local v = {}
  for i = 0, 7 do
    v[#v + 1] = Vector3((i & 1) ~= 0 and 0.3 or -0.3, (i & 2) ~= 0 and 0.3 or -0.3, (i & 4) ~= 0 and 0.3 or -0.3)
  end
  cube.vertices = v
  cube:SetTriangles({0,2,3, 0,3,1, 4,5,7, 4,7,6, 0,1,5, 0,5,4, 2,6,7, 2,7,3, 0,4,6, 0,6,2, 1,3,7, 1,7,5})
  cube:RecalculateNormals()
  local brg = BRGSystem.Instance
  brg:Init()
  brg:CreateBatchRendererGroup("crowd", cube, Material("crowd", "Instanced/Crowd"), 100, false)
  for k = 0, 99 do
    local id = brg:AddAgent("crowd", Vector3(0, 0, 0), Vector3(0, 0, 1), Vector3(1, 1, 1))
    local colour = (k % 10) < 5 and Vector4(255, 0, 0, 255) or Vector4(0, 0, 255, 255)
    brg:SetAgentTransform("crowd", id, Vector3(k % 10 + 0.5, k // 10 + 0.5, 0), Vector3(0, 0, 1), Vector3(1, 1, 1), colour)
  end
end
function luaMain:onUpdate()
  BRGSystem.Instance:Update()
  local info = BRGSystem.Instance:GetTestInfo("crowd")
  if info.count ~= 100 or #info.culling.commands ~= 1 or info.culling.commands[1].visibleCount ~= 100 then
    Application.Quit(7)
  end
end
function luaMain:onCoUpdate() end
function luaMain:onLateUpdate() end
function luaMain:onFixedUpdate() end
)");
    const fs::path shot = dir / "crowd.png";
    Result r = Run(Base() + " --dt 0.02 --frames 10 --screen 100x100 --screenshot " + shot.string());
    if (r.status == 2 && r.log.find("cannot take screenshots") != std::string::npos)
        GTEST_SKIP() << "no off-screen EGL here: " << r.log;
    // Status 7 from the script's own check ends up here as well, so the batch is proven before any
    // pixel is read.
    ASSERT_EQ(r.status, 0) << r.log;
    const tb::DecodedImage image = ReadPng(shot);
    ASSERT_TRUE(image.error.empty()) << image.error;
    ASSERT_EQ(image.width, 100);
    // 10 pixels per unit; agent (i, j) is centred at pixel (10 i + 5, 10 j + 5) from the bottom.
    const auto px = [&](int x, int y) {
        // Flips y, since the first row in memory is the top one: y = 5 of 100 is row 94.
        const std::size_t i = (static_cast<std::size_t>(image.height - 1 - y) * image.width + x) * 4;
        return std::array<int, 3>{image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]};
    };
    // Includes agents from the bottom left corner and the top row, so a shifted, mirrored or
    // cut-off grid would show.
    for (auto [i, j] : {std::pair{0, 0}, {4, 9}, {2, 5}}) {
        const auto c = px(10 * i + 5, 10 * j + 5);
        // The limit of 40 is low because light shades the cubes, so the red need not be full; the
        // other two channels must stay near zero.
        EXPECT_TRUE(c[0] > 40 && c[1] < 10 && c[2] < 10) << "red agent " << i << "," << j << ": " << c[0] << " " << c[1] << " " << c[2];
    }
    // Starts at column 5, the first blue one; together with column 4 above it fixes where the
    // colours change.
    for (auto [i, j] : {std::pair{5, 0}, {9, 9}, {7, 3}}) {
        const auto c = px(10 * i + 5, 10 * j + 5);
        EXPECT_TRUE(c[2] > 40 && c[0] < 10 && c[1] < 10) << "blue agent " << i << "," << j << ": " << c[0] << " " << c[1] << " " << c[2];
    }
    // Pixel (10, 10) is where four cells meet. A cube reaches 0.3 units or 3 pixels from its
    // centre, so the nearest ones end at 8 and begin at 12, and the black background must show
    // between them.
    const auto gap = px(10, 10);
    EXPECT_TRUE(gap[0] < 10 && gap[1] < 10 && gap[2] < 10) << "between agents";
}
