// The OpenGL ES 3.1 backend: every GL call of the project is in this file.
#include "engine/render/gles/GlesBackend.h"

#include "engine/log/Log.h"

#include <GLES3/gl31.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace tb {

namespace {

// GL names whose owners (assets) went away; deleted at the next frame while the
// context is current. Shared with every GPU object, so an object outliving the
// backend drops its name into a list nobody reads instead of calling GL.
struct Graveyard {
    // Filled by the destructors of GlTexture, GlMesh and GlBuffer, which may run while no context
    // is current, and emptied by Impl::Bury.
    std::vector<GLuint> textures, buffers, vertexArrays;
};

// The size and half flag describe the storage last allocated for id. TextureName compares them
// with the asset to choose between a new allocation and an update in place.
struct GlTexture {
    std::shared_ptr<Graveyard> grave;
    GLuint id = 0;
    int width = 0, height = 0;
    bool half = false;
    ~GlTexture() {
        if (id != 0) grave->textures.push_back(id);
    }
};

// Where one submesh lies in the mesh's shared index buffer: a start in bytes, as glDrawElements
// wants it, and a count in indices.
struct SubMeshRange {
    std::size_t byteOffset = 0;
    int count = 0;
};

struct GlMesh {
    std::shared_ptr<Graveyard> grave;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLenum indexType = GL_UNSIGNED_SHORT;
    std::vector<SubMeshRange> submeshes;
    ~GlMesh() {
        if (vao != 0) grave->vertexArrays.push_back(vao);
        for (GLuint b : {vbo, ibo})
            if (b != 0) grave->buffers.push_back(b);
    }
};

// size is the asset's byte size when the store was made, not the size of the store, which is at
// least 16 bytes. BufferOf compares it with the asset to detect a resize.
struct GlBuffer {
    std::shared_ptr<Graveyard> grave;
    GLuint id = 0;
    std::size_t size = 0;
    ~GlBuffer() {
        if (id != 0) grave->buffers.push_back(id);
    }
};

// 44 bytes per world vertex: position, normal, colour (bytes), uv, uv2.
struct WorldVertex {
    float px, py, pz;
    float nx, ny, nz;
    std::uint8_t r, g, b, a;
    float u, v;
    float u2, v2;
};
// WorldLayout passes this size as the stride. The sum is 12 + 12 + 4 + 8 + 8 = 44, so the check
// fails if a member changes or padding appears.
static_assert(sizeof(WorldVertex) == 44);

struct UniformInfo {
    GLint location = -1;
    GLenum type = 0;
    int unit = -1; // samplers: the texture unit given to it
};

// info points at the registry's own entry and is read for blend, depth and cull state on each
// program change or world draw. BuildShaders drops all programs when the registry's revision
// moves, which renews these pointers too.
struct Program {
    GLuint id = 0;
    const ShaderInfo* info = nullptr;
    std::unordered_map<std::string, UniformInfo> uniforms;
    std::unordered_map<std::string, GLuint> storageBlocks; // name → binding from the shader
    std::unordered_map<std::string, GLuint> uniformBlocks; // name → binding we assigned
    [[nodiscard]] const UniformInfo* Find(const std::string& name) const {
        auto it = uniforms.find(name);
        return it != uniforms.end() ? &it->second : nullptr;
    }
};

// Turns a driver log into a single log line. Trailing blanks go first, including the terminating
// NUL that GL counts in the log length, then inner line breaks become "; ". For example "a\r\nb\n"
// gives "a; b".
std::string OneLine(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '\0'))
        text.pop_back();
    std::string out;
    for (char c : text) {
        if (c == '\n') out += "; ";
        else if (c != '\r') out += c;
    }
    return out;
}

// Kept for uploads by TextureName. GLES 3.1 guarantees a fragment shader at least 16 units,
// numbered 0 to 15, so this one exists on every driver.
constexpr GLenum kUploadUnit = 15;

// Clamps first, so values outside 0 to 1 cannot wrap around in the byte, then rounds: 0.5 becomes
// 127.5 and then 128, and 1.7 becomes 255.
std::uint8_t Byte(float v) { return std::uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// A location of -1 stands for a uniform the program lacks and is skipped. The matrix goes up
// without a transpose, so m is taken as column first: m[c][r].
void Mat4(GLint loc, const Matrix4x4& m) {
    if (loc >= 0) glUniformMatrix4fv(loc, 1, GL_FALSE, &m.m[0][0]);
}

// Writes the transposed inverse of the upper 3x3 part, which keeps normals perpendicular under
// uneven scale. With a scale of (2, 1, 1) the normal (1, 1, 0) becomes (0.5, 1, 0), where the
// model matrix itself would tilt it to (2, 1, 0). Lengths are not preserved.
Matrix4x4 NormalMatrix(const Matrix4x4& model) {
    const Matrix4x4 inv = model.inverse();
    Matrix4x4 out;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) out.m[c][r] = inv.m[r][c];
    return out;
}

} // namespace

// Holds all GL state behind the backend. Render makes the context current, frees buried names,
// rebuilds shaders if the registry changed, sizes the target, then draws each camera's range and
// finally the interface. GPU copies of assets are made lazily: TextureName, MeshOf and BufferOf
// look at the asset's GpuSlot during a draw and upload only when its revision differs. The helpers
// expect a current context and do not check for one.
struct GlesBackend::Impl {
    std::unique_ptr<GlContext> context;
    std::shared_ptr<Graveyard> grave = std::make_shared<Graveyard>();
    std::unordered_map<std::string, Program> programs; // by shader name
    // Starts at the largest value, so the first BuildShaders call differs from the registry's
    // revision and compiles everything.
    std::uint64_t shaderRevision = ~std::uint64_t{0};
    int failedShaders = 0;
    GLuint fbo = 0, colorRb = 0, depthRb = 0;
    // Size of the off-screen target as last allocated by EnsureTarget. ReadPixels and Present take
    // the frame size from here.
    int width = 0, height = 0;
    GLuint white = 0;
    GLuint uiVao = 0, uiVbo = 0, uiIbo = 0;
    GLuint visibleSsbo = 0;
    // Bytes of real data in each buffer. A visibleSize of 0 means the frame has no visible list,
    // and SetDrawUniforms then leaves the storage block unbound.
    std::size_t uiVboSize = 0, uiIboSize = 0, visibleSize = 0;
    struct Stream {
        GLuint vao = 0, vbo = 0;
    };
    std::vector<Stream> skinned; // per frame skinned geometry
    int drawCalls = 0;
    RenderCaps caps;
    // Shared work memory for texture rows, index data and pixel readback. Its content is good only
    // within the method that filled it; keeping it here saves an allocation per upload.
    std::vector<std::uint8_t> scratch;

    // Deletes GL names only if the context can be made current, as GL calls need one. Names that
    // are still 0 do no harm, since the glDelete functions ignore them. Assets that outlive the
    // backend keep the Graveyard alive through their own shared pointers.
    ~Impl() {
        if (!context || !context->MakeCurrent()) return;
        Bury();
        for (auto& [name, p] : programs)
            if (p.id != 0) glDeleteProgram(p.id);
        for (const Stream& s : skinned) {
            glDeleteVertexArrays(1, &s.vao);
            glDeleteBuffers(1, &s.vbo);
        }
        const GLuint buffers[] = {uiVbo, uiIbo, visibleSsbo};
        glDeleteBuffers(3, buffers);
        glDeleteVertexArrays(1, &uiVao);
        glDeleteTextures(1, &white);
        glDeleteRenderbuffers(1, &colorRb);
        glDeleteRenderbuffers(1, &depthRb);
        glDeleteFramebuffers(1, &fbo);
    }

    // Needs the current context. The final reset matters: a name deleted twice could by then
    // belong to a new object, because GL hands freed names out again.
    void Bury() {
        Graveyard& g = *grave;
        if (!g.textures.empty()) glDeleteTextures(GLsizei(g.textures.size()), g.textures.data());
        if (!g.buffers.empty()) glDeleteBuffers(GLsizei(g.buffers.size()), g.buffers.data());
        if (!g.vertexArrays.empty()) glDeleteVertexArrays(GLsizei(g.vertexArrays.size()), g.vertexArrays.data());
        g = {};
    }

    // ---- shaders ------------------------------------------------------------------

    static GLuint CompileStage(GLenum stage, const std::string& source, const ShaderInfo& info, const std::string& file) {
        GLuint s = glCreateShader(stage);
        const char* text = source.c_str();
        glShaderSource(s, 1, &text, nullptr);
        glCompileShader(s);
        GLint ok = 0;
        glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
        if (ok) return s;
        GLint length = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &length);
        // The length GL reports includes the terminating NUL and may be 0 when there is no log, so
        // the string gets at least one byte.
        std::string log(std::size_t(std::max(length, 1)), '\0');
        glGetShaderInfoLog(s, length, nullptr, log.data());
        Log::Error("render: shader \"" + info.name + "\" (" + file + ") does not compile: " + OneLine(log));
        glDeleteShader(s);
        return 0;
    }

    // Compiles both stages before testing either, so one pass logs the errors of both. On success
    // out maps names to locations, units and bindings, so that draws need no lookups in GL. On
    // failure out keeps id 0 and all GL objects made here are deleted.
    bool Build(const ShaderInfo& info, Program& out) {
        const GLuint vs = CompileStage(GL_VERTEX_SHADER, info.vertexSource, info, info.vertexFile);
        const GLuint fs = CompileStage(GL_FRAGMENT_SHADER, info.fragmentSource, info, info.fragmentFile);
        if (vs == 0 || fs == 0) {
            if (vs != 0) glDeleteShader(vs);
            if (fs != 0) glDeleteShader(fs);
            return false;
        }
        GLuint p = glCreateProgram();
        glAttachShader(p, vs);
        glAttachShader(p, fs);
        glLinkProgram(p);
        // The linked program no longer needs the shader objects. While attached they are only
        // marked for deletion, and they go away together with the program.
        glDeleteShader(vs);
        glDeleteShader(fs);
        GLint ok = 0;
        glGetProgramiv(p, GL_LINK_STATUS, &ok);
        if (!ok) {
            GLint length = 0;
            glGetProgramiv(p, GL_INFO_LOG_LENGTH, &length);
            std::string log(std::size_t(std::max(length, 1)), '\0');
            glGetProgramInfoLog(p, length, nullptr, log.data());
            Log::Error("render: shader \"" + info.name + "\" (" + info.vertexFile + ", " + info.fragmentFile +
                       ") does not link: " + OneLine(log));
            glDeleteProgram(p);
            return false;
        }
        out.id = p;
        out.info = &info;
        // glUniform1i writes to the program in use, so it must be bound before sampler units are
        // assigned below.
        glUseProgram(p);
        GLint count = 0;
        glGetProgramiv(p, GL_ACTIVE_UNIFORMS, &count);
        int unit = 0;
        for (GLint i = 0; i < count; ++i) {
            char name[256];
            GLsizei length = 0;
            GLint size = 0;
            GLenum type = 0;
            glGetActiveUniform(p, GLuint(i), sizeof name, &length, &size, &type, name);
            std::string n(name, std::size_t(length));
            // GL reports an array as "name[0]". The suffix is cut so that materials find it under
            // its plain name, while the location is still queried with the full one.
            if (const auto bracket = n.find('['); bracket != std::string::npos) n.resize(bracket);
            UniformInfo u{glGetUniformLocation(p, name), type, -1};
            if (u.location < 0) continue; // a member of a uniform block
            if (type == GL_SAMPLER_2D) {
                // _MainTex takes unit 0 and the lightmap unit 1; the rest follow.
                u.unit = n == "_MainTex" ? 0 : n == "u_lightmap" ? 1 : 2 + unit++;
                glUniform1i(u.location, u.unit);
            }
            out.uniforms[n] = u;
        }
        GLint blocks = 0;
        glGetProgramInterfaceiv(p, GL_SHADER_STORAGE_BLOCK, GL_ACTIVE_RESOURCES, &blocks);
        for (GLint i = 0; i < blocks; ++i) {
            char name[256];
            GLsizei length = 0;
            glGetProgramResourceName(p, GL_SHADER_STORAGE_BLOCK, GLuint(i), sizeof name, &length, name);
            // Storage blocks keep the binding written in the shader, as GLES has no call to change
            // it after linking. Uniform blocks below simply take their own index. The two kinds
            // have separate binding points, so equal numbers do not collide.
            const GLenum prop = GL_BUFFER_BINDING;
            GLint binding = 0;
            glGetProgramResourceiv(p, GL_SHADER_STORAGE_BLOCK, GLuint(i), 1, &prop, 1, nullptr, &binding);
            out.storageBlocks[std::string(name, std::size_t(length))] = GLuint(binding);
        }
        GLint ublocks = 0;
        glGetProgramiv(p, GL_ACTIVE_UNIFORM_BLOCKS, &ublocks);
        for (GLint i = 0; i < ublocks; ++i) {
            char name[256];
            GLsizei length = 0;
            glGetActiveUniformBlockName(p, GLuint(i), sizeof name, &length, name);
            glUniformBlockBinding(p, GLuint(i), GLuint(i));
            out.uniformBlocks[std::string(name, std::size_t(length))] = GLuint(i);
        }
        return true;
    }

    // Does nothing while the registry's revision is unchanged, so calling it each frame is cheap.
    // Otherwise every program is deleted and rebuilt, which ends the life of any Program pointer
    // handed out by ProgramFor before.
    void BuildShaders() {
        auto& registry = ShaderRegistry::Instance();
        if (registry.revision() == shaderRevision) return;
        shaderRevision = registry.revision();
        for (auto& [name, p] : programs)
            if (p.id != 0) glDeleteProgram(p.id);
        programs.clear();
        failedShaders = 0;
        for (const ShaderInfo* info : registry.All()) {
            Program p;
            // A shader that fails is left out of the map instead of stored with id 0. That absence
            // is what makes ProgramFor fall back to the error shader.
            if (Build(*info, p)) programs[info->name] = std::move(p);
            else ++failedShaders;
        }
    }

    // Looks up by name, then falls back to the error shader, so a broken or null shader still
    // draws something visible. Returns null only if the error shader is not in the map either;
    // callers then skip the draw.
    Program* ProgramFor(const ShaderInfo* info) {
        if (info != nullptr)
            if (auto it = programs.find(info->name); it != programs.end()) return &it->second;
        if (auto it = programs.find(shaders::kError); it != programs.end()) return &it->second;
        return nullptr;
    }

    // ---- resources ----------------------------------------------------------------

    GLuint TextureName(const Texture* tex) {
        // Missing, destroyed and empty textures all read as white, which leaves a colour
        // multiplied by it unchanged.
        if (tex == nullptr || tex->IsDestroyed() || tex->Width() <= 0 || tex->Height() <= 0) return white;
        GpuSlot& slot = tex->gpu();
        // The slot holds an untyped object, so the cast is valid only if this backend put it
        // there. An object of another backend counts as absent and is replaced below.
        auto* gl = slot.backend == this ? static_cast<GlTexture*>(slot.object.get()) : nullptr;
        if (gl != nullptr && slot.revision == tex->revision()) return gl->id;
        const auto pixels = tex->Pixels();
        // Half-float textures (data a shader reads) are 8 bytes a texel, images 4.
        const bool half = tex->format() == TextureFormat::RGBAHalf;
        const std::size_t texel = half ? 8 : 4;
        const GLint internalFormat = half ? GL_RGBA16F : GL_RGBA8;
        const GLenum type = half ? GL_HALF_FLOAT : GL_UNSIGNED_BYTE;
        // Guards the row copy below against reading past the end: a 64 x 64 half-float texture
        // needs 64 * 64 * 8 = 32768 bytes. The slot's revision is left alone here, so the next
        // draw tries again.
        if (pixels.size() < std::size_t(tex->Width()) * std::size_t(tex->Height()) * texel)
            return gl != nullptr ? gl->id : white; // unreadable: keep what was uploaded
        if (gl == nullptr) {
            // grave is set before the GL name is made, because the destructor pushes a non-zero id
            // through it.
            auto made = std::make_shared<GlTexture>();
            made->grave = grave;
            glGenTextures(1, &made->id);
            gl = made.get();
            slot.object = std::move(made);
            slot.backend = this;
        }
        // Rows are stored top first; GL's first row is v = 0, the bottom.
        const std::size_t row = std::size_t(tex->Width()) * texel;
        scratch.resize(std::size_t(tex->Height()) * row);
        // Copies rows in reverse order: with a height of 4, row 0 of scratch comes from source row
        // 3.
        for (int y = 0; y < tex->Height(); ++y)
            std::memcpy(scratch.data() + std::size_t(y) * row, pixels.data() + std::size_t(tex->Height() - 1 - y) * row, row);
        // Uploads use a unit of their own, so the units a draw has bound stay as they are.
        glActiveTexture(GL_TEXTURE0 + kUploadUnit);
        glBindTexture(GL_TEXTURE_2D, gl->id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // A new GlTexture has width 0, so its first upload always allocates. Later uploads of the
        // same size and format reuse the storage.
        if (gl->width != tex->Width() || gl->height != tex->Height() || gl->half != half) {
            glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, tex->Width(), tex->Height(), 0, GL_RGBA, type, scratch.data());
            gl->width = tex->Width();
            gl->height = tex->Height();
            gl->half = half;
        } else {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, tex->Width(), tex->Height(), GL_RGBA, type, scratch.data());
        }
        // Only level 0 exists, so the minifying filter must be one without mipmaps; with GL's
        // default the texture would be incomplete. These settings are applied together with an
        // upload, not on every draw.
        const GLint filter = tex->filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
        const GLint wrap = tex->wrapMode == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        slot.revision = tex->revision();
        return gl->id;
    }

    // Records the attributes in the bound vertex array and ties them to the buffer bound to
    // GL_ARRAY_BUFFER, so both must be bound first. Locations 0 to 4 are position, normal, colour,
    // uv and uv2, and shaders have to declare the same. Colour bytes are normalised: 255 reads as
    // 1.0.
    static void WorldLayout() {
        const auto stride = GLsizei(sizeof(WorldVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(WorldVertex, px)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(WorldVertex, nx)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(WorldVertex, r)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(WorldVertex, u)));
        glEnableVertexAttribArray(4);
        glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(WorldVertex, u2)));
    }

    // Builds one vertex per position. positions and normals replace those of the mesh for skinned
    // draws; null normals, or an empty list, fall back to the mesh's. Colours and both uv sets
    // always come from the mesh.
    static void Interleave(const Mesh& m, const std::vector<Vector3>* positions, const std::vector<Vector3>* normals,
                           std::vector<WorldVertex>& out) {
        const auto& pos = positions != nullptr ? *positions : m.vertices();
        const auto& nor = normals != nullptr && !normals->empty() ? *normals : m.normals();
        out.resize(pos.size());
        for (std::size_t i = 0; i < pos.size(); ++i) {
            WorldVertex& v = out[i];
            // Defaults for streams that are missing or shorter than the positions: normal straight
            // up, opaque white, uv at zero. The size tests below overwrite only what the mesh
            // really has.
            v = {pos[i].x, pos[i].y, pos[i].z, 0, 1, 0, 255, 255, 255, 255, 0, 0, 0, 0};
            if (i < nor.size()) v.nx = nor[i].x, v.ny = nor[i].y, v.nz = nor[i].z;
            if (i < m.colors().size()) {
                const Color c = m.colors()[i];
                v.r = Byte(c.r), v.g = Byte(c.g), v.b = Byte(c.b), v.a = Byte(c.a);
            }
            if (i < m.uv().size()) v.u = m.uv()[i].x, v.v = m.uv()[i].y;
            if (i < m.uv2().size()) v.u2 = m.uv2()[i].x, v.v2 = m.uv2()[i].y;
        }
    }

    // Returns the GPU copy, made or refreshed when the mesh's revision has moved. Any change
    // uploads all vertices and indices again under the same GL names. The pointer belongs to the
    // mesh's slot and must not outlive it.
    GlMesh* MeshOf(const Mesh& m) {
        GpuSlot& slot = m.gpu();
        auto* gl = slot.backend == this ? static_cast<GlMesh*>(slot.object.get()) : nullptr;
        if (gl != nullptr && slot.revision == m.revision()) return gl;
        if (gl == nullptr) {
            auto made = std::make_shared<GlMesh>();
            made->grave = grave;
            glGenVertexArrays(1, &made->vao);
            glGenBuffers(1, &made->vbo);
            glGenBuffers(1, &made->ibo);
            gl = made.get();
            slot.object = std::move(made);
            slot.backend = this;
        }
        std::vector<WorldVertex> verts;
        Interleave(m, nullptr, nullptr, verts);
        glBindVertexArray(gl->vao);
        glBindBuffer(GL_ARRAY_BUFFER, gl->vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(WorldVertex)), verts.data(), GL_STATIC_DRAW);
        WorldLayout();
        const bool wide = m.indexFormat() == IndexFormat::UInt32;
        gl->indexType = wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
        scratch.clear();
        gl->submeshes.clear();
        for (int s = 0; s < m.subMeshCount(); ++s) {
            // All submeshes share one index buffer, so each records where its part begins. With
            // 16-bit indices and submeshes of 6 and 3 indices the byte offsets are 0 and 12; with
            // 32-bit ones they are 0 and 24.
            const auto& tri = m.GetTriangles(s);
            gl->submeshes.push_back({scratch.size(), int(tri.size())});
            for (std::uint32_t i : tri) {
                if (wide) {
                    const auto at = scratch.size();
                    scratch.resize(at + 4);
                    std::memcpy(scratch.data() + at, &i, 4);
                } else {
                    const auto i16 = std::uint16_t(i);
                    const auto at = scratch.size();
                    scratch.resize(at + 2);
                    std::memcpy(scratch.data() + at, &i16, 2);
                }
            }
        }
        // The element buffer binding is stored in the bound vertex array, so this must happen
        // before that is unbound. Drawing then needs only the vertex array.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gl->ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(scratch.size()), scratch.data(), GL_STATIC_DRAW);
        glBindVertexArray(0);
        slot.revision = m.revision();
        return gl;
    }

    // Brings the GPU copy of b up to date and returns its name. A new or resized buffer gets a
    // fresh store with the full content, while one of the same size receives only its dirty range.
    GLuint BufferOf(GraphicsBuffer& b, GLenum target) {
        GpuSlot& slot = b.gpu();
        auto* gl = slot.backend == this ? static_cast<GlBuffer*>(slot.object.get()) : nullptr;
        if (gl != nullptr && slot.revision == b.revision()) return gl->id;
        glBindBuffer(target, 0);
        if (gl == nullptr || gl->size != b.sizeBytes()) {
            // A resize makes a new object instead of reallocating. Replacing the slot's pointer
            // lets go of the old one, whose destructor buries its name for the next Bury.
            auto made = std::make_shared<GlBuffer>();
            made->grave = grave;
            glGenBuffers(1, &made->id);
            made->size = b.sizeBytes();
            glBindBuffer(target, made->id);
            // At least 16 bytes are allocated, so an empty buffer still has a store behind its
            // name. The upload after it is skipped when there are no bytes.
            glBufferData(target, GLsizeiptr(std::max<std::size_t>(b.sizeBytes(), 16)), nullptr, GL_DYNAMIC_DRAW);
            if (!b.bytes().empty()) glBufferSubData(target, 0, GLsizeiptr(b.sizeBytes()), b.bytes().data());
            gl = made.get();
            slot.object = std::move(made);
            slot.backend = this;
        } else if (b.dirtyEnd() > b.dirtyBegin()) {
            glBindBuffer(target, gl->id);
            glBufferSubData(target, GLintptr(b.dirtyBegin()), GLsizeiptr(b.dirtyEnd() - b.dirtyBegin()),
                            b.bytes().data() + b.dirtyBegin());
        }
        // Clears the dirty range now that it has been uploaded, so the next change starts a new
        // one. The revision is stored afterwards, so it matches what b reports once clean.
        b.MarkClean();
        slot.revision = b.revision();
        return gl->id;
    }

    // Replaces the whole store each frame, so the driver never waits on the last frame's.
    static void Upload(GLenum target, GLuint name, std::size_t& size, const void* data, std::size_t bytes) {
        glBindBuffer(target, name);
        // An empty upload still allocates 4 bytes, but size records the real count of 0.
        glBufferData(target, GLsizeiptr(std::max<std::size_t>(bytes, 4)), bytes > 0 ? data : nullptr, GL_STREAM_DRAW);
        size = bytes;
    }

    // ---- frame --------------------------------------------------------------------

    void EnsureTarget(int w, int h) {
        if (fbo != 0 && w == width && h == height) return;
        if (fbo == 0) {
            glGenFramebuffers(1, &fbo);
            glGenRenderbuffers(1, &colorRb);
            glGenRenderbuffers(1, &depthRb);
        }
        width = w;
        height = h;
        glBindRenderbuffer(GL_RENDERBUFFER, colorRb);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, depthRb);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorRb);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRb);
    }

    // Sets every state it covers both ways, on or off, so nothing leaks in from the draw before.
    // The interface pass ignores the shader's depth and cull settings and relies on draw order
    // alone.
    void ApplyState(const ShaderInfo& s, bool interfacePass) {
        if (s.blend == BlendMode::Opaque) {
            glDisable(GL_BLEND);
        } else {
            glEnable(GL_BLEND);
            // Alpha has its own factors so that the target keeps correct coverage. Drawing alpha
            // 0.5 over an opaque pixel gives 0.5 + 1 * 0.5 = 1; using the colour factors for alpha
            // would give 0.25 + 0.5 = 0.75 and leave a see-through spot.
            if (s.blend == BlendMode::Alpha)
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            else if (s.blend == BlendMode::PremultipliedAlpha) glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            else glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        }
        const bool depth = s.depthTest && !interfacePass;
        if (depth) glEnable(GL_DEPTH_TEST);
        else glDisable(GL_DEPTH_TEST);
        glDepthMask(s.depthWrite && !interfacePass ? GL_TRUE : GL_FALSE);
        if (s.cullBack && !interfacePass) glEnable(GL_CULL_FACE);
        else glDisable(GL_CULL_FACE);
    }

    // Writes into the program in use, which must be p. The type the shader declared decides how
    // many of the four values are sent, and an int gets the first one cut to a whole number.
    // Unknown names and other types, samplers among them, are ignored.
    void SetUniform(const Program& p, const std::string& name, const std::array<float, 4>& v) {
        const UniformInfo* u = p.Find(name);
        if (u == nullptr) return;
        switch (u->type) {
        case GL_FLOAT: glUniform1f(u->location, v[0]); break;
        case GL_FLOAT_VEC2: glUniform2fv(u->location, 1, v.data()); break;
        case GL_FLOAT_VEC3: glUniform3fv(u->location, 1, v.data()); break;
        case GL_FLOAT_VEC4: glUniform4fv(u->location, 1, v.data()); break;
        case GL_INT: glUniform1i(u->location, int(v[0])); break;
        default: break;
        }
    }

    // Selects its unit on every call because TextureName, usually evaluated as the argument just
    // before, may have left the upload unit active.
    void BindTexture(int unit, GLuint name) {
        glActiveTexture(GLenum(GL_TEXTURE0 + unit));
        glBindTexture(GL_TEXTURE_2D, name);
    }

    // Material values and the frame's lighting for one draw.
    void SetDrawUniforms(const Program& p, const DrawCall& d, const RenderFrame& frame) {
        // Uniform values stay in a program from draw to draw. These defaults go in first, so a
        // material without a colour or tiling does not inherit the previous draw's; its own
        // properties then overwrite them.
        SetUniform(p, "_Color", {1, 1, 1, 1});
        SetUniform(p, "_MainTex_ST", {1, 1, 0, 0});
        BindTexture(0, TextureName(d.texture.get()));
        if (d.material) {
            for (const MaterialProperty& prop : d.material->Properties()) {
                if (prop.type != MaterialProperty::Type::Texture) {
                    SetUniform(p, prop.name, prop.value);
                    continue;
                }
                SetUniform(p, prop.name + "_ST", prop.textureScaleOffset);
                const UniformInfo* u = p.Find(prop.name);
                // Units 0 and 1 are left out because they are filled from the draw call and the
                // frame's lightmaps. A _MainTex in the material therefore sets only its scale and
                // offset here, not the texture.
                if (u != nullptr && u->unit >= 2) BindTexture(u->unit, TextureName(prop.texture.get()));
            }
        }
        const FrameLighting& l = frame.lighting;
        SetUniform(p, "u_lightDirection", {l.direction.x, l.direction.y, l.direction.z, 0});
        // Without a light the factor is 0, so the light colour turns black and only ambient
        // remains. With one, a colour of 0.5 at intensity 2 is sent as 1.0.
        const float k = l.hasLight ? l.intensity : 0.0f;
        SetUniform(p, "u_lightColor", {l.color.r * k, l.color.g * k, l.color.b * k, 1});
        SetUniform(p, "u_ambient", {l.ambient.r, l.ambient.g, l.ambient.b, 1});
        // A negative index, or one beyond the list, means no lightmap. The sampler then gets white
        // and u_hasLightmap 0.
        const Texture* lightmap = d.lightmapIndex >= 0 && std::size_t(d.lightmapIndex) < l.lightmaps.size()
                                      ? l.lightmaps[std::size_t(d.lightmapIndex)].get()
                                      : nullptr;
        const bool hasLightmap = lightmap != nullptr && !lightmap->IsDestroyed();
        if (p.Find("u_lightmap") != nullptr) BindTexture(1, hasLightmap ? TextureName(lightmap) : white);
        if (const UniformInfo* u = p.Find("u_hasLightmap")) glUniform1i(u->location, hasLightmap ? 1 : 0);
        const Vector4 st = d.lightmapScaleOffset;
        SetUniform(p, "u_lightmapST", {st.x, st.y, st.z, st.w});
        // Metadata holds whole numbers and reaches only int and unsigned int uniforms. It skips
        // SetUniform, whose floats could not carry large values exactly.
        for (const MetadataValue& m : d.metadata)
            if (const UniformInfo* u = p.Find(m.name)) {
                if (u->type == GL_UNSIGNED_INT) glUniform1ui(u->location, m.value);
                else if (u->type == GL_INT) glUniform1i(u->location, GLint(m.value));
            }
        for (const BufferBinding& b : d.buffers) {
            if (!b.buffer) continue;
            // A size of 0 means the rest of the buffer: 256 bytes with an offset of 64 bind 192.
            // The min keeps the unsigned subtraction from wrapping when the offset lies past the
            // end.
            const std::size_t size = b.size != 0 ? b.size : b.buffer->sizeBytes() - std::min<std::size_t>(b.offset, b.buffer->sizeBytes());
            // The same name may be a storage block in one shader and a uniform block in another,
            // so the program decides which target is used. A name it does not declare is skipped
            // without an upload.
            if (auto it = p.storageBlocks.find(b.name); it != p.storageBlocks.end()) {
                const GLuint id = BufferOf(*b.buffer, GL_SHADER_STORAGE_BUFFER);
                glBindBufferRange(GL_SHADER_STORAGE_BUFFER, it->second, id, GLintptr(b.offset), GLsizeiptr(size));
            } else if (auto ub = p.uniformBlocks.find(b.name); ub != p.uniformBlocks.end()) {
                const GLuint id = BufferOf(*b.buffer, GL_UNIFORM_BUFFER);
                glBindBufferRange(GL_UNIFORM_BUFFER, ub->second, id, GLintptr(b.offset), GLsizeiptr(size));
            }
        }
        // All draws share one list of visible instances. Each draw gets the whole list bound, and
        // u_visibleStart tells the shader where its own part begins.
        if (auto it = p.storageBlocks.find("VisibleInstances"); it != p.storageBlocks.end() && visibleSize > 0) {
            glBindBufferRange(GL_SHADER_STORAGE_BUFFER, it->second, visibleSsbo, 0, GLsizeiptr(visibleSize));
            if (const UniformInfo* u = p.Find("u_visibleStart")) glUniform1i(u->location, d.visibleStart);
        }
    }

    // Draws one submesh for one camera. Checks that can drop the draw come before any program or
    // state change, and a dropped draw is not counted.
    void DrawWorld(const DrawCall& d, const CameraView& cam, const RenderFrame& frame) {
        Program* p = ProgramFor(d.shader);
        if (p == nullptr || !d.mesh || d.mesh->IsDestroyed()) return;
        GlMesh* gm = MeshOf(*d.mesh);
        if (d.submesh < 0 || std::size_t(d.submesh) >= gm->submeshes.size()) return;
        const SubMeshRange range = gm->submeshes[std::size_t(d.submesh)];
        if (range.count == 0) return;
        glUseProgram(p->id);
        // Takes the state from the program's own info, not from d.shader, so a draw that fell back
        // to the error shader also uses that shader's blend and depth settings.
        ApplyState(*p->info, false);
        Mat4(p->Find("u_viewProjection") ? p->Find("u_viewProjection")->location : -1, cam.projection * cam.worldToCamera);
        Mat4(p->Find("u_model") ? p->Find("u_model")->location : -1, d.model);
        Mat4(p->Find("u_normalMatrix") ? p->Find("u_normalMatrix")->location : -1, NormalMatrix(d.model));
        SetDrawUniforms(*p, d, frame);
        GLuint vao = gm->vao;
        // An index outside the frame's list, such as a negative one, draws the mesh from its own
        // static vertices. Otherwise the deformed vertices go into a stream of their own, while
        // the indices still come from the mesh.
        if (d.skinned >= 0 && std::size_t(d.skinned) < frame.skinned.size()) {
            const SkinnedGeometry& g = frame.skinned[std::size_t(d.skinned)];
            // Streams are kept across frames and grow to the highest index used, so their GL names
            // are made once. New entries start with vao 0, which triggers the creation below.
            if (skinned.size() <= std::size_t(d.skinned)) skinned.resize(std::size_t(d.skinned) + 1);
            Stream& s = skinned[std::size_t(d.skinned)];
            if (s.vao == 0) {
                glGenVertexArrays(1, &s.vao);
                glGenBuffers(1, &s.vbo);
            }
            std::vector<WorldVertex> verts;
            Interleave(*d.mesh, &g.positions, &g.normals, verts);
            glBindVertexArray(s.vao);
            glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(WorldVertex)), verts.data(), GL_STREAM_DRAW);
            WorldLayout();
            // Bound on every draw, because a stream belongs to an index in the frame's list and
            // may serve a different mesh than last time.
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gm->ibo);
            vao = s.vao;
        }
        glBindVertexArray(vao);
        const void* offset = reinterpret_cast<const void*>(range.byteOffset);
        // A draw with buffers goes through the instanced call even for a single instance, and a
        // count below 1 still draws once.
        if (d.instanceCount > 1 || !d.buffers.empty())
            glDrawElementsInstanced(GL_TRIANGLES, range.count, gm->indexType, offset, std::max(d.instanceCount, 1));
        else glDrawElements(GL_TRIANGLES, range.count, gm->indexType, offset);
        ++drawCalls;
    }

    // Uploads the geometry of the whole interface once; the draws then pick their ranges out of
    // it. The vertex array must be bound before the indices go up, since the element buffer
    // binding belongs to it.
    void BeginInterface(const RenderFrame& frame) {
        Upload(GL_ARRAY_BUFFER, uiVbo, uiVboSize, frame.interfaceVertices.data(),
               frame.interfaceVertices.size() * sizeof(InterfaceVertex));
        glBindVertexArray(uiVao);
        Upload(GL_ELEMENT_ARRAY_BUFFER, uiIbo, uiIboSize, frame.interfaceIndices.data(),
               frame.interfaceIndices.size() * sizeof(std::uint32_t));
    }

    // Draws with the same program in a row skip the program, state and screen size setup. current
    // carries that program between calls and must start as null in each frame, so that the first
    // draw sets everything.
    void DrawInterface(const DrawCall& d, const RenderFrame& frame, const Program*& current) {
        const Program* p = ProgramFor(d.shader);
        if (p == nullptr) return;
        if (p != current) {
            glUseProgram(p->id);
            ApplyState(*p->info, true);
            SetUniform(*p, "u_screen", {float(frame.width), float(frame.height), 0, 0});
            current = p;
        }
        SetDrawUniforms(*p, d, frame);
        if (d.clip.enabled) {
            glEnable(GL_SCISSOR_TEST);
            // Rounds outwards to whole pixels, so partly covered ones are kept: x = 10.4 with
            // width 5.2 gives 10 to 16, a width of 6. The max guards against a negative width or
            // height, which glScissor rejects.
            const int x0 = int(std::floor(d.clip.x)), y0 = int(std::floor(d.clip.y));
            const int x1 = int(std::ceil(d.clip.x + d.clip.width)), y1 = int(std::ceil(d.clip.y + d.clip.height));
            glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        // The offset is in bytes: indexStart 6 begins at byte 24 of the index buffer.
        glDrawElements(GL_TRIANGLES, d.indexCount, GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(std::size_t(d.indexStart) * sizeof(std::uint32_t)));
        ++drawCalls;
    }

    // A skybox camera gets its flat background colour here, as for SolidColor. Depth is cleared
    // for every flag except Nothing, so a later camera can draw over the picture of an earlier
    // one.
    void Clear(CameraClearFlags flags, Color c) {
        GLbitfield bits = 0;
        if (flags == CameraClearFlags::SolidColor || flags == CameraClearFlags::Skybox) {
            glClearColor(c.r, c.g, c.b, c.a);
            bits |= GL_COLOR_BUFFER_BIT;
        }
        if (flags != CameraClearFlags::Nothing) bits |= GL_DEPTH_BUFFER_BIT;
        // glClear obeys the depth mask and the scissor box. A preceding draw may have switched
        // depth writes off, and the depth clear would then do nothing.
        glDepthMask(GL_TRUE);
        glDisable(GL_SCISSOR_TEST);
        if (bits != 0) glClear(bits);
    }

    void Render(const RenderFrame& frame) {
        if (!context->MakeCurrent()) return;
        // Runs here because the context has just been made current, and before any draw could
        // create new objects.
        Bury();
        BuildShaders();
        drawCalls = 0;
        // Sizes of 0 or less become 1, so the target always has storage.
        EnsureTarget(std::max(frame.width, 1), std::max(frame.height, 1));
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glViewport(0, 0, width, height);
        glFrontFace(GL_CW); // the scene's triangles are clockwise as seen from their front
        Clear(CameraClearFlags::SolidColor, frame.clearColor);
        if (!frame.visibleInstances.empty())
            Upload(GL_SHADER_STORAGE_BUFFER, visibleSsbo, visibleSize, frame.visibleInstances.data(),
                   frame.visibleInstances.size() * sizeof(int));
        visibleSize = frame.visibleInstances.empty() ? 0 : frame.visibleInstances.size() * sizeof(int);
        for (const CameraView& cam : frame.cameras) {
            Clear(cam.clearFlags, cam.backgroundColor);
            // Clips the camera's range to the list: firstDraw 10 and drawCount 5 with 12 draws
            // runs 10 and 11 only.
            const int end = std::min(cam.firstDraw + cam.drawCount, int(frame.draws.size()));
            for (int i = cam.firstDraw; i < end; ++i) DrawWorld(frame.draws[std::size_t(i)], cam, frame);
        }
        glBindVertexArray(0);
        bool begun = false;
        const Program* current = nullptr;
        // Interface draws are gathered from the whole list after all cameras, so they land on top
        // of the scene in list order. The geometry is uploaded at the first one found, and not at
        // all in a frame without any.
        for (const DrawCall& d : frame.draws) {
            if (d.pass != RenderPass::Interface) continue;
            if (!begun) {
                BeginInterface(frame);
                begun = true;
            }
            DrawInterface(d, frame, current);
        }
        // The last interface draw may have left a clip on. It would also limit the clear and the
        // blit in Present.
        glDisable(GL_SCISSOR_TEST);
        glBindVertexArray(0);
    }
};

// Takes ownership of context. It checks the version before making any GL object, so a failure
// leaves nothing to delete; error then holds the reason and the result is null.
std::unique_ptr<GlesBackend> GlesBackend::Create(std::unique_ptr<GlContext> context, std::string& error) {
    if (!context || !context->MakeCurrent()) {
        error = "the GL context cannot be made current";
        return nullptr;
    }
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int major = 0, minor = 0;
    // Reads the numbers from a string such as "OpenGL ES 3.2 ..." and compares them as one: 3.2
    // gives 32 and passes, 3.0 gives 30 and fails. A desktop GL string does not match the pattern
    // and is refused as well.
    if (version == nullptr || std::sscanf(version, "OpenGL ES %d.%d", &major, &minor) != 2 ||
        major * 10 + minor < 31) {
        error = std::string("OpenGL ES 3.1 is needed; the driver offers ") + (version ? version : "no version");
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->context = std::move(context);
    Impl& g = *impl;
    GLint v = 0;
    glGetIntegerv(GL_MAX_VERTEX_SHADER_STORAGE_BLOCKS, &v);
    // GLES 3.1 allows a driver to offer no storage blocks at all in vertex shaders, so the version
    // alone does not settle this.
    g.caps.storageBuffers = v >= 2;
    glGetIntegerv(GL_MAX_UNIFORM_BLOCK_SIZE, &v);
    // Capped at 16384 bytes, the minimum GLES 3.1 guarantees, so a driver offering 65536 still
    // reports 16384.
    g.caps.constantBufferWindowSize = std::min(16384, int(v));
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &v);
    g.caps.maxTextureSize = v;

    glGenTextures(1, &g.white);
    glBindTexture(GL_TEXTURE_2D, g.white);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // With GL's default minifying filter a texture without mipmaps is incomplete and would sample
    // as black instead of white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    glGenVertexArrays(1, &g.uiVao);
    glGenBuffers(1, &g.uiVbo);
    glGenBuffers(1, &g.uiIbo);
    glGenBuffers(1, &g.visibleSsbo);
    // The attribute layout and index buffer are recorded once in this vertex array. Later uploads
    // replace the stores but keep the buffer names, so the layout stays valid.
    glBindVertexArray(g.uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, g.uiVbo);
    const auto stride = GLsizei(sizeof(InterfaceVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(InterfaceVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(InterfaceVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(InterfaceVertex, r)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.uiIbo);
    glBindVertexArray(0);

    // Compiling here makes failedShaders meaningful before the first frame and gives RawGlesDraw
    // its program, as that function does not build shaders itself.
    g.BuildShaders();
    return std::unique_ptr<GlesBackend>(new GlesBackend(std::move(impl)));
}

GlesBackend::GlesBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
GlesBackend::~GlesBackend() = default;

RenderCaps GlesBackend::caps() const { return impl_->caps; }
void GlesBackend::Render(const RenderFrame& frame) { impl_->Render(frame); }
// Counts the draws issued by the latest Render or RawGlesDraw, whichever ran last.
int GlesBackend::lastDrawCalls() const noexcept { return impl_->drawCalls; }
int GlesBackend::failedShaders() const noexcept { return impl_->failedShaders; }
GlContext& GlesBackend::context() noexcept { return *impl_->context; }

// Blocks until the driver has completed all GL commands issued so far.
void GlesBackend::Finish() {
    if (impl_->context->MakeCurrent()) glFinish();
}

// Reads back the last frame as RGBA rows, top row first. It needs a target, so it returns false
// before the first draw. Use out only on true: on a failed read its size is already set while the
// pixels are still the old ones.
bool GlesBackend::ReadPixels(PixelImage& out) {
    Impl& g = *impl_;
    if (g.fbo == 0 || !g.context->MakeCurrent()) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, g.fbo);
    out.width = g.width;
    out.height = g.height;
    const std::size_t row = std::size_t(g.width) * 4;
    g.scratch.resize(row * std::size_t(g.height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, g.width, g.height, GL_RGBA, GL_UNSIGNED_BYTE, g.scratch.data());
    if (glGetError() != GL_NO_ERROR) return false;
    out.rgba.resize(g.scratch.size());
    for (int y = 0; y < g.height; ++y) // GL reads the bottom row first
        std::memcpy(out.rgba.data() + std::size_t(y) * row, g.scratch.data() + std::size_t(g.height - 1 - y) * row, row);
    return true;
}

// Copies the off-screen frame to the context's own framebuffer and swaps. Does nothing before the
// first frame or while the drawable has no area.
void GlesBackend::Present() {
    Impl& g = *impl_;
    int w = 0, h = 0;
    g.context->DrawableSize(w, h);
    if (g.fbo == 0 || w <= 0 || h <= 0 || !g.context->MakeCurrent()) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, g.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Fit the frame into the window, keeping its shape.
    const float scale = std::min(float(w) / float(g.width), float(h) / float(g.height));
    const int dw = int(float(g.width) * scale), dh = int(float(g.height) * scale);
    const int dx = (w - dw) / 2, dy = (h - dh) / 2;
    glBlitFramebuffer(0, 0, g.width, g.height, dx, dy, dx + dw, dy + dh, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, g.fbo);
    g.context->Swap();
}

// Draws ready-made interface geometry with the default UI shader alone, without materials, clips
// or lighting. It shares the target, buffers and draw counter with Render, so ReadPixels and
// Present work on its result too.
void RawGlesDraw(GlesBackend& backend, int width, int height, std::span<const InterfaceVertex> vertices,
                 std::span<const std::uint32_t> indices, std::span<const RawInterfaceDraw> draws) {
    GlesBackend::Impl& g = *backend.impl_;
    const Program* p = g.ProgramFor(ShaderRegistry::Instance().Find(shaders::kUIDefault));
    if (p == nullptr || !g.context->MakeCurrent()) return;
    g.EnsureTarget(width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, g.fbo);
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glUseProgram(p->id);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glUniform2f(p->Find("u_screen")->location, float(width), float(height));
    glBindVertexArray(g.uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, g.uiVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size_bytes()), vertices.data(), GL_STREAM_DRAW);
    // No bind is needed for the indices: binding uiVao above also brought back uiIbo as its
    // element buffer.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size_bytes()), indices.data(), GL_STREAM_DRAW);
    g.uiVboSize = vertices.size_bytes();
    g.uiIboSize = indices.size_bytes();
    g.drawCalls = 0;
    glActiveTexture(GL_TEXTURE0);
    for (const RawInterfaceDraw& d : draws) {
        glBindTexture(GL_TEXTURE_2D, g.TextureName(d.texture));
        glDrawElements(GL_TRIANGLES, d.indexCount, GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(std::size_t(d.indexStart) * sizeof(std::uint32_t)));
        ++g.drawCalls;
    }
    glBindVertexArray(0);
}

} // namespace tb
