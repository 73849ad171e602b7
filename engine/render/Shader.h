#pragma once
// Shaders by name. A shader is a pair of GLSL ES 3.10 sources (kept as files under
// engine/render/shaders and built into the program) with the state it draws with.
// Materials name their shader; a backend compiles every registered shader at start.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tb {

enum class BlendMode : std::uint8_t { Opaque, Alpha, PremultipliedAlpha, Additive };

// Queues below kTransparentQueue draw front to back in submission order; from it on,
// back to front.
inline constexpr int kOpaqueQueue = 2000;
inline constexpr int kTransparentQueue = 3000;

struct ShaderInfo {
    std::string name;             // "Unlit/Texture"
    std::string vertexSource;     // GLSL ES text
    std::string fragmentSource;
    std::string vertexFile;       // for messages: the files the sources came from
    std::string fragmentFile;
    int queue = kOpaqueQueue;
    BlendMode blend = BlendMode::Opaque;
    bool depthWrite = true;
    bool depthTest = true;
    bool cullBack = true;
};

class ShaderRegistry {
public:
    // Process-wide; the built-in shaders are registered on first use.
    [[nodiscard]] static ShaderRegistry& Instance();

    // Replaces a shader of the same name in place: pointers from Find stay valid.
    const ShaderInfo& Register(ShaderInfo info);
    // A shader from two files of the built-in shader folder or an absolute path
    // ("ui_default.vert"); false when a file is missing.
    bool RegisterFiles(std::string name, std::string_view vertexFile, std::string_view fragmentFile, ShaderInfo state = {});
    [[nodiscard]] const ShaderInfo* Find(std::string_view name) const;
    [[nodiscard]] std::vector<const ShaderInfo*> All() const;
    // Rises when a shader is registered or replaced, so backends rebuild their programs.
    [[nodiscard]] std::uint64_t revision() const noexcept { return m_revision; }

    // The text of a built-in shader file, empty when there is none of that name.
    [[nodiscard]] static std::string_view BuiltinSource(std::string_view file);

private:
    ShaderRegistry();
    std::vector<std::unique_ptr<ShaderInfo>> m_shaders;
    std::uint64_t m_revision = 0;
};

// Names of the built-in shaders.
namespace shaders {
inline constexpr const char* kUIDefault = "UI/Default";
inline constexpr const char* kUnlitTexture = "Unlit/Texture";
inline constexpr const char* kUnlitTransparent = "Unlit/Transparent";
inline constexpr const char* kSimpleLit = "Lit/Simple";
inline constexpr const char* kInstancedUnlit = "Instanced/Unlit";
// Crowd agents lit by both packed matrices, tinted by _BaseColor / 255 (src/instancing).
inline constexpr const char* kInstancedCrowd = "Instanced/Crowd";
// The crowd playing a baked clip from _AnimTex; the group shares _AnimationTime.
inline constexpr const char* kInstancedCrowdAnimation = "Instanced/CrowdAnimation";
// Baked vertex animation read from _AnimTex by _AnimationTime (src/instancing).
inline constexpr const char* kVertexAnimation = "Lit/VertexAnimation";
inline constexpr const char* kError = "Hidden/Error";
} // namespace shaders

} // namespace tb
