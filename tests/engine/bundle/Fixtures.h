#pragma once
// Shared fixtures of the bundle tests: temporary folders, small images and sounds.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tb::test {

// A fresh folder removed again with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    [[nodiscard]] const std::filesystem::path& path() const noexcept { return m_path; }
    [[nodiscard]] std::filesystem::path operator/(std::string_view rel) const { return m_path / rel; }

private:
    std::filesystem::path m_path;
};

void WriteBytes(const std::filesystem::path& path, std::string_view bytes);
void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);
[[nodiscard]] std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path);

// A PNG whose pixel (x, y) is {x*10, y*10, x+y, 255}.
[[nodiscard]] std::vector<std::uint8_t> GradientPng(int width, int height);
// An Ogg Vorbis sine of `seconds` at 440 Hz, amplitude 0.5.
[[nodiscard]] std::vector<std::uint8_t> SineOgg(int channels, int frequency, double seconds);

} // namespace tb::test
