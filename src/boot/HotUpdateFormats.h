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
[[nodiscard]] std::optional<FileListEntry> ParseFileListLine(std::string_view line, bool* refused = nullptr);

// path -> md5 of every line with "|", as the comparison reads the local list.
[[nodiscard]] std::map<std::string, std::string> LocalMd5Map(std::string_view listText);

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
