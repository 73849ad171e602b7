#pragma once
// A scene of small parts: unit quads with materials named by the test.

#include "engine/bundle/Mesh.h"
#include "engine/core/Node.h"
#include "engine/loop/Engine.h"
#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace tb::test {

class PartsScene : public ::testing::Test {
protected:
    Engine engine{EngineOptions{.fixedFrameTime = 0.02}};
    std::map<std::string, std::shared_ptr<Material>> materials;

    static std::shared_ptr<Mesh> Quad(const std::string& name = "quad") {
        auto m = std::make_shared<Mesh>(name);
        m->SetVertices({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
        m->SetNormals({{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}});
        m->SetUV({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
        m->SetTriangles({0, 1, 2, 0, 2, 3});
        return m;
    }
    std::shared_ptr<Material> Mat(const std::string& name) {
        auto& m = materials[name];
        if (!m) m = std::make_shared<Material>(name, "Lit/Simple");
        return m;
    }
    // A part at `at` under `parent` drawing a quad with the named material ("" for none).
    Node* Part(Node* parent, const std::string& name, const std::string& material, Vector3 at = {}) {
        Node* n = Node::Create(name, parent);
        n->transform().SetLocalPosition(at);
        n->AddComponent<MeshFilter>()->sharedMesh = Quad();
        auto* r = n->AddComponent<MeshRenderer>();
        if (!material.empty()) r->SetSharedMaterial(Mat(material));
        return n;
    }
};

}  // namespace tb::test
