/*
 * Holds mesh geometry as parallel arrays, one entry per vertex, plus one index list per sub-mesh,
 * and converts it to and from JSON. FromJson checks the document and fills a new mesh through the
 * ordinary setters; ToJson writes the same layout back. Positions come first in both senses: index
 * lists are checked against them, and the other vertex lists in JSON must match their count.
 * Changes made through the setters, Clear and RecalculateNormals raise m_revision, while the
 * bounds are refreshed whenever positions are set.
 */
#include "engine/bundle/Mesh.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tb {

namespace {

// GetTriangles returns a reference, so it needs a lasting empty list to refer to when the sub-mesh
// does not exist.
const std::vector<std::uint32_t> kNoIndices;
// Upper limit of 16777216 entries per attribute, applied to the JSON list before memory is
// reserved for it.
constexpr std::size_t kMaxMeshVertices = std::size_t{1} << 24;

// Reads a flat number array in groups of `width`; false when it is not one.
bool ReadFloats(const nlohmann::json& doc, const char* key, std::size_t width, std::vector<float>& out,
                std::string& error) {
    out.clear();
    const auto it = doc.find(key);
    // A missing key counts as an empty list, not an error, which is what makes the attributes
    // optional. `out` has been cleared by then, so nothing from an earlier attribute remains in a
    // reused buffer.
    if (it == doc.end()) return true;
    if (!it->is_array() || it->size() % width != 0 || it->size() / width > kMaxMeshVertices) {
        error = std::string("mesh \"") + key + "\" must be a list of numbers, " + std::to_string(width) + " per entry";
        return false;
    }
    out.reserve(it->size());
    for (const auto& v : *it) {
        if (!v.is_number() || !std::isfinite(v.get<double>())) {
            error = std::string("mesh \"") + key + "\" holds something that is not a finite number";
            return false;
        }
        out.push_back(v.get<float>());
    }
    return true;
}

} // namespace

Mesh::Mesh(std::string name) : Asset(AssetKind::Mesh, std::move(name)) {}

// Bounds are derived from the positions and renewed here. Index lists are left as they are, so set
// the positions before the triangles that refer to them.
void Mesh::SetVertices(std::vector<Vector3> positions) {
    m_positions = std::move(positions);
    RecalculateBounds();
    ++m_revision;
}
void Mesh::SetNormals(std::vector<Vector3> normals) { m_normals = std::move(normals); ++m_revision; }
void Mesh::SetColors(std::vector<Color> colors) { m_colors = std::move(colors); ++m_revision; }
void Mesh::SetUV(std::vector<Vector2> uv) { m_uv = std::move(uv); ++m_revision; }
void Mesh::SetUV2(std::vector<Vector2> uv2) { m_uv2 = std::move(uv2); ++m_revision; }
void Mesh::SetBoneWeights(std::vector<BoneWeight> weights) { m_boneWeights = std::move(weights); ++m_revision; }
void Mesh::SetBindposes(std::vector<Matrix4x4> bindposes) { m_bindposes = std::move(bindposes); ++m_revision; }

// Replaces one sub-mesh. All checks come before the first change, so a refused call leaves the
// mesh and its revision untouched. An empty list is valid.
bool Mesh::SetTriangles(std::vector<std::uint32_t> indices, int submesh) {
    if (submesh < 0 || indices.size() % 3 != 0) return false;
    const std::size_t n = m_positions.size();
    if (std::any_of(indices.begin(), indices.end(), [n](std::uint32_t i) { return i >= n; })) return false;
    // Grows the list as needed: setting sub-mesh 2 on a mesh without any creates three, with 0 and
    // 1 empty.
    if (std::size_t(submesh) >= m_submeshes.size()) m_submeshes.resize(std::size_t(submesh) + 1);
    m_submeshes[std::size_t(submesh)] = std::move(indices);
    ++m_revision;
    return true;
}

// Shrinking drops the last sub-meshes with their indices, growing appends empty ones, and a
// negative count is treated as 0.
void Mesh::SetSubMeshCount(int count) {
    m_submeshes.resize(std::size_t(std::max(count, 0)));
    ++m_revision;
}

void Mesh::Clear() {
    ReleasePayload();
    ++m_revision;
}

const std::vector<std::uint32_t>& Mesh::GetTriangles(int submesh) const noexcept {
    return submesh >= 0 && std::size_t(submesh) < m_submeshes.size() ? m_submeshes[std::size_t(submesh)] : kNoIndices;
}

// Decided by the indices in use, not by the number of vertices. 65534 is the highest index that
// still gives UInt16; 65535 already switches to UInt32. The lists are scanned on each call, up to
// the first large index.
IndexFormat Mesh::indexFormat() const noexcept {
    for (const auto& s : m_submeshes)
        for (std::uint32_t i : s)
            if (i > 0xFFFE) return IndexFormat::UInt32;
    return IndexFormat::UInt16;
}

// Adds up the face normals at each vertex and then scales the sums to length 1, which gives smooth
// shading across triangles that share a vertex.
void Mesh::RecalculateNormals() {
    std::vector<Vector3> normals(m_positions.size(), Vector3{});
    for (const auto& s : m_submeshes)
        for (std::size_t t = 0; t + 2 < s.size(); t += 3) {
            const Vector3 a = m_positions[s[t]], b = m_positions[s[t + 1]], c = m_positions[s[t + 2]];
            // Left unnormalised on purpose of the sum: the length of the cross product is twice
            // the triangle's area, so larger faces weigh more. Legs of length 1 at a right angle
            // give length 1, legs of length 2 give 4.
            const Vector3 n = Vector3::Cross(b - a, c - a);
            for (int k = 0; k < 3; ++k) normals[s[t + std::size_t(k)]] += n;
        }
    for (auto& n : normals) {
        const float len = n.magnitude();
        // A vertex used by no triangle, or only by degenerate ones, has a zero sum that cannot be
        // normalised; it gets the up direction instead of a division by zero.
        n = len > 0 ? n * (1.0f / len) : Vector3{0, 1, 0};
    }
    m_normals = std::move(normals);
    ++m_revision;
}

void Mesh::RecalculateBounds() {
    if (m_positions.empty()) {
        m_bounds = {};
        return;
    }
    Vector3 lo = m_positions[0], hi = m_positions[0];
    for (const Vector3& p : m_positions) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    // Stored as centre and half size: corners (0,0,0) and (2,4,0) give centre (1,2,0) and half
    // size (1,2,0).
    m_bounds = {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

// Empties all the geometry and lets go of m_gpu as well, but leaves m_revision alone; Clear adds
// that step.
void Mesh::ReleasePayload() noexcept {
    m_positions.clear();
    m_normals.clear();
    m_colors.clear();
    m_uv.clear();
    m_uv2.clear();
    m_boneWeights.clear();
    m_bindposes.clear();
    m_submeshes.clear();
    m_bounds = {};
    m_gpu = {};
}

// Returns null and sets `error` at the first problem, and the half-filled mesh is dropped with its
// pointer. The buffer `f` is reused for one attribute after another, so each must be copied out
// before the next is read.
std::shared_ptr<Mesh> Mesh::FromJson(std::string name, const nlohmann::json& doc, std::string& error) {
    if (!doc.is_object()) {
        error = "a mesh must be a JSON object";
        return nullptr;
    }
    std::vector<float> f;
    auto mesh = std::make_shared<Mesh>(std::move(name));
    if (!ReadFloats(doc, "positions", 3, f, error)) return nullptr;
    const std::size_t n = f.size() / 3;
    std::vector<Vector3> positions(n);
    for (std::size_t i = 0; i < n; ++i) positions[i] = {f[3 * i], f[3 * i + 1], f[3 * i + 2]};
    mesh->SetVertices(std::move(positions));

    // Reads a list that must have one entry per position. An absent or empty list passes too and
    // leaves `f` empty, which the callers take as a sign to skip the setter.
    const auto sized = [&](const char* key, std::size_t width) {
        if (!ReadFloats(doc, key, width, f, error)) return false;
        if (!f.empty() && f.size() / width != n) {
            error = std::string("mesh \"") + key + "\" has " + std::to_string(f.size() / width) + " entries for " +
                    std::to_string(n) + " positions";
            return false;
        }
        return true;
    };
    if (!sized("normals", 3)) return nullptr;
    if (!f.empty()) {
        std::vector<Vector3> v(n);
        for (std::size_t i = 0; i < n; ++i) v[i] = {f[3 * i], f[3 * i + 1], f[3 * i + 2]};
        mesh->SetNormals(std::move(v));
    }
    if (!sized("colors", 4)) return nullptr;
    if (!f.empty()) {
        std::vector<Color> v(n);
        for (std::size_t i = 0; i < n; ++i) v[i] = {f[4 * i], f[4 * i + 1], f[4 * i + 2], f[4 * i + 3]};
        mesh->SetColors(std::move(v));
    }
    for (const char* key : {"uv", "uv2"}) {
        if (!sized(key, 2)) return nullptr;
        if (f.empty()) continue;
        std::vector<Vector2> v(n);
        for (std::size_t i = 0; i < n; ++i) v[i] = {f[2 * i], f[2 * i + 1]};
        // The third character tells the keys apart: it is '2' in "uv2" and the terminating zero in
        // "uv".
        key[2] == '2' ? mesh->SetUV2(std::move(v)) : mesh->SetUV(std::move(v));
    }
    // Read before the bone weights, whose indices are checked against the number of poses. This
    // list has one entry per bone, not per vertex, so it does not go through `sized`.
    if (!ReadFloats(doc, "bindposes", 16, f, error)) return nullptr;
    const std::size_t bones = f.size() / 16;
    if (!f.empty()) {
        std::vector<Matrix4x4> v(bones);
        // Sixteen numbers per matrix, with the second subscript of m running fastest: m[1][2] of
        // the first pose is number 6.
        for (std::size_t b = 0; b < bones; ++b)
            for (int c = 0; c < 4; ++c)
                for (int r = 0; r < 4; ++r) v[b].m[c][r] = f[b * 16 + std::size_t(c * 4 + r)];
        mesh->SetBindposes(std::move(v));
    }
    // Eight numbers per vertex: four bone indices, then their four weights.
    if (!sized("boneWeights", 8)) return nullptr;
    if (!f.empty()) {
        std::vector<BoneWeight> v(n);
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t k = 0; k < 4; ++k) {
                const float index = f[8 * i + k];
                // Indices arrive as floats, so fractions and negatives have to be refused here.
                // With no bind poses at all, the maximum of 1 still admits index 0, so unused
                // slots can be written as 0.
                if (index < 0 || index != std::floor(index) || std::size_t(index) >= std::max<std::size_t>(bones, 1)) {
                    error = "mesh \"boneWeights\" names a bone that has no bind pose";
                    return nullptr;
                }
                v[i].index[k] = int(index);
                v[i].weight[k] = f[8 * i + 4 + k];
            }
        mesh->SetBoneWeights(std::move(v));
    }
    if (const auto subs = doc.find("submeshes"); subs != doc.end()) {
        if (!subs->is_array()) {
            error = "mesh \"submeshes\" must be a list of index lists";
            return nullptr;
        }
        for (std::size_t s = 0; s < subs->size(); ++s) {
            const auto& list = (*subs)[s];
            std::vector<std::uint32_t> indices;
            bool ok = list.is_array() && list.size() % 3 == 0;
            if (ok) {
                indices.reserve(list.size());
                for (const auto& i : list) {
                    // Compared in 64 bits before narrowing; otherwise 4294967296 would turn into
                    // index 0 and pass. Negative numbers and fractions are not unsigned integers
                    // and fail as well.
                    if (!i.is_number_unsigned() || i.get<std::uint64_t>() >= n) {
                        ok = false;
                        break;
                    }
                    indices.push_back(i.get<std::uint32_t>());
                }
            }
            if (!ok || !mesh->SetTriangles(std::move(indices), int(s))) {
                error = "mesh sub-mesh " + std::to_string(s) + " must be whole triangles of vertex numbers below " +
                        std::to_string(n);
                return nullptr;
            }
        }
    }
    return mesh;
}

// Positions and sub-meshes are written even when empty; the other lists appear only if they hold
// something, which FromJson reads back as the same empty state. Numbers are written flat, without
// nesting per vertex.
nlohmann::json Mesh::ToJson() const {
    nlohmann::json doc = nlohmann::json::object();
    auto& pos = doc["positions"] = nlohmann::json::array();
    for (const Vector3& p : m_positions) pos.insert(pos.end(), {p.x, p.y, p.z});
    if (!m_normals.empty()) {
        auto& a = doc["normals"] = nlohmann::json::array();
        for (const Vector3& p : m_normals) a.insert(a.end(), {p.x, p.y, p.z});
    }
    if (!m_colors.empty()) {
        auto& a = doc["colors"] = nlohmann::json::array();
        for (const Color& c : m_colors) a.insert(a.end(), {c.r, c.g, c.b, c.a});
    }
    if (!m_uv.empty()) {
        auto& a = doc["uv"] = nlohmann::json::array();
        for (const Vector2& p : m_uv) a.insert(a.end(), {p.x, p.y});
    }
    if (!m_uv2.empty()) {
        auto& a = doc["uv2"] = nlohmann::json::array();
        for (const Vector2& p : m_uv2) a.insert(a.end(), {p.x, p.y});
    }
    if (!m_bindposes.empty()) {
        auto& a = doc["bindposes"] = nlohmann::json::array();
        for (const Matrix4x4& m : m_bindposes)
            for (int c = 0; c < 4; ++c)
                for (int r = 0; r < 4; ++r) a.push_back(m.m[c][r]);
    }
    if (!m_boneWeights.empty()) {
        auto& a = doc["boneWeights"] = nlohmann::json::array();
        for (const BoneWeight& w : m_boneWeights) {
            // Indices before weights, the order in which FromJson takes the eight numbers apart.
            for (int i : w.index) a.push_back(i);
            for (float x : w.weight) a.push_back(x);
        }
    }
    auto& subs = doc["submeshes"] = nlohmann::json::array();
    for (const auto& s : m_submeshes) subs.push_back(s);
    return doc;
}

} // namespace tb
