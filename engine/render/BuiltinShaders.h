#pragma once
// The GLSL files of engine/render/shaders, built into the program by CMake
// (cmake/EmbedFiles.cmake), so a runtime never looks for them on disk.

#include <span>
#include <string_view>

namespace tb {

struct EmbeddedFile {
    std::string_view name;
    std::string_view text;
};

[[nodiscard]] std::span<const EmbeddedFile> BuiltinShaderFiles();

} // namespace tb
