/*
 * Turns the text of the version, control and list files into checked values and makes the
 * decisions that rest on them. Server lists are read strictly, and one bad entry refuses the whole
 * list. The local list is read leniently: a damaged entry simply fails to match in SameFile, so
 * its file counts as changed. The functions share no state and touch no files; SplitKeepEmpty and
 * Number do the groundwork for the parsers.
 */
#include "src/boot/HotUpdateFormats.h"

#include "src/io/FileOps.h"

#include <charconv>

namespace tb {
namespace {

std::string_view Trim(std::string_view s) {
    const auto ws = " \t\r\n";
    const auto b = s.find_first_not_of(ws);
    if (b == std::string_view::npos) return {};
    // The last search cannot fail once the first has found a character. For " 7\r" both give index
    // 1, so the length is 1.
    return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

// Accepts text only when all of it is one unsigned number. std::from_chars stops at the first
// foreign character, so comparing the end pointer refuses "12a", and a value too large for T comes
// back as an error code. It would accept a leading minus for signed types, hence the sign test
// beforehand.
template <class T> std::optional<T> Number(std::string_view s) {
    s = Trim(s);
    T v{};
    if (s.empty() || s.front() == '-' || s.front() == '+') return std::nullopt;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}

// Capital digits are refused because digests are later compared as plain text.
bool IsMd5Hex(std::string_view s) {
    if (s.size() != 32) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

} // namespace

std::optional<Version> ParseVersion(std::string_view text) {
    const auto parts = SplitKeepEmpty(Trim(text), '.');
    // "1.2" gives two parts and is refused here; "1..3" gives three, and its empty middle part is
    // refused by Number.
    if (parts.size() != 3) return std::nullopt;
    Version v{};
    for (int i = 0; i < 3; ++i) {
        auto n = Number<int>(parts[i]);
        if (!n) return std::nullopt;
        v[i] = *n;
    }
    return v;
}

// The result has at least one part, even for empty text, so callers may read the first without a
// check. "a|b|" gives "a", "b" and "".
std::vector<std::string> SplitKeepEmpty(std::string_view text, char sep) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const auto end = text.find(sep, start);
        out.emplace_back(text.substr(start, end == std::string_view::npos ? text.npos : end - start));
        if (end == std::string_view::npos) return out;
        start = end + 1;
    }
}

// The two null results differ in `refused`: a line without "|" leaves it false, a bad entry sets
// it and gives the first check that failed. MD5 and size are trimmed but the path is not, so a
// line ending in "|12\r" still gives size 12. Fields after the third are ignored.
std::optional<FileListEntry> ParseFileListLine(std::string_view line, bool* refused, std::string* reason) {
    if (refused) *refused = false;
    if (line.find('|') == std::string_view::npos) return std::nullopt;
    const auto parts = SplitKeepEmpty(line, '|');
    FileListEntry e;
    e.path = parts[0];
    e.md5 = parts.size() > 1 ? std::string(Trim(parts[1])) : std::string();
    const auto size = parts.size() > 2 ? Number<std::int64_t>(parts[2]) : std::nullopt;
    const char* why = !IsSafeRelativePath(e.path) ? "the path is not a plain path inside the root"
                      : !IsMd5Hex(e.md5)          ? "the MD5 is not 32 lower-case hexadecimal digits"
                      : !size                     ? "the size is not a whole number of bytes"
                                                  : nullptr;
    if (why) {
        if (refused) *refused = true;
        if (reason) *reason = why;
        return std::nullopt;
    }
    e.size = *size;
    return e;
}

std::optional<ServerFileList> ParseServerFileList(std::string_view body, std::string& error) {
    ServerFileList list;
    list.lines = SplitKeepEmpty(body, '\n');
    // Each line is checked against the lines before it, so the first bad one is named.
    std::map<std::string, std::size_t> files, folders;  // path -> line of the entry that makes it
    for (std::size_t i = 0; i < list.lines.size(); ++i) {
        bool refused = false;
        std::string reason;
        auto entry = ParseFileListLine(list.lines[i], &refused, &reason);
        if (entry) {
            const std::string& path = entry->path;
            // Without a slash, find gives npos and substr returns the whole path. Testing the
            // first part therefore also refuses "version.txt/a", which would need a folder where
            // the update writes a file.
            const std::string first = path.substr(0, path.find('/'));
            if (first == "files.txt" || first == "version.txt") {
                reason = "the update writes " + first + " itself";
            } else if (const auto f = files.find(path); f != files.end()) {
                reason = "the path is listed twice (first on line " + std::to_string(f->second + 1) + ")";
            } else if (const auto d = folders.find(path); d != folders.end()) {
                // Catches "a" listed after "a/b", which has already put "a" into `folders`.
                reason = "line " + std::to_string(d->second + 1) + " needs this path as a folder";
            } else {
                // Catches the reverse order by looking up each parent: for "a/b/c" it tries "a",
                // then "a/b".
                for (auto slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1))
                    if (const auto g = files.find(path.substr(0, slash)); g != files.end()) {
                        reason = "line " + std::to_string(g->second + 1) + " lists a file where this path needs a folder";
                        break;
                    }
            }
            if (reason.empty()) {
                files.emplace(path, i);
                // emplace keeps an existing key, so a later conflict message names the first line
                // that needed the folder.
                for (auto slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1))
                    folders.emplace(path.substr(0, slash), i);
                // `path` refers into the entry, so both maps must be filled before the entry is
                // moved away.
                list.entries.push_back(std::move(*entry));
                continue;
            }
        } else if (!refused) {
            continue;  // no "|": not an entry, kept as it is
        }
        error = "refused file list entry: " + list.lines[i] + " (line " + std::to_string(i + 1) + ": " + reason +
                "); the whole list is refused";
        return std::nullopt;
    }
    return list;
}

std::map<std::string, LocalEntry> LocalFileMap(std::string_view listText) {
    std::map<std::string, LocalEntry> out;
    for (const auto& line : SplitKeepEmpty(listText, '\n')) {
        if (line.find('|') == std::string::npos) continue;
        const auto parts = SplitKeepEmpty(line, '|');
        // A path listed again overwrites the earlier entry. Absent fields become empty text
        // instead of an error, and an empty size never passes SameFile.
        out[parts[0]] = {parts.size() > 1 ? parts[1] : std::string(), parts.size() > 2 ? parts[2] : std::string()};
    }
    return out;
}

bool SameFile(const LocalEntry& local, const FileListEntry& listed) {
    // The stored size is raw text, perhaps with a trailing "\r"; Number trims it and gives null
    // for anything that is not a number, which counts as a different file.
    const auto size = Number<std::int64_t>(local.size);
    return local.md5 == listed.md5 && size && *size == listed.size;
}

std::map<std::string, std::string> ControlFileFields(std::string_view text) {
    std::map<std::string, std::string> out;
    const auto lines = SplitKeepEmpty(text, '\n');
    // Index 6 is the seventh line; the six before it have their meaning by position.
    for (std::size_t i = 6; i < lines.size(); ++i) {
        const auto eq = lines[i].find('=');
        if (eq == std::string::npos) continue;
        // Splits at the first "=", so a value may contain more of them. A repeated key keeps its
        // last value.
        out[std::string(Trim(std::string_view(lines[i]).substr(0, eq)))] =
            std::string(Trim(std::string_view(lines[i]).substr(eq + 1)));
    }
    return out;
}

// From 1.2.3, a server at 1.3.0 gives 1, while 1.2.4 keeps -1 and only sets activeUpdateTag. A
// server at 2.0.0 gives 3 when forced, else 2 unless that version was declined. An older server
// version leaves the default -1.
VersionDecision DecideVersion(std::string_view local, std::string_view server, bool forced,
                              const std::optional<std::string>& declinedVersion) {
    VersionDecision d;
    // Equal texts end here without being parsed, so `unreadable` stays false even if they are not
    // versions.
    if (local == server) return d;
    const auto l = ParseVersion(local);
    const auto s = ParseVersion(server);
    if (!l || !s) {
        d.unreadable = true;
        return d;
    }
    if ((*l)[0] < (*s)[0]) {
        // A forced update ignores an earlier refusal. The declined version is matched as exact
        // text, so a different server version asks again.
        if (forced) d.outcome = 3;
        else if (!declinedVersion || *declinedVersion != server) d.outcome = 2;
    } else if ((*l)[0] == (*s)[0]) {
        if ((*l)[1] < (*s)[1]) d.outcome = 1;
        else if ((*l)[1] == (*s)[1] && (*l)[2] < (*s)[2]) d.activeUpdateTag = true;
    }
    return d;
}

} // namespace tb
