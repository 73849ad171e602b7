/*
 * Collects the renderers below a node, groups them by a key taken from the material name, and
 * bakes each group of two or more into one child object while hiding the sources. The group lists
 * are rebuilt on each merge, but the merged objects are remembered by key and reused. The two
 * classes follow the same path and differ in the space they bake into, the parts they skip and the
 * groups they switch. Switching works from the groups of the latest merge, so a merge has to come
 * first.
 */
#include "src/meshtools/CCombineMesh.h"

#include "engine/render/MeshCombine.h"

#include <algorithm>

namespace tb {
namespace {

// Compares addresses, so an empty handle in the list matches nothing.
template <class List> bool Contains(const List& list, const Transform& t) {
    return std::any_of(list.begin(), list.end(), [&](const auto& h) { return h.get() == &t; });
}

// Walk order, grouped by key: a renderer without a material is left out, and so is one
// whose key the filter refuses when the key first comes up.
template <class R, class Refuse>
void Group(const std::vector<Handle<R>>& renderers, OrderedGroups<std::vector<Handle<R>>>& groups, const Refuse& refuse) {
    for (const auto& h : renderers) {
        R* r = h.get();
        if (!r) continue;
        const std::shared_ptr<Material> mat = r->sharedMaterial();
        if (IsNullAsset(mat)) continue;
        const std::string_view key = MaterialGroupKey(mat->Name());
        // The filter is asked only while the key has no group; once a group exists, later
        // renderers with that key join it directly.
        if (!groups.Find(key) && refuse(key)) continue;
        groups.GetOrAdd(key).push_back(h);
    }
}

// A list of one was never merged, so it has no merged object to stand in for it; hiding it would
// make the part vanish.
template <class R> void SetSourcesActive(const std::vector<Handle<R>>& list, bool value) {
    if (list.size() < 2) return;
    for (const auto& h : list)
        if (R* r = h.get()) r->node()->SetActive(value);
}

}  // namespace

// ---- static meshes ----------------------------------------------------------------------

void CCombineMesh::Declare(TypeBuilder<CCombineMesh>& t) {
    t.Field("m_notMerge", &CCombineMesh::m_notMerge);
    t.Method("RefreshMergeMesh", &CCombineMesh::RefreshMergeMesh);
}

// Only resets the lists. Merging waits for a call to MergeMesh or RefreshMergeMesh.
void CCombineMesh::Start() {
    objs.Clear();
    mergeObjs.Clear();
    meshRenderers.clear();
}

// The name test keeps earlier merged objects from being collected as sources and baked into
// themselves on the next merge.
bool CCombineMesh::IsNotMerge(const Node& node) const {
    return node.name().find(kMergeMeshName) != std::string::npos || Contains(m_notMerge, node.transform());
}

void CCombineMesh::GetAllMeshRender(Node& parent) {
    CollectRenderers<MeshRenderer>(parent, [this](const Node& n) { return IsNotMerge(n); }, meshRenderers);
}

void CCombineMesh::MergeMesh() {
    objs.Clear();
    meshRenderers.clear();
    GetAllMeshRender(*node());
    // Door parts are never merged, so they can open.
    Group(meshRenderers, objs, [](std::string_view key) { return key.find("door") != std::string_view::npos; });
    // The material comes from the second renderer in walk order, which the size test guarantees to
    // exist.
    for (auto& [key, list] : objs)
        if (list.size() >= 2) MergeMesh(key, list[1]->sharedMaterial(), list);
}

void CCombineMesh::MergeMesh(const std::string& key, const std::shared_ptr<Material>& mat,
                             const std::vector<Handle<MeshRenderer>>& renderList) {
    std::vector<CombineInstance> parts;
    for (const auto& h : renderList) {
        Node* n = h->node();
        const auto* filter = n->GetComponent<MeshFilter>();
        // Vertices are baked with the part's full world matrix. A part without a mesh adds nothing
        // but is still hidden below.
        if (filter && !IsNullAsset(filter->sharedMesh)) parts.push_back({filter->sharedMesh, 0, n->transform().localToWorldMatrix()});
        n->SetActive(false);
    }
    // The object from an earlier merge gets the new mesh. If its handle has gone empty, a new
    // object is made under the same key.
    Node* merged = mergeObjs.Find(key) ? mergeObjs.Find(key)->get() : nullptr;
    if (!merged) merged = &CreateMergeObj(key);
    merged->GetComponent<MeshFilter>()->sharedMesh = CombineMeshes(parts, std::string(kMergeMeshName) + key);
    merged->GetComponent<MeshRenderer>()->SetSharedMaterial(mat);
}

Node& CCombineMesh::CreateMergeObj(const std::string& key) {
    // The name must contain kMergeMeshName, because IsNotMerge recognises merged objects by it.
    Node* merged = Node::Create(kMergeMeshName, node());
    Transform& t = merged->transform();
    // Cancels this object's own offset, since the vertices already hold world positions. With a
    // local position of (5, 0, 0) the child gets (-4.7, 0, 0), which puts it at 0.3 in the
    // parent's space if this object is neither rotated nor scaled.
    t.SetLocalPosition(Vector3{0.3f, 0, 0} - transform().localPosition());
    t.SetLocalRotation(Quaternion::identity());
    t.SetLocalScale(Vector3::one());
    merged->AddComponent<MeshFilter>();
    merged->AddComponent<MeshRenderer>();
    mergeObjs.GetOrAdd(key) = merged;
    return *merged;
}

// MergeMesh hides the sources but does not activate a reused merged object, so one switched off
// earlier would leave nothing visible without this loop.
void CCombineMesh::RefreshMergeMesh() {
    MergeMesh();
    for (auto& [key, merged] : mergeObjs)
        if (Node* n = merged.get()) n->SetActive(true);
}

void CCombineMesh::SetMergeMeshActive(bool value) {
    for (auto& [key, list] : objs) {
        if (key.find("other") == std::string::npos) continue;
        if (Handle<Node>* merged = mergeObjs.Find(key); merged && merged->get()) (*merged)->SetActive(value);
        // The opposite value goes to the sources, so a merged group is drawn once, not twice.
        SetSourcesActive(list, !value);
    }
}

// ---- skinned meshes ---------------------------------------------------------------------

void CCombineSkinnedMeshes::Declare(TypeBuilder<CCombineSkinnedMeshes>& t) {
    t.Field("mergeMeshName", &CCombineSkinnedMeshes::mergeMeshName);
    t.Field("m_notMerge", &CCombineSkinnedMeshes::m_notMerge);
    t.Method("RefreshMergeMesh", &CCombineSkinnedMeshes::RefreshMergeMesh);
}

void CCombineSkinnedMeshes::Start() {
    originMeshs.Clear();
    mergeMeshs.Clear();
    meshRenderers.clear();
    // Exclusions are the scripts' to give, after the first merge.
    m_notMerge.clear();
    MergeMesh();
}

bool CCombineSkinnedMeshes::IsNotMerge(const Node& node) const {
    return node.name().find(mergeMeshName) != std::string::npos || Contains(m_notMerge, node.transform());
}

// Inactive nodes are refused too, so sources hidden by an earlier merge are not collected again.
// To merge them anew, show them first with SetMergeMeshActive(false).
void CCombineSkinnedMeshes::GetAllMeshRender(Node& parent) {
    CollectRenderers<SkinnedMeshRenderer>(
        parent, [this](const Node& n) { return IsNotMerge(n) || !n.activeSelf(); }, meshRenderers);
}

void CCombineSkinnedMeshes::MergeMesh() {
    originMeshs.Clear();
    meshRenderers.clear();
    GetAllMeshRender(*node());
    // No key is refused here; exclusions come only from IsNotMerge.
    Group(meshRenderers, originMeshs, [](std::string_view) { return false; });
    for (auto& [key, list] : originMeshs)
        if (list.size() >= 2) MergeMesh(key, list[1]->sharedMaterial(), list);
}

void CCombineSkinnedMeshes::MergeMesh(const std::string& key, const std::shared_ptr<Material>& mat,
                                      const std::vector<Handle<SkinnedMeshRenderer>>& renderList) {
    // The parts share one skeleton, so they combine in the first part's mesh space and
    // the merged renderer moves them with the first part's bones.
    const Matrix4x4 toFirst = renderList.front()->node()->transform().localToWorldMatrix().inverse();
    std::vector<CombineInstance> parts;
    for (const auto& h : renderList) {
        Node* n = h->node();
        // For unrotated, unscaled parts at x = 2 and x = 5, the first keeps its vertices as they
        // are and the second's shift by 3.
        if (!IsNullAsset(h->sharedMesh)) parts.push_back({h->sharedMesh, 0, toFirst * n->transform().localToWorldMatrix()});
        n->SetActive(false);
    }
    SkinnedMeshRenderer* merged = mergeMeshs.Find(key) ? mergeMeshs.Find(key)->get() : nullptr;
    if (!merged) {
        // The name starts with mergeMeshName so that IsNotMerge skips this object. Changing that
        // field after a merge would let existing merged objects be collected as sources.
        Node* n = Node::Create(mergeMeshName + key, node());
        n->transform().SetLocalPosition(Vector3::zero());
        n->transform().SetLocalRotation(Quaternion::identity());
        n->transform().SetLocalScale(Vector3::one());
        merged = n->AddComponent<SkinnedMeshRenderer>();
        mergeMeshs.GetOrAdd(key) = merged;
    }
    const SkinnedMeshRenderer& first = *renderList.front();
    // Set on every merge, not just at creation, because a reused renderer may now have a different
    // first part, and the mesh is baked in that part's space.
    merged->bones = first.bones;
    merged->rootBone = first.rootBone;
    merged->sharedMesh = CombineMeshes(parts, mergeMeshName + key);
    merged->SetSharedMaterial(mat);
}

void CCombineSkinnedMeshes::RefreshMergeMesh() {
    MergeMesh();
    for (auto& [key, merged] : mergeMeshs)
        if (SkinnedMeshRenderer* r = merged.get()) r->node()->SetActive(true);
}

// Unlike the static version, this has no key test. Groups of one have their sources left alone by
// SetSourcesActive.
void CCombineSkinnedMeshes::SetMergeMeshActive(bool value) {
    for (auto& [key, list] : originMeshs) {
        if (Handle<SkinnedMeshRenderer>* merged = mergeMeshs.Find(key); merged && merged->get()) (*merged)->node()->SetActive(value);
        SetSourcesActive(list, !value);
    }
}

}  // namespace tb
