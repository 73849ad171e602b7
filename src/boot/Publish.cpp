/*
 * Copies a content folder to an output folder and writes the list, version and optional control
 * file that the game's update reads, signed when a key is given. Arguments are checked first, then
 * the source is walked into a sorted list of paths, and only then is anything written. Each list
 * line is made from the finished copy, and the control file and the signatures are made from the
 * finished list. A failed copy or write comes back as text in the report, and badArguments marks
 * errors in the caller's input.
 */
#include "src/boot/Publish.h"

#include "engine/platform/AtomicFile.h"
#include "src/boot/HotUpdateFormats.h"
#include "src/boot/Signing.h"
#include "src/io/CUtility.h"
#include "src/io/FileOps.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace fs = std::filesystem;

namespace tb {
namespace {

// Matches paths relative to the source root, so "files.txt" at the top is left out while
// "a/files.txt" is published as content.
bool IsListFile(const std::string& rel) {
    return rel == "files.txt" || rel == "version.txt" || rel == "update_control.txt" || rel == "files.txt.sig" ||
           rel == "update_control.txt.sig";
}

} // namespace

PublishReport PublishContent(const fs::path& source, const fs::path& output, const PublishOptions& options) {
    PublishReport report;
    // ParseVersion allows white space around the parts, so the character test is needed to refuse
    // "1. 2.3". The text is written out unchanged, and DecideVersion first compares versions as
    // text.
    if (!ParseVersion(options.version) || options.version.find_first_not_of("0123456789.") != std::string::npos) {
        report.error = "version \"" + options.version + "\" is not major.minor.patch";
        report.badArguments = true;
        return report;
    }
    if (!options.expires.empty() && !ParseIsoTime(options.expires)) {
        report.error = "expiry \"" + options.expires + "\" is not an ISO 8601 time such as 2027-01-31T12:00:00Z";
        report.badArguments = true;
        return report;
    }
    std::optional<KeyPair> key;
    if (!options.signKey.empty()) {
        try {
            // Read before any copying, so an unusable key leaves the output folder untouched.
            key = ReadPrivateKey(options.signKey);
        } catch (const std::exception& e) {
            report.error = e.what();
            report.badArguments = true;
            return report;
        }
    }
    std::error_code ec;
    if (!fs::is_directory(source, ec)) {
        report.error = "source folder " + source.string() + " does not exist";
        report.badArguments = true;
        return report;
    }
    const fs::path src = fs::weakly_canonical(source, ec);
    // weakly_canonical also accepts a path that does not exist yet, as on a first publish, and
    // resolves ".." and links in the part that does.
    const fs::path out = fs::weakly_canonical(output, ec);
    // Compares whole path components, so "/a/src2" is not taken to lie inside "/a/src". Reaching
    // the end of the source path means that the output is the source folder or lies below it,
    // where published copies would be picked up as content by the next run.
    auto [s, o] = std::mismatch(src.begin(), src.end(), out.begin(), out.end());
    if (s == src.end()) {
        report.error = "output folder " + output.string() + " lies inside the source folder";
        report.badArguments = true;
        return report;
    }

    std::vector<std::string> paths;
    for (auto it = fs::recursive_directory_iterator(src, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (it->is_directory()) continue;
        const std::string rel = fs::relative(it->path(), src).generic_string();
        // Also skips temporary files of atomic writes, which are not content.
        if (IsListFile(rel) || IsAtomicTemporaryName(it->path().filename().string())) continue;
        if (!it->is_regular_file()) {
            report.error = "not a regular file: " + rel;
            return report;
        }
        // The list format and the game's path checks must both accept the name.
        if (!IsSafeRelativePath(rel) || rel.find_first_of("|\n\r") != std::string::npos) {
            report.error = "file name cannot be listed: " + rel;
            return report;
        }
        paths.push_back(rel);
    }
    // An iteration error ends the loop just as the last entry does; only `ec` tells a partial walk
    // from a complete one.
    if (ec) {
        report.error = "cannot read " + source.string() + ": " + ec.message();
        return report;
    }
    // Directory order is unspecified. Sorting gives the same list, and so the same digest, for the
    // same content.
    std::sort(paths.begin(), paths.end());

    try {
        std::string list;
        for (const auto& rel : paths) {
            const fs::path from = src / rel;
            const fs::path to = output / rel;
            fs::create_directories(to.parent_path());
            CopyFileAtomic(from, to);
            // Digest the copy: the list vouches for what will be served.
            const auto size = fs::file_size(to);
            list += rel + "|" + Md5OfFile(to) + "|" + std::to_string(size) + "\n";
            report.bytes += size;
        }
        fs::create_directories(output);
        if (options.controlTemplate) {
            // The game appends "/" + path to the base address.
            std::string base = options.baseUrl;
            while (base.size() > 1 && base.back() == '/') base.pop_back();
            // Version, base address and store address are each written twice, which makes the six
            // positional lines. The named fields follow from index 6, where ControlFileFields
            // starts reading.
            const std::string v = options.version + "," + options.forcedFlag;
            std::string control =
                v + "\n" + v + "\n" + base + "\n" + base + "\n" + options.storeUrl + "\n" + options.storeUrl + "\n";
            // Ties the control file to exactly this list: the signature over the control text then
            // covers the list's digest too.
            if (key) control += "filesSha256=" + Sha256Hex(list) + "\n";
            if (!options.expires.empty()) control += "expires=" + options.expires + "\n";
            WriteFileAtomic(output / "update_control.txt", control);
            // The signature covers the control text exactly as written; the line break belongs to
            // the signature file and is not signed.
            if (key) WriteFileAtomic(output / "update_control.txt.sig", Sign(*key, control) + "\n");
        }
        // Reached only after every listed file has been copied, so the list never names a file
        // that failed to arrive.
        if (key) WriteFileAtomic(output / "files.txt.sig", Sign(*key, list) + "\n");
        WriteFileAtomic(output / "files.txt", list);
        // Written without a line break, so the file holds exactly the version text.
        WriteFileAtomic(output / "version.txt", options.version);
    } catch (const std::exception& e) {
        report.error = e.what();
        return report;
    }
    report.files = paths.size();
    // Set only here; after a failed copy `bytes` may already hold the sum of the files before it.
    report.ok = true;
    return report;
}

} // namespace tb
