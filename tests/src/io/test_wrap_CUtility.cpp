/*
 * Checks the IO and boot classes from the Lua side, with assertions written partly in Lua and
 * partly in C++. Each test registers the types before it creates its Lua state. The first test
 * calls the utilities and managers and then runs a two-stage background update whose result codes
 * come back through a Lua callback. The second tries paths outside the permitted folders and
 * expects a neutral result and one logged error for each.
 */
#include "src/lua/LuaException.h"
#include "src/lua/State.h"
#include "tests/src/boot/BootFixture.h"

namespace tb {
void RegisterIoTypes();
void RegisterBootTypes();
} // namespace tb

namespace {

using namespace tb;
using namespace tb::test;

class IoScriptTest : public BootFixture {};

TEST_F(IoScriptTest, ScriptsSeeTheUtilitiesAndManagers) {
    RegisterIoTypes();
    RegisterBootTypes();
    lua::State lua;
    const std::string folder = (base / "persistent" / "saves").string();
    // The path is pasted into a single-quoted Lua string without escaping, so it must not contain
    // quotes or backslashes.
    lua.DoString("DATA = '" + (base / "persistent").string() + "'");
    // In this raw literal "A\0" reaches Lua as written and Lua decodes the escape, so the zero
    // byte takes part in the comparison. The plain flag in find(..., 1, true) is needed because
    // the parentheses of "md5file()" would otherwise be read as a pattern capture.
    lua.DoString(R"(
        assert(CUtility.Md5("a") == "0cc175b9c0f1b6a831c399e269772661")
        assert(CIOUtility.Md5("a") == CUtility.Md5("a"))
        local hex = CUtility.DesEncrypt("hello", "12345678")
        assert(hex == "B31A98651AB0ABE4", hex)
        assert(CUtility.DesDecrypt(hex, "12345678") == "hello")
        assert(CUtility.String2Bytes("A") == "A\0")
        assert(CUtility.String2Binary("A") == "0100000100000000")
        assert(CUtility.Base642String(CUtility.String2Base64("héllo")) == "héllo")
        assert(CUtility.MergeLayer({0, 5, 37}) == 0x21)
        assert(CUtility.GetASCII("ab") == 98)
        local ok, err = pcall(CUtility.Md5file, DATA .. "/no/such/file")
        assert(not ok and tostring(err):find("md5file() fail, error:", 1, true), tostring(err))
        local ok2 = pcall(CUtility.DesEncrypt, "x", "short")
        assert(not ok2)
        local node = Node("layered")
        local child = Node("child")
        child.transform:SetParent(node.transform, false)
        CUtility.SetObjectLayer(node, 9, true)
        assert(node.layer == 9 and child.layer == 9)
    )");
    // Scripts read Instance as a property, without the call used in C++. The local named io hides
    // Lua's own io library for this chunk only.
    lua.DoString("local io = CIOManager.Instance\n"
                 "io:SaveFile('progress 1', '" + folder + "', 'p.dat')\n"
                 "assert(io:ReadFile('" + folder + "/p.dat') == 'progress 1')\n"
                 "assert(CUtility.ReadFile('" + folder + "/p.dat') == 'progress 1')\n"
                 "CUtility.SaveFileUIF_8('plain', '" + folder + "', 'u.txt')\n"

                 "assert(CDownloadManager.Instance ~= nil)\n"
                 "local hot = CHotUpdateMgr.Instance\n"
                 "assert(hot.activeUpdateTag == false)\n");
    EXPECT_EQ(ReadFile(folder + "/u.txt"), "plain");
    // SaveFile stores UTF-16 while SaveFileUIF_8 above keeps the bytes as given, so the two files
    // need different expected contents.
    EXPECT_EQ(ReadFile(folder + "/p.dat"), CUtility::String2Bytes("progress 1"));
    // A script error surfaces as an exception at the native caller.
    EXPECT_THROW(lua.DoString("CUtility.GetLocalVersion('" + folder + "/none/')"), LuaException);

    // A background update staged from a script, its codes delivered to Lua.
    WriteContent(root(), {{"a.txt", "old"}}, "1.2.3");
    // The served copy has different text from the local one, so the staged file shows which side
    // it came from.
    WriteContent(base / "www" / "hot", {{"a.txt", "new"}}, "");
    Serve("update_control.txt", ControlFile("1.2.4", "0", hotUrl()));
    // Polls the counter that the Lua callback keeps in st.n. The codes themselves stay in Lua and
    // are checked there.
    auto count = [&] { return lua::LuaTable(lua.Global("st")).Get<int>("n"); };
    // codes, st and note are globals because later chunks use them again; locals would end with
    // this chunk.
    lua.DoString("codes = {}\nst = {n = 0}\n"
                 "function note(c) codes[#codes + 1] = c; st.n = #codes end\n"
                 "CHotUpdateMgr.Instance:StartCheckUpdate(note)");
    // The callback fires in a later frame, so frames are stepped until the first code is there.
    ASSERT_TRUE(StepUntil([&] { return count() == 1; }));
    lua.DoString("assert(codes[1] == -1 and CHotUpdateMgr.Instance.activeUpdateTag == true)\n"
                 "CHotUpdateMgr.Instance:StartRequestServerFileInfo(note, false)");
    // The second stage reports twice, 0 and then 1, which brings the total to three.
    ASSERT_TRUE(StepUntil([&] { return count() == 3; }));
    lua.DoString("assert(codes[2] == 0 and codes[3] == 1, table.concat(codes, ','))");
    EXPECT_EQ(ReadFile(staging() + "a.txt"), "new");
    // 1.2.4 is the version given to the control file, while the local content was written as
    // 1.2.3.
    EXPECT_EQ(ReadFile(staging() + "version.txt"), "1.2.4");
}

// Scripts reach the data folder (and read the package folder); every other
// path is refused with one error line and the neutral result, losing nothing.
TEST_F(IoScriptTest, FileOperationsStayInTheDataFolder) {
    RegisterIoTypes();
    lua::State lua;
    // A sibling of the data folder, so DATA .. '/../outside' really leads here and a refusal
    // cannot be mistaken for a missing file.
    const fs::path outside = base / "outside";
    fs::create_directories(outside);
    WriteFileAtomic(outside / "secret.txt", "keep");
    WriteFileAtomic(outside / "version.txt", "9.9.9");
    std::vector<std::string> errors;
    int listener = Log::AddListener([&](const std::string& text, const std::string&, LogLevel level) {
        // Only error lines are kept, so information and warnings do not disturb the count of one
        // per case.
        if (level == LogLevel::Error) errors.push_back(text);
    });
    const std::string data = (base / "persistent").string();
    const std::string out = outside.string();
    lua.DoString("DATA, OUT = '" + data + "', '" + out + "'");
    struct Case {
        // The body of a Lua function, so it has to return a true value; calls without a result end
        // in "return true".
        const char* code;   // must hold
        const char* logged; // the one error line
    };
    // The '..' cases begin with the data folder's own text, so a plain prefix comparison would let
    // them through. CIOUtility.ReadFile reports under the CUtility name. An empty path counts as
    // outside.
    const Case cases[] = {
        {"return CUtility.ReadFile(OUT .. '/secret.txt') == ''", "CUtility.ReadFile: refused a path outside the data and package folders"},
        {"return CIOUtility.ReadFile(DATA .. '/../outside/secret.txt') == ''", "CUtility.ReadFile: refused"},
        {"return CIOManager.Instance:ReadFile(OUT .. '/secret.txt') == ''", "CIOManager:ReadFile: refused"},
        {"return CUtility.Md5file(OUT .. '/secret.txt') == ''", "CUtility.Md5file: refused"},
        {"return CUtility.LenOfFile(OUT .. '/secret.txt') == 0", "CUtility.LenOfFile: refused"},
        {"return CUtility.GetLocalVersion(OUT .. '/') == ''", "CUtility.GetLocalVersion: refused"},
        {"CUtility.SaveFile('x', OUT, 'secret.txt') return true", "CUtility.SaveFile: refused a path outside the data folder"},
        {"CUtility.SaveFile('x', DATA, '../outside/secret.txt') return true", "CUtility.SaveFile: refused"},
        {"CUtility.SaveFileUIF_8('x', '/tmp', 'x.txt') return true", "CUtility.SaveFileUIF_8: refused"},
        {"CIOManager.Instance:SaveFile('x', OUT, 'secret.txt') return true", "CIOManager:SaveFile: refused"},
        {"CUtility.DeletaFolder(OUT) return true", "CUtility.DeletaFolder: refused"},
        {"return CUtility.ReadFile('') == ''", "CUtility.ReadFile: refused"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // Cleared on each pass, so an error from one case cannot satisfy the next.
        errors.clear();
        lua.DoString(std::string("assert((function() ") + c.code + " end)())");
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.logged), std::string::npos) << errors[0];
    }
    Log::RemoveListener(listener);
    EXPECT_EQ(ReadFile(outside / "secret.txt"), "keep");
    // DeletaFolder removes plain files first, so a surviving file shows that the refusal came
    // before any deletion.
    EXPECT_TRUE(fs::exists(outside / "version.txt"));
    // Inside the data folder everything works, sub-folders included.
    lua.DoString("CUtility.SaveFileUIF_8('mine', DATA .. '/saves/a', 'b.txt')\n"
                 "assert(CUtility.ReadFile(DATA .. '/saves/a/b.txt') ~= '' and CUtility.LenOfFile(DATA .. '/saves/a/b.txt') == 4)\n"
                 "CUtility.DeletaFolder(DATA .. '/saves/a')");
    // The length checked above is 4 because SaveFileUIF_8 writes 'mine' as four bytes. ReadFile
    // would decode those as UTF-16, which is why its result is only compared with the empty
    // string.
    EXPECT_FALSE(fs::exists(base / "persistent" / "saves" / "a"));
}

} // namespace
