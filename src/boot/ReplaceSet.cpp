#include "src/boot/ReplaceSet.h"

#include "engine/platform/AtomicFile.h"
#include "src/io/FileOps.h"

#include <cerrno>
#include <cstdio>
#include <optional>
#include <system_error>

namespace fs = std::filesystem;

namespace tb {

void ReplaceSet::Add(fs::path temp, fs::path target) {
    std::error_code ec;
    std::erase_if(m_Pending, [&](const Pending& p) {
        if (p.target != target) return false;
        fs::remove(p.temp, ec);
        return true;
    });
    m_Pending.push_back({std::move(temp), std::move(target)});
}

void ReplaceSet::AddCopy(const fs::path& source, const fs::path& target) {
    fs::create_directories(target.parent_path());
    Add(CopyToTemporary(source, target), target);
}

void ReplaceSet::Discard() noexcept {
    std::error_code ec;
    for (const auto& p : m_Pending) fs::remove(p.temp, ec);
    m_Pending.clear();
}

bool ReplaceSet::Commit(const std::vector<std::pair<fs::path, std::string>>& closing, std::string& error) {
    struct Moved {
        fs::path temp, target, backup;
    };
    std::vector<Moved> moved;
    struct Closed {
        fs::path path;
        std::optional<std::string> old;
    };
    std::vector<Closed> written;
    try {
        for (const auto& p : m_Pending) {
            Moved m{p.temp, p.target, {}};
            std::error_code ec;
            if (fs::exists(fs::symlink_status(p.target, ec))) {
                m.backup = TemporaryNameFor(p.target);
                if (::rename(p.target.c_str(), m.backup.c_str()) != 0)
                    throw std::system_error(errno, std::generic_category(), "cannot replace " + p.target.string());
            }
            if (::rename(p.temp.c_str(), p.target.c_str()) != 0) {
                const int err = errno;
                if (!m.backup.empty()) ::rename(m.backup.c_str(), p.target.c_str());
                throw std::system_error(err, std::generic_category(), "cannot replace " + p.target.string());
            }
            moved.push_back(std::move(m));
        }
        for (const auto& [path, text] : closing) {
            Closed c{path, {}};
            try {
                c.old = ReadFile(path);
            } catch (const std::exception&) {
            }
            fs::create_directories(path.parent_path());
            WriteFileAtomic(path, text);
            written.push_back(std::move(c));
        }
    } catch (const std::exception& e) {
        error = e.what();
        for (auto it = written.rbegin(); it != written.rend(); ++it) {
            std::error_code ec;
            try {
                if (it->old) WriteFileAtomic(it->path, *it->old);
                else fs::remove(it->path, ec);
            } catch (const std::exception& again) {
                error += std::string("; cannot restore ") + it->path.string() + ": " + again.what();
            }
        }
        for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
            ::rename(it->target.c_str(), it->temp.c_str());
            if (!it->backup.empty()) ::rename(it->backup.c_str(), it->target.c_str());
        }
        return false;
    }
    std::error_code ec;
    for (const auto& m : moved) {
        if (!m.backup.empty()) fs::remove(m.backup, ec);
        SyncFolder(m.target.parent_path());
    }
    m_Pending.clear();
    return true;
}

} // namespace tb
