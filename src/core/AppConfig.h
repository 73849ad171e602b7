#pragma once
// The runtime's settings: built-in defaults (addresses, codes, key, time-outs) that a JSON
// config file given with --config overrides key by key.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tb {

class ConfigError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class AppConfig {
public:
    // The process-wide settings (defaults until a file is loaded).
    [[nodiscard]] static AppConfig& Current();

    AppConfig();

    // Applies a JSON object file over the current values. Malformed JSON, a non-object or a value
    // of the wrong type for a known key throws ConfigError; unknown keys are returned (the
    // runtime logs them as warnings) and ignored.
    std::vector<std::string> LoadFile(const std::filesystem::path& file);
    std::vector<std::string> Apply(const nlohmann::json& object);

    [[nodiscard]] std::string GetString(std::string_view key) const;
    [[nodiscard]] double GetNumber(std::string_view key) const;
    [[nodiscard]] bool GetBool(std::string_view key) const;
    [[nodiscard]] bool Has(std::string_view key) const;

    // Tests set values directly; the key must be known.
    void Set(std::string_view key, nlohmann::json value);
    // Back to the built-in defaults.
    void Reset();

private:
    nlohmann::json values_;
};

} // namespace tb
