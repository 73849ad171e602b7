/*
 * Compares an asset folder with its own file list and version file, gathering problems as text
 * instead of stopping at the first. CheckAssetRoot reads both files, tests the listed files one by
 * one, then looks for leftover temporaries inside and beside the folder. An empty problem list is
 * what makes the result ok.
 */
#include "src/boot/RootCheck.h"

#include "engine/platform/AtomicFile.h"
#include "src/boot/HotUpdateFormats.h"
#include "src/io/CUtility.h"
#include "src/io/FileOps.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace tb {

std::string RootCheckResult::Describe() const {
    std::string out;
    for (const auto& p : problems) out += p + "\n";
    return out;
}

RootCheckResult CheckAssetRoot(const std::string& root, const std::optional<std::string>& expectedVersion) {
    RootCheckResult r;
    std::string list;
    // A list that cannot be read becomes a problem and the remaining checks still run.
    try {
        list = ReadFile(JoinRoot(root, "files.txt"));
    } catch (const std::exception& e) {
        r.problems.push_back(std::string("no file list: ") + e.what());
    }
    try {
        r.version = ReadFile(JoinRoot(root, "version.txt"));
        if (!ParseVersion(r.version)) r.problems.push_back("version.txt is not a version: \"" + r.version + "\"");
        // Compared as exact text, so "1.0" and "1.0.0" differ, and so does a trailing newline.
        if (expectedVersion && r.version != *expectedVersion)
            r.problems.push_back("version.txt holds \"" + r.version + "\", expected \"" + *expectedVersion + "\"");
    } catch (const std::exception& e) {
        r.problems.push_back(std::string("no version: ") + e.what());
    }
    for (const auto& line : SplitKeepEmpty(list, '\n')) {
        // A line may give no entry without being refused; such a line is skipped silently.
        bool refused = false;
        const auto entry = ParseFileListLine(line, &refused);
        if (refused) r.problems.push_back("unsafe or malformed list entry: " + line);
        if (!entry) continue;
        // Counted before the file is looked for, so missing files are included.
        ++r.listedFiles;
        const std::string path = JoinRoot(root, entry->path);
        std::error_code ec;
        if (!fs::is_regular_file(path, ec)) {
            r.problems.push_back("missing: " + entry->path);
            continue;
        }
        // The cheap size test comes first, so a file is hashed only when its size matches and gets
        // one problem at most. If file_size fails, its result casts to -1 and is reported as a
        // wrong size.
        if (static_cast<std::int64_t>(fs::file_size(path, ec)) != entry->size)
            r.problems.push_back("wrong size: " + entry->path);
        else if (Md5OfFile(path) != entry->md5)
            r.problems.push_back("wrong MD5: " + entry->path);
    }
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (IsAtomicTemporaryName(it->path().filename().string()))
            r.problems.push_back("temporary left behind: " + it->path().string());
    // Stages and swapped-out folders beside the root.
    const fs::path folder(WithoutSlash(root));
    // For a root named "app" this is "app.tbtmp-", which matches "app.tbtmp-stage" but not
    // "app2.tbtmp-stage".
    const std::string prefix = folder.filename().string() + ".tbtmp-";
    for (const auto& e : fs::directory_iterator(folder.parent_path(), ec))
        if (e.path().filename().string().starts_with(prefix))
            r.problems.push_back("temporary left behind: " + e.path().string());
    return r;
}

} // namespace tb
