#pragma once
// Prepares a content folder for a hot-update server or a game package: copies
// the files, writes "files.txt" (path|md5|size, "/" separators, sorted by path)
// and "version.txt", and optionally an "update_control.txt" template.
#include <filesystem>
#include <string>

namespace tb {

struct PublishOptions {
    std::string version;                 // major.minor.patch
    bool controlTemplate = true;         // write update_control.txt
    std::string baseUrl = "http://127.0.0.1:8000";  // where OUT will be served
    std::string storeUrl = "https://store.example/app";
    std::string forcedFlag = "0";
    // With a private key: detached signatures "files.txt.sig" and
    // "update_control.txt.sig", and the list's SHA-256 in the control file.
    std::filesystem::path signKey;
    std::string expires;  // ISO 8601; the control file stops being trusted then
};

struct PublishReport {
    bool ok = false;
    bool badArguments = false;  // the version or the source folder itself
    std::string error;
    std::size_t files = 0;
    std::uintmax_t bytes = 0;
};

// Nothing in OUT is replaced before every source path has been checked; the list
// and version are written last. Lines after the sixth of the control file are
// "key=value" fields older games ignore: "filesSha256" and "expires".
[[nodiscard]] PublishReport PublishContent(const std::filesystem::path& source, const std::filesystem::path& output,
                                           const PublishOptions& options);

} // namespace tb
