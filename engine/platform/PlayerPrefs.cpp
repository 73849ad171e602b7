/*
 * Holds the settings in a map that is filled once from the JSON file and afterwards answers every
 * read. Each setter changes the map and then calls Persist, which rewrites the whole file. On disk
 * a value is wrapped in an object whose single key, s, i or f, records its type, so loading
 * restores the same variant alternative.
 */
#include "engine/platform/PlayerPrefs.h"

#include "engine/log/Log.h"
#include "engine/platform/AtomicFile.h"

#include <nlohmann/json.hpp>
#include <system_error>

namespace tb {

PlayerPrefs::PlayerPrefs(std::filesystem::path file) : file_(std::move(file)) {
    std::error_code ec;
    if (!std::filesystem::exists(file_, ec)) return;
    try {
        auto doc = nlohmann::json::parse(ReadFile(file_));
        for (auto& [key, entry] : doc.items()) {
            // For example {"volume": {"f": 0.5}} loads as a float; an entry with none of the three
            // tags is skipped.
            if (entry.contains("s")) values_[key] = entry["s"].get<std::string>();
            else if (entry.contains("i")) values_[key] = entry["i"].get<int>();
            else if (entry.contains("f")) values_[key] = entry["f"].get<float>();
        }
    } catch (const std::exception& e) {
        // Entries read before the exception may already be in the map, so they are dropped too.
        values_.clear();
        auto aside = file_;
        aside += ".corrupt";
        // Passing ec keeps a failed rename from throwing, so construction still completes.
        std::filesystem::rename(file_, aside, ec);
        Log::Error("stored settings unreadable, set aside as " + aside.string() + ": " + e.what());
    }
}

void PlayerPrefs::Persist() const {
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, value] : values_) {
        if (auto* s = std::get_if<std::string>(&value)) doc[key] = {{"s", *s}};
        else if (auto* i = std::get_if<int>(&value)) doc[key] = {{"i", *i}};
        else doc[key] = {{"f", std::get<float>(value)}};
    }
    std::filesystem::create_directories(file_.parent_path());
    // dump throws on text that is not valid UTF-8, and it runs before the existing file is
    // touched.
    WriteFileAtomic(file_, doc.dump(1));
}

void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    values_[key] = value;
    Persist();
}
void PlayerPrefs::SetInt(const std::string& key, int value) {
    values_[key] = value;
    Persist();
}
void PlayerPrefs::SetFloat(const std::string& key, float value) {
    values_[key] = value;
    Persist();
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    auto* s = std::get_if<std::string>(&it->second);
    return s ? *s : fallback;
}
int PlayerPrefs::GetInt(const std::string& key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    // get_if gives null for another type: after SetFloat("x", 2), GetInt("x", 7) returns 7, with
    // no conversion.
    auto* i = std::get_if<int>(&it->second);
    return i ? *i : fallback;
}
float PlayerPrefs::GetFloat(const std::string& key, float fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    auto* f = std::get_if<float>(&it->second);
    return f ? *f : fallback;
}

bool PlayerPrefs::HasKey(const std::string& key) const { return values_.contains(key); }

void PlayerPrefs::DeleteKey(const std::string& key) {
    // Deleting an absent key changes nothing, so the file is not rewritten.
    if (values_.erase(key) != 0) Persist();
}

void PlayerPrefs::DeleteAll() {
    values_.clear();
    Persist();
}

} // namespace tb
