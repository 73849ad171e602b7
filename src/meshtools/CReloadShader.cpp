/*
 * Points materials at the shader currently registered under their shader's name. Both components
 * walk their node's tree with DepthFirst and hand what they find to Resolve; they differ only in
 * where the material comes from, a Renderer or a UI Image. A failed lookup is logged and leaves
 * that material's shader as it was.
 */
#include "src/meshtools/CReloadShader.h"

#include "engine/core/Node.h"
#include "engine/log/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/ui/Image.h"

namespace tb {
namespace {

// The registered shader of the material's shader name; false (and a warning) when none is.
bool Resolve(Material& mat) {
    const ShaderInfo* shader = ShaderRegistry::Instance().Find(mat.Shader());
    if (!shader) {
        Log::Warning("shader not found: " + mat.Shader() + " (material " + mat.Name() + ")");
        return false;
    }
    mat.SetShader(shader->name);
    return true;
}

template <class Visit> void DepthFirst(Node& node, const Visit& visit) {
    visit(node);
    for (int i = 0; i < node.childCount(); ++i) DepthFirst(*node.GetChild(i), visit);
}

}  // namespace

void CReloadShader::Declare(TypeBuilder<CReloadShader>&) {}
void CUIReloadShader::Declare(TypeBuilder<CUIReloadShader>&) {}

int CReloadShader::ReloadShader() {
    int count = 0;
    DepthFirst(*node(), [&](Node& n) {
        // The bool adds 1 or 0, so one material shared by three renderers is resolved and counted
        // three times.
        if (auto* r = n.GetComponent<Renderer>())
            if (const auto mat = r->sharedMaterial(); !IsNullAsset(mat)) count += Resolve(*mat);
    });
    return count;
}

int CUIReloadShader::ReloadShader() {
    int count = 0;
    DepthFirst(*node(), [&](Node& n) {
        if (auto* image = n.GetComponent<Image>())
            if (const auto mat = image->material(); !IsNullAsset(mat)) count += Resolve(*mat);
    });
    return count;
}

}  // namespace tb
