/*
 * Tests the host side of the engine: language detection, stored settings, atomic file writes,
 * screen data and path checks. Tests that touch the disk use their own TempDir, and the settings
 * tests reopen the file with a second PlayerPrefs so that values must come from disk, not from
 * memory. The failure cases check both the error and what is left in the folder afterwards.
 */
#include "engine/platform/AtomicFile.h"
#include "engine/platform/Platform.h"
#include "engine/platform/SafePath.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

using namespace tb;
namespace fs = std::filesystem;

namespace {

struct TempDir {
    fs::path path;
    TempDir() {
        // An array and not a string literal, because mkdtemp writes the final name into it.
        char pattern[] = "/tmp/tamblern-platform-XXXXXX";
        path = ::mkdtemp(pattern);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

} // namespace

TEST(Platform, SystemLanguageFromTagsAndLocales) {
    struct Case {
        const char* text;
        SystemLanguage expected;
    };
    // For Chinese the region decides the script: CN gives simplified, TW traditional. Short codes
    // such as "prt" and "ft" and the plain word "Chinese" are accepted besides standard tags.
    const Case cases[] = {
        {"ar_EG.UTF-8", SystemLanguage::Arabic}, {"fr", SystemLanguage::French},
        {"pt-BR", SystemLanguage::Portuguese},   {"prt", SystemLanguage::Portuguese},
        {"ru_RU", SystemLanguage::Russian},      {"es", SystemLanguage::Spanish},
        {"th", SystemLanguage::Thai},            {"tr_TR.UTF-8", SystemLanguage::Turkish},
        {"zh_CN", SystemLanguage::ChineseSimplified}, {"zh-TW", SystemLanguage::ChineseTraditional},
        {"ft", SystemLanguage::ChineseTraditional},   {"Chinese", SystemLanguage::Chinese},
        {"en_US.UTF-8", SystemLanguage::English},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseSystemLanguage(c.text), c.expected) << c.text;
    EXPECT_FALSE(ParseSystemLanguage("klingon").has_value());
    // Pins the number itself, so reordering the enum fails here.
    EXPECT_EQ(int(SystemLanguage::ChineseTraditional), 41);
}

TEST(Platform, SettingsPersistWithTypesAndDeletes) {
    TempDir dir;
    {
        // The inner scope ends the Platform before the file is read back under its real name in
        // the data folder.
        Platform platform({dir.path, dir.path, "Desktop", "Linux", 1080, 1920, SystemLanguage::English, {}});
        auto& prefs = platform.prefs();
        prefs.SetString("name", "hero");
        prefs.SetInt("level", 7);
        prefs.SetFloat("volume", 0.5f);
        prefs.SetString("gone", "x");
        prefs.DeleteKey("gone");
    }
    PlayerPrefs again(dir.path / "settings.json");
    EXPECT_EQ(again.GetString("name"), "hero");
    EXPECT_EQ(again.GetInt("level"), 7);
    EXPECT_FLOAT_EQ(again.GetFloat("volume"), 0.5f);
    EXPECT_FALSE(again.HasKey("gone"));
    EXPECT_EQ(again.GetInt("name", -1), -1) << "another type reads as the default";
}

TEST(Platform, SettingsSurviveAProcessKilledRightAfterASave) {
    TempDir dir;
    for (int round = 0; round < 20; ++round) {
        // The write happens in a child process, so it can be killed while the test lives on to
        // inspect the file.
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // SIGKILL runs no destructors or exit handlers, so the values survive only if the setters
        // have already saved them. The blob grows by one byte per round, from 4096 to 4115, so a
        // stale file shows up as a wrong size.
        if (child == 0) {
            PlayerPrefs prefs(dir.path / "settings.json");
            prefs.SetInt("round", round);
            prefs.SetString("blob", std::string(std::size_t(4096 + round), 'x'));
            ::kill(::getpid(), SIGKILL);
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        // Makes sure that the child died by a signal and did not exit in the normal way.
        ASSERT_TRUE(WIFSIGNALED(status));
        PlayerPrefs prefs(dir.path / "settings.json");
        EXPECT_EQ(prefs.GetInt("round", -1), round);
        EXPECT_EQ(prefs.GetString("blob").size(), std::size_t(4096 + round));
    }
    for (const auto& entry : fs::directory_iterator(dir.path))
        EXPECT_FALSE(IsAtomicTemporaryName(entry.path().filename().string())) << entry.path();
}

TEST(Platform, ACorruptSettingsFileIsSetAsideNotLost) {
    TempDir dir;
    WriteFileAtomic(dir.path / "settings.json", "{ torn");
    PlayerPrefs prefs(dir.path / "settings.json");
    // Opening the broken file doesn't throw; the settings start empty and the old bytes stay
    // readable under the new name.
    EXPECT_FALSE(prefs.HasKey("anything"));
    EXPECT_TRUE(fs::exists(dir.path / "settings.json.corrupt"));
    EXPECT_EQ(ReadFile(dir.path / "settings.json.corrupt"), "{ torn");
}

TEST(Platform, AtomicWriteFailsCleanly) {
    TempDir dir;
    // The parent folder is not created on the way; its absence is an error.
    EXPECT_THROW(WriteFileAtomic(dir.path / "missing" / "file.txt", "x"), std::system_error);
    WriteFileAtomic(dir.path / "file.txt", "old");
    fs::create_directory(dir.path / "file.txt.dir");
    // Renaming over a folder fails: the old file stays and no temporary is left.
    EXPECT_THROW(WriteFileAtomic(dir.path / "file.txt.dir", "new"), std::system_error);
    EXPECT_EQ(ReadFile(dir.path / "file.txt"), "old");
    for (const auto& entry : fs::directory_iterator(dir.path))
        EXPECT_FALSE(IsAtomicTemporaryName(entry.path().filename().string()));
}

TEST(Platform, ScreenAndUnwritableDataFolder) {
    TempDir dir;
    Platform platform({dir.path, dir.path, "Desktop", "Linux", 1080, 1920, std::nullopt, {}});
    EXPECT_EQ(platform.screenWidth(), 1080);
    EXPECT_EQ(platform.screenHeight(), 1920);
    platform.OpenURL("https://example.com/store");
    EXPECT_EQ(platform.openedUrls().size(), 1u);
    // Root ignores permission bits, so this part would not fail as expected when run as root.
    if (::geteuid() != 0) {
        fs::permissions(dir.path, fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_THROW(Platform({dir.path / "sub", dir.path, "Desktop", "Linux", 1, 1, std::nullopt, {}}), std::exception);
        // Write permission comes back so that TempDir can clean up. EXPECT_THROW lets the test
        // continue after a failure, so this line is still reached.
        fs::permissions(dir.path, fs::perms::owner_all);
    }
    // Folders can't be created under /proc even by root, so this case needs no check of the user.
    EXPECT_THROW(Platform({"/proc/forbidden/data", dir.path, "Desktop", "Linux", 1, 1, std::nullopt, {}}), std::exception);
}

TEST(Platform, SafeRelativePaths) {
    struct Case {
        const char* path;
        bool safe;
    };
    // Dots inside a name are fine, as in "c..d"; a whole part of "." or ".." is not, nor is an
    // empty part, a drive letter or a backslash.
    const Case cases[] = {
        {"lua/luaMain.lua", true}, {"a", true}, {"ui/main.bundle", true}, {"a.b/c..d", true},
        {"", false}, {"/etc/passwd", false}, {"../up", false}, {"a/../b", false}, {"a/./b", false},
        {"a//b", false}, {"a/", false}, {"C:/x", false}, {"c:x", false}, {"a\\b", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsSafeRelativePath(c.path), c.safe) << c.path;
    // The explicit length keeps the zero byte in the view. Without it the text would end at "a",
    // which is a valid path.
    EXPECT_FALSE(IsSafeRelativePath(std::string_view("a\0b", 3)));
}
