// Script bindings of CUtility, CIOUtility, CIOManager and CDownloadManager.
#include "src/lua/Bind.h"

#include "engine/core/Node.h"
#include "engine/log/Log.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Platform.h"
#include "src/core/CAppConst.h"
#include "src/io/CDownloadManager.h"
#include "src/io/CIOManager.h"
#include "src/io/CUtility.h"

#include <algorithm>
#include <filesystem>

namespace tb {
namespace {

namespace fs = std::filesystem;

// Scripts are downloaded code: their file operations reach the data folder
// (and, for reading, the package folder) and nothing else. Any other path, one
// with a ".." in it included, is refused with one error line and the
// operation's neutral result.
enum class Access { Write, Read };

// Compares resolved paths, not the text the script passed: absolute() bases a relative path on the
// current folder, and weakly_canonical() follows the links in the part that exists while accepting
// a tail that doesn't, which a file about to be saved needs.
bool Inside(const fs::path& path, const fs::path& root) {
    if (root.empty()) return false;
    std::error_code ec;
    const fs::path p = fs::weakly_canonical(fs::absolute(path, ec), ec);
    const fs::path r = fs::weakly_canonical(fs::absolute(root, ec), ec);
    // Whole elements are compared, so "/data/app2/x" is not inside "/data/app", though a plain
    // string prefix test would accept it. Passing p.end() stops the walk when the path is shorter
    // than the root.
    auto [rootEnd, pathAt] = std::mismatch(r.begin(), r.end(), p.begin(), p.end());
    // A trailing "/" of the root leaves an empty last element.
    return rootEnd == r.end() || (std::next(rootEnd) == r.end() && rootEnd->empty());
}

// The gate the path-taking wrappers below call before they touch CUtility or CIOManager. `op` is
// only the name the error line shows, so it should match what the script called.
bool Allowed(const char* op, const std::string& path, Access access) {
    const fs::path p(path);
    // Tests whole elements: "a/../b" is refused even where it would resolve to a permitted folder,
    // while a file named "a..b" passes.
    bool dotDot = std::any_of(p.begin(), p.end(), [](const fs::path& part) { return part == ".."; });
    const Platform* platform = Platform::TryCurrent();
    // The null test has to stay ahead of the Inside calls, which dereference platform; with no
    // current platform every path is refused. Read access adds the platform's dataPath and, once
    // it is set, s_PackagePath, so a package file can be read but not written or deleted.
    bool inside = !dotDot && platform != nullptr && !path.empty() &&
                  (Inside(p, platform->persistentDataPath()) ||
                   (access == Access::Read && (Inside(p, platform->dataPath()) ||
                                               (!CAppConst::s_PackagePath.empty() && Inside(p, CAppConst::s_PackagePath)))));
    if (!inside)
        Log::Error(std::string(op) + ": refused a path outside the " +
                   (access == Access::Read ? "data and package folders" : "data folder") + ": " + path);
    return inside;
}

// Puts the file name into the checked path, so a ".." there is caught as well as one in the
// folder. A folder that already ends in "/" gives "d//f", which splits into the same elements as
// "d/f".
std::string Joined(const std::string& folder, const std::string& file) { return folder + "/" + file; }

// The folder must bring its own trailing "/": "res/" is checked as "res/version.txt", but "res" as
// "resversion.txt". Without a folder there is no script path to check, and the empty optional is
// passed on.
std::string GetLocalVersion(std::optional<std::string> path) {
    if (path && !Allowed("CUtility.GetLocalVersion", *path + "version.txt", Access::Read)) return "";
    return CUtility::GetLocalVersion(path);
}
std::string Md5file(const std::string& f) { return Allowed("CUtility.Md5file", f, Access::Read) ? CUtility::Md5file(f) : ""; }
std::int64_t LenOfFile(const std::string& f) { return Allowed("CUtility.LenOfFile", f, Access::Read) ? CUtility::LenOfFile(f) : 0; }
std::string ReadFile(const std::string& f) { return Allowed("CUtility.ReadFile", f, Access::Read) ? CUtility::ReadFile(f) : ""; }
// Write access keeps package folders out of reach. A refusal returns nothing to the script; only
// the log line tells.
void DeletaFolder(const std::string& d) {
    if (Allowed("CUtility.DeletaFolder", d, Access::Write)) CUtility::DeletaFolder(d);
}
// The check sees the joined path, but the two parts are passed on separately.
void SaveFile(std::string_view c, const std::string& d, const std::string& f) {
    if (Allowed("CUtility.SaveFile", Joined(d, f), Access::Write)) CUtility::SaveFile(c, d, f);
}
void SaveFileUIF_8(std::string_view c, const std::string& d, const std::string& f) {
    if (Allowed("CUtility.SaveFileUIF_8", Joined(d, f), Access::Write)) CUtility::SaveFileUIF_8(c, d, f);
}
int MergeLayer(std::vector<int> a) { return CUtility::MergeLayer(a); }
void SetObjectLayer(Node* go, int layer, bool recursive) {
    // CUtility takes a reference, so a null node has to be stopped before the dereference.
    if (!go) throw std::invalid_argument("SetObjectLayer needs a node");
    CUtility::SetObjectLayer(*go, layer, recursive);
}
// From here to GetASCII the functions take text or bytes and no path, so Allowed has nothing to
// check.
std::string Md5(std::string_view s) { return CUtility::Md5(s); }
std::string DesEncrypt(std::string_view b, std::string_view k) { return CUtility::DesEncrypt(b, k); }
std::string DesDecrypt(std::string_view s, std::string_view k) { return CUtility::DesDecrypt(s, k); }
std::string String2Bytes(std::string_view s) { return CUtility::String2Bytes(s); }
std::string Bytes2String(std::string_view s) { return CUtility::Bytes2String(s); }
std::string String2Binary(std::string_view s) { return CUtility::String2Binary(s); }
std::string String2Base64(std::string_view s) { return CUtility::String2Base64(s); }
std::string Base642String(std::string_view s) { return CUtility::Base642String(s); }
int GetASCII(std::string_view s) { return CUtility::GetASCII(s); }
// Kept for scripts written against the phone: no server time here, no callback.
void GetServerTime(lua::LuaRef, lua::LuaRef, lua::LuaRef, lua::LuaRef) {}

// Each Doc describes the binding just before it, so the pairs must move together. Its second text
// is split at commas into parameter names by position, and has to follow the wrapper's parameter
// order.
void BindIo(lua::Binder& b) {
    // Stored only while the API is being recorded; in a normal run this does nothing.
    b.Summary("CIOUtility", "CUtility's file, hash and text-encoding functions under a second name");
    // Binds the same wrappers under both tables, as "CUtility.Md5" and "CIOUtility.Md5". A refusal
    // logs the CUtility name whichever one the script used.
    for (const char* cls : {"CUtility", "CIOUtility"}) {
        const std::string p = std::string(cls) + ".";
        b.Function<&Md5>(p + "Md5")
            .Doc("Lower-case hex MD5 of a text", "text");
        b.Function<&Md5file>(p + "Md5file")
            .Doc("Lower-case hex MD5 of a file in the data or package folder (\"\" when refused)", "path");
        b.Function<&LenOfFile>(p + "LenOfFile")
            .Doc("Size of a file in bytes (0 when refused)", "path");
        b.Function<&DesEncrypt>(p + "DesEncrypt")
            .Doc("DES encrypts text with an 8-byte key, as upper-case hex", "text, key");
        b.Function<&DesDecrypt>(p + "DesDecrypt")
            .Doc("Decrypts DesEncrypt's hex output", "text, key");
        b.Function<&String2Bytes>(p + "String2Bytes")
            .Doc("The text as UTF-16 little-endian bytes", "text");
        b.Function<&Bytes2String>(p + "Bytes2String")
            .Doc("UTF-16 little-endian bytes back to text", "bytes");
        b.Function<&String2Binary>(p + "String2Binary")
            .Doc("The text's UTF-16 bytes as a string of 0s and 1s", "text");
        b.Function<&String2Base64>(p + "String2Base64")
            .Doc("The text's UTF-16 bytes in Base64", "text");
        b.Function<&Base642String>(p + "Base642String")
            .Doc("Base64 of UTF-16 bytes back to text", "text");
        b.Function<&SaveFile>(p + "SaveFile")
            .Doc("Writes text as UTF-16 to a file in the data folder, making the folder", "content, folder, fileName");
        b.Function<&ReadFile>(p + "ReadFile")
            .Doc("A file's text from the data or package folder (\"\" when refused or missing)", "path");
    }
    // This and the next two exist under CUtility alone, so they stay out of the loop.
    b.Function<&SaveFileUIF_8>("CUtility.SaveFileUIF_8")
        .Doc("Writes text as UTF-8 to a file in the data folder", "content, folder, fileName");
    b.Function<&DeletaFolder>("CUtility.DeletaFolder")
        .Doc("Deletes a folder of the data folder and its contents", "folder");
    b.Function<&GetLocalVersion>("CUtility.GetLocalVersion")
        .Doc("The version text of a folder's version.txt", "folder");
    // The layer functions have a different second table, CEngineUtility, hence a loop of their
    // own.
    for (const char* cls : {"CUtility", "CEngineUtility"}) {
        const std::string p = std::string(cls) + ".";
        b.Function<&MergeLayer>(p + "MergeLayer")
            .Doc("A layer mask of the given layer numbers", "layers");
        b.Function<&SetObjectLayer>(p + "SetObjectLayer")
            .Doc("Sets a node's layer, and its children's when recursive", "node, layer, recursive");
    }
    b.Function<&GetASCII>("CUtility.GetASCII")
        .Doc("Character code of the text's last character (0 for empty)", "text");
    b.Function<&CUtility::Raycast>("CUtility.Raycast")
        .Doc("Nearest physics hit along a ray within distance on the mask's layers", "ray, distance, layerMask");
    // The two IsTouchOnUI bindings lead to different functions, one for the pointer and one for
    // the first finger, so they can't share the loop above.
    b.Function<&CUtility::IsTouchOnUI>("CUtility.IsTouchOnUI")
        .Doc("True when the pointer is over an interface element", "node");
    b.Function<&CEngineUtility::IsTouchOnUI>("CEngineUtility.IsTouchOnUI")
        .Doc("True when the first finger is over an interface element", "node");
    b.Function<&GetServerTime>("CUtility.GetServerTime")
        .Doc("Does nothing here (no server time, no callback)", "a, b, c, d");

    // SaveFile and ReadFile are bound through lambdas because the path check belongs to the script
    // side; binding the member functions directly would skip it. ClearAllStreaming and Dispose
    // take no path and need no such step.
    b.Class<CIOManager>("CIOManager")
        .Doc("Saves and reads files of the data folder")
        .Base<Component>()
        .StaticProperty<&CIOManager::Instance>("Instance")
        .Doc("The one file manager")
        .Method<[](CIOManager& m, const std::string& c, const std::string& d, const std::string& f) {
            // The colon in the name sets this refusal apart in the log from the one of
            // CUtility.SaveFile.
            if (Allowed("CIOManager:SaveFile", Joined(d, f), Access::Write)) m.SaveFile(c, d, f);
        }>("SaveFile")
        .Doc("Writes text to a file in the data folder", "content, folder, fileName")
        .Method<[](CIOManager& m, const std::string& f) {
            return Allowed("CIOManager:ReadFile", f, Access::Read) ? m.ReadFile(f) : std::string();
        }>("ReadFile")
        .Doc("A file's text from the data or package folder", "path")
        .Method<&CIOManager::ClearAllStreaming>("ClearAllStreaming")
        .Doc("Closes every open file stream")
        .Method<&CIOManager::Dispose>("Dispose")
        .Doc("Closes every open file stream");
    // The script hands over a URL and no local path, so AddDownloadInfo is bound without Allowed.
    b.Class<CDownloadManager>("CDownloadManager")
        .Doc("Downloads single files into the asset root, one at a time with retries")
        .Base<Component>()
        .StaticProperty<&CDownloadManager::Instance>("Instance")
        .Doc("The one download manager (made on first use)")
        .Method<&CDownloadManager::AddDownloadInfo>("AddDownloadInfo")
        .Doc("Queues a file download", "url");
}

} // namespace

// Only files BindIo under "io"; it runs when a State is built. The API generator builds one of its
// own, so BindIo must bear running more than once. This function stays outside the unnamed
// namespace because RegisterIoTypes links to it by its own declaration.
void RegisterIoBindings() { lua::AddBinding("io", &BindIo); }

} // namespace tb
