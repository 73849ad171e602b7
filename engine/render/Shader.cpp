/*
 * Holds the process-wide table of shaders by name and fills it with the built-in set on first use.
 * A registration from files reads both sources, embedded text first and disk second, and then goes
 * through Register, which overwrites an entry of the same name or adds one. Entries live on the
 * heap one by one and are not removed, so pointers given to draw calls and backends keep their
 * address as the table grows.
 */
#include "engine/render/Shader.h"

#include "engine/render/BuiltinShaders.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace tb {

namespace {

std::string ReadFileText(std::string_view file, bool& ok) {
    // Built-in files win over files on disk of the same name. An embedded file with no text counts
    // as not found and falls through to the disk.
    const std::string_view builtin = ShaderRegistry::BuiltinSource(file);
    if (!builtin.empty()) {
        ok = true;
        return std::string(builtin);
    }
    std::ifstream in{std::string(file), std::ios::binary};
    if (!in) {
        ok = false;
        return {};
    }
    std::ostringstream text;
    text << in.rdbuf();
    ok = true;
    return text.str();
}

} // namespace

ShaderRegistry& ShaderRegistry::Instance() {
    static ShaderRegistry registry;
    return registry;
}

ShaderRegistry::ShaderRegistry() {
    ShaderInfo ui;
    ui.queue = kTransparentQueue;
    ui.blend = BlendMode::Alpha;
    ui.depthWrite = false;
    ui.depthTest = false;
    ui.cullBack = false;
    RegisterFiles(shaders::kUIDefault, "ui_default.vert", "ui_default.frag", ui);
    RegisterFiles(shaders::kUnlitTexture, "unlit.vert", "unlit.frag");
    // Unlike the interface state above, this keeps the depth test on, so solid geometry in front
    // still hides it; it only leaves the depth buffer unwritten.
    ShaderInfo transparent;
    transparent.queue = kTransparentQueue;
    transparent.blend = BlendMode::Alpha;
    transparent.depthWrite = false;
    RegisterFiles(shaders::kUnlitTransparent, "unlit.vert", "unlit.frag", transparent);
    RegisterFiles(shaders::kSimpleLit, "lit.vert", "lit.frag");
    RegisterFiles(shaders::kInstancedUnlit, "instanced.vert", "unlit.frag");
    RegisterFiles(shaders::kInstancedCrowd, "crowd.vert", "lit.frag");
    RegisterFiles(shaders::kVertexAnimation, "vertex_animation.vert", "lit.frag");
    // The walking crowd: crowd.vert with its baked-clip branch switched on.
    if (const ShaderInfo* crowd = Find(shaders::kInstancedCrowd)) {
        // A copy, so the plain crowd shader stays as it was; it also carries over the draw state
        // and file names.
        ShaderInfo animated = *crowd;
        animated.name = shaders::kInstancedCrowdAnimation;
        const std::size_t eol = animated.vertexSource.find('\n');
        // GLSL wants the #version directive ahead of other code, so the define goes in after the
        // first line instead of at the very top.
        if (eol != std::string::npos) animated.vertexSource.insert(eol + 1, "#define CROWD_ANIMATION\n");
        Register(std::move(animated));
    }
    RegisterFiles(shaders::kError, "unlit.vert", "error.frag");
}

const ShaderInfo& ShaderRegistry::Register(ShaderInfo info) {
    // Counts replacements as well as additions, since both leave a backend's compiled program out
    // of date.
    ++m_revision;
    for (auto& s : m_shaders)
        if (s->name == info.name) {
            *s = std::move(info);
            return *s;
        }
    // Growing the vector moves only the owning pointers, not the shaders they point to.
    return *m_shaders.emplace_back(std::make_unique<ShaderInfo>(std::move(info)));
}

bool ShaderRegistry::RegisterFiles(std::string name, std::string_view vertexFile, std::string_view fragmentFile,
                                   ShaderInfo state) {
    bool okV = false, okF = false;
    state.vertexSource = ReadFileText(vertexFile, okV);
    state.fragmentSource = ReadFileText(fragmentFile, okF);
    // Both files must be read before the table is touched: on failure an existing shader of this
    // name and the revision stay unchanged.
    if (!okV || !okF) return false;
    state.name = std::move(name);
    state.vertexFile = std::string(vertexFile);
    state.fragmentFile = std::string(fragmentFile);
    Register(std::move(state));
    return true;
}

// Exact, case-sensitive match by linear search; null when the name is unknown.
const ShaderInfo* ShaderRegistry::Find(std::string_view name) const {
    for (const auto& s : m_shaders)
        if (s->name == name) return s.get();
    return nullptr;
}

// In order of first registration, as a replaced shader keeps its place. The registry still owns
// the shaders.
std::vector<const ShaderInfo*> ShaderRegistry::All() const {
    std::vector<const ShaderInfo*> out;
    for (const auto& s : m_shaders) out.push_back(s.get());
    return out;
}

std::string_view ShaderRegistry::BuiltinSource(std::string_view file) {
    for (const EmbeddedFile& f : BuiltinShaderFiles())
        if (f.name == file) return f.text;
    return {};
}

} // namespace tb
