#pragma once
// Stored settings: string keys with string, int or float values, kept in one JSON file in the
// data folder. Every change is written through at once with an atomic replace, so a process
// killed right after a call returns keeps that change and never finds a torn file.
#include <filesystem>
#include <map>
#include <string>
#include <variant>

namespace tb {

class PlayerPrefs {
public:
    // Loads the file when it exists. A file that cannot be parsed is set aside as
    // "<name>.corrupt" (logged) rather than overwritten, and the settings start empty.
    explicit PlayerPrefs(std::filesystem::path file);

    void SetString(const std::string& key, const std::string& value);
    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);

    // A key stored with another type reads as the default, as on the phone.
    [[nodiscard]] std::string GetString(const std::string& key, const std::string& fallback = "") const;
    [[nodiscard]] int GetInt(const std::string& key, int fallback = 0) const;
    [[nodiscard]] float GetFloat(const std::string& key, float fallback = 0.0f) const;

    [[nodiscard]] bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();
    // Changes are already on disk; kept for callers written against the phone's API.
    void Save() {}

    [[nodiscard]] const std::filesystem::path& file() const noexcept { return file_; }

private:
    using Stored = std::variant<std::string, int, float>;
    void Persist() const;

    std::filesystem::path file_;
    std::map<std::string, Stored> values_;
};

} // namespace tb
