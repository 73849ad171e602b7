/*
 * Turns the current scene into one flat draw list per frame and passes it to the backend. An
 * engine hook calls DrawFrame, which fills the member frame through BuildFrame, renders it and
 * then runs the after-frame callback. BuildFrame goes camera by camera: renderers and draw groups
 * are sorted into an opaque and a transparent list, which are appended as one contiguous run.
 * Interface draws, overlays and global buffers follow, in that order. The current system and the
 * overlay list are process-wide, while the hook, the global buffers and the culling scratch belong
 * to one system.
 */
#include "engine/render/RenderSystem.h"

#include "engine/core/Node.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/loop/Engine.h"
#include "engine/render/InterfaceDraw.h"
#include "engine/render/Lighting.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <set>
#include <string>

namespace tb {

namespace {

// The most recently attached system; each system remembers the one it displaced in previous_.
RenderSystem* g_current = nullptr;

struct Overlay {
    int id;
    std::function<void(RenderFrame&)> append;
};
std::vector<Overlay>& Overlays() {
    static std::vector<Overlay> overlays;
    return overlays;
}

// One warning per unknown shader name, then its draws use the error shader.
const ShaderInfo& ResolveShader(const std::string& name) {
    auto& registry = ShaderRegistry::Instance();
    if (const ShaderInfo* s = registry.Find(name)) return *s;
    static std::set<std::string> warned;
    // insert reports true only the first time a name goes in, which limits the log to one line per
    // name however many draws use it.
    if (warned.insert(name).second) Log::Warning("render: no shader named \"" + name + "\"; drawn with \"Hidden/Error\"");
    return *registry.Find(shaders::kError);
}

// A material's queue wins unless it is negative, which means "use the shader's". With a shader
// queue of 3000, a material at -1 gives 3000 and one at 2450 gives 2450, which moves the draw to
// the opaque list.
int QueueOf(const Material* m, const ShaderInfo& s) { return m != nullptr && m->renderQueue >= 0 ? m->renderQueue : s.queue; }

// The part of a world draw that renderers and draw-group commands share.
DrawCall WorldDraw(int camera, const std::shared_ptr<Material>& mat, const std::shared_ptr<Mesh>& mesh, int submesh) {
    DrawCall d;
    d.pass = RenderPass::World;
    d.camera = camera;
    // The registry overwrites shaders in place, so this pointer stays good when the name is
    // registered again.
    d.shader = &ResolveShader(mat->Shader());
    d.material = mat;
    d.texture = mat->GetTexture("_MainTex");
    d.mesh = mesh;
    d.submesh = submesh;
    d.vertexCount = mesh->vertexCount();
    d.indexCount = int(mesh->GetTriangles(submesh).size());
    return d;
}

// Camera-space depth of a world point (positive in front of the camera).
float ViewDepth(const Matrix4x4& view, Vector3 world) { return -view.MultiplyPoint(world).z; }

} // namespace

RenderSystem::RenderSystem(std::unique_ptr<RenderBackend> backend) : backend_(std::move(backend)) {}

RenderSystem::~RenderSystem() { Detach(); }

RenderSystem* RenderSystem::Current() noexcept { return g_current; }

void RenderSystem::Attach(Engine& engine) {
    // Drops an earlier hook first, so attaching twice does not draw each frame twice.
    Detach();
    engine_ = &engine;
    // After the interface's layout and geometry rebuild (order 100) of the same phase.
    hook_ = engine.AddFrameHook(FramePhase::EndOfFrame, [this] { DrawFrame(); }, 200);
    previous_ = g_current;
    g_current = this;
}

void RenderSystem::Detach() {
    if (engine_ == nullptr) return;
    // The stored pointer is only compared until it proves to be the running engine; an engine that
    // is no longer current is not touched, and its hook is left alone.
    if (Engine::TryCurrent() == engine_) engine_->RemoveFrameHook(hook_);
    engine_ = nullptr;
    // Only the system on top hands the place back; one detached from underneath leaves the current
    // system as it is.
    if (g_current == this) g_current = previous_;
}

int RenderSystem::AddOverlay(std::function<void(RenderFrame&)> append) {
    // Ids start at 1 and are not reused after a removal, so a stale id cannot remove a later
    // overlay.
    static int next = 1;
    Overlays().push_back({next, std::move(append)});
    return next++;
}

void RenderSystem::RemoveOverlay(int id) {
    std::erase_if(Overlays(), [id](const Overlay& o) { return o.id == id; });
}

void RenderSystem::SetGlobalBuffer(std::string name, std::shared_ptr<GraphicsBuffer> buffer) {
    // Erasing first keeps one binding per name. A null buffer therefore just unbinds the name.
    std::erase_if(globals_, [&](const BufferBinding& b) { return b.name == name; });
    if (buffer) globals_.push_back({std::move(name), std::move(buffer), 0, 0});
}

void RenderSystem::BuildFrame(RenderFrame& frame) {
    frame.Clear();
    const Vector2 screen = ScreenSize();
    frame.width = int(screen.x);
    frame.height = int(screen.y);
    // Without an engine the number counts up from the one already in the frame, which Clear leaves
    // in place.
    frame.frame = Engine::TryCurrent() != nullptr ? Engine::TryCurrent()->time().frameCount : frame.frame + 1;
    // A zero height would divide by zero, so the aspect falls back to 1.
    const float aspect = screen.y > 0 ? screen.x / screen.y : 1;

    FrameLighting& light = frame.lighting;
    if (Light* l = Light::main()) {
        light.hasLight = true;
        light.direction = l->direction();
        light.color = l->color;
        light.intensity = l->intensity;
    }
    light.ambient = RenderSettings::ambientLight;
    for (const LightmapData& d : LightmapSettings::lightmaps) light.lightmaps.push_back(d.lightmapColor);

    // Skinned meshes deform once per frame, whatever number of cameras sees them.
    std::vector<std::pair<const Renderer*, int>> skinnedOf;
    // Looks a renderer up among those already handled this frame and skins it on first sight. The
    // result -1 is remembered too, so a plain mesh or a failed Skin is not tried again for the
    // next camera.
    const auto skinnedIndex = [&](const Renderer* r) -> int {
        for (const auto& [who, index] : skinnedOf)
            if (who == r) return index;
        int index = -1;
        if (const auto* s = dynamic_cast<const SkinnedMeshRenderer*>(r)) {
            SkinnedGeometry g;
            if (s->Skin(g.positions, g.normals)) {
                index = int(frame.skinned.size());
                frame.skinned.push_back(std::move(g));
            }
        }
        skinnedOf.emplace_back(r, index);
        return index;
    };

    const auto cameras = Camera::allCameras();
    // Declared outside the camera loop and cleared for each camera, so their storage is reused.
    std::vector<DrawCall> opaque, transparent;
    for (std::size_t ci = 0; ci < cameras.size(); ++ci) {
        const Camera& cam = *cameras[ci];
        CameraView view;
        view.name = cam.node()->name();
        view.worldToCamera = cam.worldToCameraMatrix();
        view.projection = cam.ProjectionMatrix(aspect);
        view.position = cam.transform().position();
        view.clearFlags = cam.clearFlags;
        view.backgroundColor = cam.backgroundColor;
        view.cullingMask = cam.cullingMask;
        // Together with drawCount below this marks the camera's slice of frame.draws; nothing else
        // may append to the list in between.
        view.firstDraw = int(frame.draws.size());
        opaque.clear();
        transparent.clear();

        for (const Renderer* r : Renderer::all()) {
            const Node& n = *r->node();
            if (!cam.SeesLayer(n.layer())) continue;
            std::shared_ptr<Mesh> mesh = r->drawnMesh();
            if (!mesh || IsNullAsset(mesh.get()) || mesh->vertexCount() == 0) continue;
            const auto& mats = r->sharedMaterials();
            if (mats.empty()) continue;
            const int skinned = skinnedIndex(r);
            // Skinned vertices are already in world space, so a node matrix here would move them a
            // second time.
            const Matrix4x4 model = skinned >= 0 ? Matrix4x4::identity() : n.transform().localToWorldMatrix();
            const Vector3 centre = skinned >= 0 ? mesh->bounds().center : model.MultiplyPoint(mesh->bounds().center);
            for (int sub = 0; sub < mesh->subMeshCount(); ++sub) {
                // Sub-meshes beyond the material list take the last material: three sub-meshes
                // with two materials use 0, 1, 1. The empty list was skipped above, so size() - 1
                // cannot wrap.
                const auto& mat = mats[std::min<std::size_t>(std::size_t(sub), mats.size() - 1)];
                const int count = int(mesh->GetTriangles(sub).size());
                if (!mat || IsNullAsset(mat.get()) || count == 0) continue;
                DrawCall d = WorldDraw(int(ci), mat, mesh, sub);
                d.skinned = skinned;
                d.model = model;
                d.lightmapIndex = r->lightmapIndex;
                d.lightmapScaleOffset = r->lightmapScaleOffset;
                d.viewDepth = ViewDepth(view.worldToCamera, centre);
                d.source = n.GetInstanceID();
                (QueueOf(mat.get(), *d.shader) >= kTransparentQueue ? transparent : opaque).push_back(std::move(d));
            }
        }

        CullingContext ctx{view.worldToCamera, view.projection, cam.cullingMask, int(ci)};
        for (const DrawGroup* g : DrawGroup::all()) {
            // The scratch output is shared by all groups and cameras, so whatever a draw needs
            // from it must be copied out before the next call.
            g->PerformCulling(ctx, scratch_);
            // Offsets in the commands count from the start of this group's own list. Once that
            // list is appended to the frame's, they shift by this base: with 40 instances already
            // there, offset 5 becomes 45.
            const int visibleBase = int(frame.visibleInstances.size());
            frame.visibleInstances.insert(frame.visibleInstances.end(), scratch_.visibleInstances.begin(),
                                          scratch_.visibleInstances.end());
            for (const DrawRange& range : scratch_.ranges) {
                if (!cam.SeesLayer(range.filter.layer)) continue;
                // Clamps the range to the commands that exist: begin 2 and count 10 with 6
                // commands runs over 2 to 5. A negative begin starts at 0 but does not move the
                // end.
                const int end = std::min(range.drawCommandsBegin + range.drawCommandsCount, int(scratch_.commands.size()));
                for (int c = std::max(range.drawCommandsBegin, 0); c < end; ++c) {
                    const DrawCommand& cmd = scratch_.commands[std::size_t(c)];
                    const DrawGroup::Batch* batch = g->FindBatch(cmd.batch);
                    auto mesh = g->FindMesh(cmd.mesh);
                    auto mat = g->FindMaterial(cmd.material);
                    if (batch == nullptr || !mesh || !mat || IsNullAsset(mesh.get()) || IsNullAsset(mat.get())) continue;
                    const int count = int(mesh->GetTriangles(cmd.submesh).size());
                    // Tested before WorldDraw, so a command that draws nothing does not resolve
                    // its shader.
                    if (count == 0 || cmd.visibleCount <= 0) continue;
                    if (cmd.visibleOffset < 0 || cmd.visibleOffset + cmd.visibleCount > int(scratch_.visibleInstances.size()))
                        continue; // a command past its visible list would read garbage instances
                    DrawCall d = WorldDraw(int(ci), mat, mesh, cmd.submesh);
                    d.instanceCount = cmd.visibleCount;
                    d.visibleStart = visibleBase + cmd.visibleOffset;
                    d.buffers.push_back({"InstanceData", batch->buffer, batch->offset, batch->windowSize});
                    d.metadata = batch->metadata;
                    // Draw groups supply their own sorting value, which the transparent sort
                    // compares directly with the renderers' view depths.
                    d.viewDepth = float(cmd.sortingPosition);
                    (QueueOf(mat.get(), *d.shader) >= kTransparentQueue ? transparent : opaque).push_back(std::move(d));
                }
            }
        }

        const auto queue = [](const DrawCall& d) { return QueueOf(d.material.get(), *d.shader); };
        // Stability matters: draws of equal queue keep the order they were submitted in. Opaque
        // draws are not ordered by depth.
        std::stable_sort(opaque.begin(), opaque.end(),
                         [&](const DrawCall& a, const DrawCall& b) { return queue(a) < queue(b); });
        // Blending needs what lies behind to be drawn already. Queue comes first and depth only
        // breaks ties: at queue 3000, depths 2 and 9 draw as 9, 2, while a draw at queue 3100
        // follows both, however far it is.
        std::stable_sort(transparent.begin(), transparent.end(), [&](const DrawCall& a, const DrawCall& b) {
            if (queue(a) != queue(b)) return queue(a) < queue(b);
            return a.viewDepth > b.viewDepth; // far first
        });
        // Opaque goes first, so transparent draws blend over the finished solid scene.
        for (auto* list : {&opaque, &transparent})
            for (DrawCall& d : *list) frame.draws.push_back(std::move(d));
        view.drawCount = int(frame.draws.size()) - view.firstDraw;
        frame.cameras.push_back(std::move(view));
    }

    AppendInterfaceDraws(frame, *ShaderRegistry::Instance().Find(shaders::kUIDefault));
    for (const Overlay& o : Overlays()) o.append(frame);
    // Runs last so that interface and overlay draws get the global buffers as well. They are
    // placed behind the draw's own bindings.
    if (!globals_.empty())
        for (DrawCall& d : frame.draws) d.buffers.insert(d.buffers.end(), globals_.begin(), globals_.end());
}

void RenderSystem::DrawFrame() {
    // The member frame stays filled after rendering, so the callback below can read it through
    // lastFrame().
    BuildFrame(frame_);
    backend_->Render(frame_);
    if (afterFrame_) afterFrame_(*this);
}

} // namespace tb
