#include "src/core/AppConfig.h"

#include "engine/platform/AtomicFile.h"

namespace tb {
namespace {

struct KnownKey {
    const char* key;
    nlohmann::json value; // the built-in default; its type is the key's type
    // A count: a whole number from `least` to `most` (both 0: any value of the type).
    int least = 0, most = 0;
};

// Every setting and its built-in value. Add a line here for a new setting.
const std::vector<KnownKey>& KnownKeys() {
    static const std::vector<KnownKey> keys = {
        // No built-in service addresses: without them the start-up flow runs offline.
        {"dynamicParamHost", ""},
        {"appCode", "3f6c2a9e-1b7d-4c8a-9e21-5d0b7a4c3e18"},
        {"appCodeRussian", "8a1d4e7f-2c3b-4f6a-b905-e6c1d2a3b4f5"},
        {"updateUrl", ""},
        {"gameServerUrl", ""},
        {"encodeKey", "Tb7k2Qx9"},
        {"requestTimeoutSeconds", 8},
        {"language", ""},
        {"appVersion", "1.0.0"},
        {"dynamicParamTimeoutSeconds", 8},
        {"lowSpeedBytesPerSecond", 1},
        {"lowSpeedSeconds", 30},
        {"controlFileMaxBytes", 65536},
        {"fileListMaxBytes", 16777216},
        {"dynamicParamMaxBytes", 65536},
        {"downloadMaxBytes", 536870912},
        // A file transfer ends within transferDeadlineSeconds plus its size at
        // transferDeadlineBytesPerSecond (16 KB/s: a poor mobile link), however it trickles.
        {"transferDeadlineSeconds", 30},
        {"transferDeadlineBytesPerSecond", 16384},
        {"caBundle", ""},
        // Ed25519 public key (64 hex digits, or a file holding them) of signed update
        // content; empty: the control file and the lists are not checked.
        {"updatePublicKey", ""},
        // Files of a hot update fetched at once; 1 fetches them one after another.
        {"parallelDownloads", 1, 1, 64},
    };
    return keys;
}

const KnownKey* FindKey(std::string_view key) {
    for (const auto& k : KnownKeys())
        if (key == k.key) return &k;
    return nullptr;
}

bool SameType(const nlohmann::json& a, const nlohmann::json& b) {
    if (a.is_number() && b.is_number()) return true;
    return a.type() == b.type();
}

bool InRange(const KnownKey& k, const nlohmann::json& value) {
    const double v = value.get<double>();
    return v == static_cast<double>(static_cast<long long>(v)) && v >= k.least && v <= k.most;
}

} // namespace

AppConfig& AppConfig::Current() {
    static AppConfig config;
    return config;
}

AppConfig::AppConfig() { Reset(); }

void AppConfig::Reset() {
    values_ = nlohmann::json::object();
    for (const auto& k : KnownKeys()) values_[k.key] = k.value;
}

std::vector<std::string> AppConfig::LoadFile(const std::filesystem::path& file) {
    std::string text;
    try {
        text = ReadFile(file);
    } catch (const std::exception& e) {
        throw ConfigError(std::string("cannot read config file: ") + e.what());
    }
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        throw ConfigError("config file " + file.string() + " is not valid JSON: " + e.what());
    }
    return Apply(doc);
}

std::vector<std::string> AppConfig::Apply(const nlohmann::json& object) {
    if (!object.is_object()) throw ConfigError("config must be a JSON object");
    std::vector<std::string> unknown;
    // Check everything before changing anything.
    for (auto& [key, value] : object.items()) {
        const KnownKey* k = FindKey(key);
        if (k == nullptr) {
            unknown.push_back(key);
            continue;
        }
        if (!SameType(k->value, value))
            throw ConfigError("config key \"" + key + "\" must be a " + std::string(k->value.type_name()) +
                              ", got " + value.type_name());
        if (k->most != 0 && !InRange(*k, value))
            throw ConfigError("config key \"" + key + "\" must be a whole number from " + std::to_string(k->least) +
                              " to " + std::to_string(k->most) + ", got " + value.dump());
    }
    for (auto& [key, value] : object.items())
        if (FindKey(key) != nullptr) values_[key] = value;
    return unknown;
}

std::string AppConfig::GetString(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end() || !it->is_string()) throw std::logic_error("no text setting " + std::string(key));
    return it->get<std::string>();
}

double AppConfig::GetNumber(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end() || !it->is_number()) throw std::logic_error("no number setting " + std::string(key));
    return it->get<double>();
}

bool AppConfig::GetBool(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end() || !it->is_boolean()) throw std::logic_error("no flag setting " + std::string(key));
    return it->get<bool>();
}

bool AppConfig::Has(std::string_view key) const { return values_.contains(key); }

void AppConfig::Set(std::string_view key, nlohmann::json value) {
    const KnownKey* k = FindKey(key);
    if (k == nullptr) throw std::logic_error("unknown setting " + std::string(key));
    if (!SameType(k->value, value)) throw std::logic_error("wrong type for setting " + std::string(key));
    if (k->most != 0 && !InRange(*k, value)) throw std::logic_error("setting " + std::string(key) + " out of range");
    values_[std::string(key)] = std::move(value);
}

} // namespace tb
