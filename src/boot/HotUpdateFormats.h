#pragma once
// The three files the hot update shares with extraction and the publishing tool:
// "update_control.txt", "version.txt" and "files.txt" (path|md5|size lines).
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tb {

using Version = std::array<int, 3>;

// Three decimal numbers joined by "."; white space around each part is allowed.
[[nodiscard]] std::optional<Version> ParseVersion(std::string_view text);

// Splits at `sep`, keeping empty parts (a trailing separator gives an empty last part).
[[nodiscard]] std::vector<std::string> SplitKeepEmpty(std::string_view text, char sep);

struct FileListEntry {
    std::string path;
    std::string md5;
    std::int64_t size = 0;
};

// One "path|md5|size" line. Null for a line without "|" (ignored by comparisons)
// and for one whose path, digest or size cannot be trusted (`refused` set).
[[nodiscard]] std::optional<FileListEntry> ParseFileListLine(std::string_view line, bool* refused = nullptr,
                                                            std::string* reason = nullptr);

// A server "files.txt" as one whole: its lines as split at LF (written back
// unchanged as the new local list) and the entries of every line with "|".
struct ServerFileList {
    std::vector<std::string> lines;
    std::vector<FileListEntry> entries;
};
// Null, with `error` naming the first bad line, for a list that contradicts
// itself or that the game could not apply whole: a line the parser refuses, a
// path listed twice, an entry named "files.txt" or "version.txt" (the update
// writes those itself), or an entry naming a folder other entries need.
[[nodiscard]] std::optional<ServerFileList> ParseServerFileList(std::string_view body, std::string& error);

// The local list as the comparison reads it: path -> MD5 and size text of every
// line with "|".
struct LocalEntry {
    std::string md5;
    std::string size;
};
[[nodiscard]] std::map<std::string, LocalEntry> LocalFileMap(std::string_view listText);

// Whether the local entry already is the listed file: same MD5 and same size.
[[nodiscard]] bool SameFile(const LocalEntry& local, const FileListEntry& listed);

// The "key=value" lines after the sixth line of the control file, which older
// games never read: "filesSha256" (of the server list) and "expires" (ISO 8601).
[[nodiscard]] std::map<std::string, std::string> ControlFileFields(std::string_view text);

// Outcome of comparing the local version with the server's: -1 nothing to do,
// 1 changed files, 2 optional store update, 3 forced store update.
struct VersionDecision {
    int outcome = -1;
    bool activeUpdateTag = false;  // same major and minor, higher server patch
    bool unreadable = false;       // one of the texts is not a version
};
[[nodiscard]] VersionDecision DecideVersion(std::string_view local, std::string_view server, bool forced,
                                            const std::optional<std::string>& declinedVersion);

} // namespace tb
