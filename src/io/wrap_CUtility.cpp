// Script bindings of CUtility, CIOUtility, CIOManager and CDownloadManager.
#include "src/lua/Bind.h"

#include "engine/core/Node.h"
#include "engine/physics/Physics.h"
#include "src/io/CDownloadManager.h"
#include "src/io/CIOManager.h"
#include "src/io/CUtility.h"

namespace tb {
namespace {

std::string GetLocalVersion(std::optional<std::string> path) { return CUtility::GetLocalVersion(path); }
int MergeLayer(std::vector<int> a) { return CUtility::MergeLayer(a); }
void SetObjectLayer(Node* go, int layer, bool recursive) {
    if (!go) throw std::invalid_argument("SetObjectLayer needs a node");
    CUtility::SetObjectLayer(*go, layer, recursive);
}
std::string Md5(std::string_view s) { return CUtility::Md5(s); }
std::string DesEncrypt(std::string_view b, std::string_view k) { return CUtility::DesEncrypt(b, k); }
std::string DesDecrypt(std::string_view s, std::string_view k) { return CUtility::DesDecrypt(s, k); }
std::string String2Bytes(std::string_view s) { return CUtility::String2Bytes(s); }
std::string Bytes2String(std::string_view s) { return CUtility::Bytes2String(s); }
std::string String2Binary(std::string_view s) { return CUtility::String2Binary(s); }
std::string String2Base64(std::string_view s) { return CUtility::String2Base64(s); }
std::string Base642String(std::string_view s) { return CUtility::Base642String(s); }
void SaveFile(std::string_view c, const std::string& d, const std::string& f) { CUtility::SaveFile(c, d, f); }
void SaveFileUIF_8(std::string_view c, const std::string& d, const std::string& f) { CUtility::SaveFileUIF_8(c, d, f); }
int GetASCII(std::string_view s) { return CUtility::GetASCII(s); }
// Kept for scripts written against the phone: no server time here, no callback.
void GetServerTime(lua::LuaRef, lua::LuaRef, lua::LuaRef, lua::LuaRef) {}

void BindIo(lua::Binder& b) {
    for (const char* cls : {"CUtility", "CIOUtility"}) {
        const std::string p = std::string(cls) + ".";
        b.Function<&Md5>(p + "Md5");
        b.Function<&CUtility::Md5file>(p + "Md5file");
        b.Function<&CUtility::LenOfFile>(p + "LenOfFile");
        b.Function<&DesEncrypt>(p + "DesEncrypt");
        b.Function<&DesDecrypt>(p + "DesDecrypt");
        b.Function<&String2Bytes>(p + "String2Bytes");
        b.Function<&Bytes2String>(p + "Bytes2String");
        b.Function<&String2Binary>(p + "String2Binary");
        b.Function<&String2Base64>(p + "String2Base64");
        b.Function<&Base642String>(p + "Base642String");
        b.Function<&SaveFile>(p + "SaveFile");
        b.Function<&CUtility::ReadFile>(p + "ReadFile");
    }
    b.Function<&SaveFileUIF_8>("CUtility.SaveFileUIF_8");
    b.Function<&CUtility::DeletaFolder>("CUtility.DeletaFolder");
    b.Function<&GetLocalVersion>("CUtility.GetLocalVersion");
    for (const char* cls : {"CUtility", "CEngineUtility"}) {
        const std::string p = std::string(cls) + ".";
        b.Function<&MergeLayer>(p + "MergeLayer");
        b.Function<&SetObjectLayer>(p + "SetObjectLayer");
    }
    b.Function<&GetASCII>("CUtility.GetASCII");
    b.Function<&CUtility::Raycast>("CUtility.Raycast");
    b.Function<&CUtility::IsTouchOnUI>("CUtility.IsTouchOnUI");
    b.Function<&CEngineUtility::IsTouchOnUI>("CEngineUtility.IsTouchOnUI");
    b.Function<&GetServerTime>("CUtility.GetServerTime");

    b.Class<CIOManager>("CIOManager")
        .Base<Component>()
        .StaticProperty<&CIOManager::Instance>("Instance")
        .Method<&CIOManager::SaveFile>("SaveFile")
        .Method<&CIOManager::ReadFile>("ReadFile")
        .Method<&CIOManager::ClearAllStreaming>("ClearAllStreaming")
        .Method<&CIOManager::Dispose>("Dispose");
    b.Class<CDownloadManager>("CDownloadManager")
        .Base<Component>()
        .StaticProperty<&CDownloadManager::Instance>("Instance")
        .Method<&CDownloadManager::AddDownloadInfo>("AddDownloadInfo");
}

} // namespace

void RegisterIoBindings() { lua::AddBinding("io", &BindIo); }

} // namespace tb
