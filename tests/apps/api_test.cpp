// The generated script reference and editor stubs: what they hold, and that the
// committed copies (docs/api.md, types/) match the bindings.
#include "engine/platform/AtomicFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

namespace fs = std::filesystem;

namespace {

// The binary's api command runs once and writes a Markdown reference and a folder of Lua stubs
// into a temporary directory, which both tests then read. One test looks for chosen fragments that
// show how overloads, enumerations, nullable values and descriptions are rendered; the other
// compares the whole output with the committed copies. Each test first asserts the command's
// status, so a failed run is reported as such and not as missing text. The script named here only
// goes into failure messages.
constexpr const char* kRegenerate = "scripts/gen-api";

// Generated once for the suite, into a temporary folder.
class ApiReference : public ::testing::Test {
protected:
    // Each test gets its own fixture object, so the folder and the status live in static members,
    // filled here before the first test.
    static void SetUpTestSuite() {
        // mkdtemp overwrites the X's in place, so the pattern has to be a writable array and not a
        // string literal.
        char pattern[] = "/tmp/tamblern-api-XXXXXX";
        dir = ::mkdtemp(pattern);
        const std::string command = std::string(TAMBLERN_EXE) + " api --markdown " + (dir / "api.md").string() +
                                    " --luals " + (dir / "types").string();
        // This is the raw wait status, not an exit code; it is 0 only when the command exited
        // normally with 0.
        status = std::system(command.c_str());
    }
    static void TearDownTestSuite() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    static bool Holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
    static inline fs::path dir;
    static inline int status = -1;
};

TEST_F(ApiReference, HoldsClassesOverloadsPropertiesAndEnumerations) {
    ASSERT_EQ(status, 0);
    const std::string md = tb::ReadFile(dir / "api.md");
    // A fragment that ends in a newline also pins the end of its line: Equal with an integer has
    // no description of its own, while the big number overload goes on with one.
    for (const char* expected : {
             "## CBigInteger",
             "- `CBigInteger(value: integer) -> CBigInteger`",
             "- `CBigInteger(value: string) -> CBigInteger`",
             "- `obj:Equal(other: CBigInteger) -> boolean` — Equality with a big number",
             "- `obj:Equal(other: integer) -> boolean`\n",
             "- `obj:RegisterEvent(eventKey: integer, fn: function, param: any?) -> integer` — Registers fn",
             "- `CEventMgr.Instance: CEventMgr?` (read-only) — The one event manager",
             "- `CAppConst.LuaFilePath: string` (read-only) — Folder the scripts are loaded from",
             "- `CGamePreparedMgr.PreparedState` (enumeration): `None = 0`,",
             "- `CMain.Instance: CMain?` (read-only)",
             "- `IsNull(...)` — True for nil and for a destroyed object",
             "*value type (copied in and out)*",
             // Declared component fields carry their own line, also into derived types.
             "## AudioListener\n\nThe ears of the scene",
             "- `obj.mute: boolean` — Silences it",
             // Overloads whose parameters differ name them each (Doc's "a, b | c, d, e").
             "- `Physics.Raycast(ray: Ray, distance: number?, layerMask: integer?) -> boolean, RaycastHit` — ",
             "- `Physics.Raycast(origin: Vector3, direction: Vector3, distance: number?, layerMask: integer?) -> boolean, RaycastHit`\n",
             "- `Quaternion.Euler(euler: Vector3) -> Quaternion`\n",
             // ... and overloads of the same length take the lists of that length in turn.
             "- `obj:SetAgentTransform(groupName: string, agentId: integer, position: Vector3, forward: Vector3, scale: Vector3, up: Vector3)`\n",
             "scale: Vector3, animInfo: Vector4)`\n",
         })
        EXPECT_TRUE(Holds(md, expected)) << expected;
    // One signature becomes the function itself and the others become overload lines. Equal is
    // called with a colon, so its overload has to name self, which the Raycast stub below does
    // not.
    const std::string stub = tb::ReadFile(dir / "types" / "CBigInteger.lua");
    for (const char* expected : {"---@meta", "---@class CBigInteger", "---@overload fun(value: integer): CBigInteger",
                                 "---@param other CBigInteger\n---@return boolean\n---@overload fun(self: CBigInteger, other: string): boolean\n",
                                 "function CBigInteger:Equal(other) end"})
        EXPECT_TRUE(Holds(stub, expected)) << expected;
    const std::string prepared = tb::ReadFile(dir / "types" / "CGamePreparedMgr.lua");
    EXPECT_TRUE(Holds(prepared, "---@enum CGamePreparedMgr.PreparedState\nCGamePreparedMgr.PreparedState = {\n    None = 0,"));
    // An optional parameter moves its question mark: "distance: number?" in the Markdown is
    // "distance?: number" in the stub.
    EXPECT_TRUE(Holds(tb::ReadFile(dir / "types" / "Physics.lua"),
                      "---@overload fun(origin: Vector3, direction: Vector3, distance?: number, layerMask?: integer): boolean, "
                      "RaycastHit\nfunction Physics.Raycast(ray, distance, layerMask) end"));
    EXPECT_TRUE(Holds(tb::ReadFile(dir / "types" / "CEventMgr.lua"), "---@field Instance CEventMgr? (read-only) The one event manager"));
    EXPECT_TRUE(Holds(tb::ReadFile(dir / "types" / "AudioSource.lua"), "---@field isPlaying boolean (read-only) True while"));
    // An inherited field reads as its base describes it.
    EXPECT_TRUE(Holds(tb::ReadFile(dir / "types" / "RectTransform.lua"), "---@field localScale Vector3 Scale relative to the parent"));
}

// Fails whenever a binding changed without the committed reference following it.
TEST_F(ApiReference, CommittedReferenceAndStubsAreCurrent) {
    ASSERT_EQ(status, 0);
    const fs::path source = TAMBLERN_SOURCE_DIR;
    const std::string stale = std::string(" is stale: run ") + kRegenerate + " and commit docs/api.md and types/";
    ASSERT_TRUE(fs::exists(source / "docs" / "api.md")) << "docs/api.md" << stale;
    // Compared inside EXPECT_TRUE, so a mismatch prints the short message and not both whole
    // files.
    EXPECT_TRUE(tb::ReadFile(source / "docs" / "api.md") == tb::ReadFile(dir / "api.md")) << "docs/api.md" << stale;
    std::set<std::string> generated, committed;
    for (const auto& e : fs::directory_iterator(dir / "types")) generated.insert(e.path().filename().string());
    // Without the folder the committed set stays empty, and the comparison below fails with its
    // message instead of the iterator throwing.
    if (fs::is_directory(source / "types"))
        for (const auto& e : fs::directory_iterator(source / "types")) committed.insert(e.path().filename().string());
    // Equality works both ways: a new stub that was not committed fails, and so does a committed
    // one that is no longer generated.
    EXPECT_EQ(committed, generated) << "the stub files of types/" << stale;
    // Contents are compared just for names on both sides, as the set comparison has already
    // reported the rest.
    for (const auto& name : generated)
        if (committed.contains(name)) {
            EXPECT_TRUE(tb::ReadFile(source / "types" / name) == tb::ReadFile(dir / "types" / name))
                << "types/" << name << stale;
        }
}

} // namespace
