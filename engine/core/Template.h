#pragma once
// Node templates: a node tree with components and field values, read from JSON. Scenes and
// bundle prefabs are set up this way.
//
//   { "name": "Panel", "active": true, "layer": 5,
//     "components": [
//       { "type": "Transform", "fields": { "localPosition": [0, 1, 0] } },
//       { "type": "Spinner", "enabled": true,
//         "fields": { "speed": 90, "target": { "ref": "Icon" },
//                     "button": { "ref": "Ok", "component": "CUIButton" } } } ],
//     "children": [ { "name": "Icon" }, { "name": "Ok", "components": [ ... ] } ] }
//
// Field values by kind: bool, number, string, [x, y(, z(, w))] or {"x":..}, colours as
// [r, g, b(, a)] or "#RRGGBB(AA)", references as {"ref": "child/path"} (optionally with
// "component"), resolved inside the template ("" is the template's root), null, and arrays
// for lists. A transform subclass named in "components" replaces the node's transform.
#include "engine/core/Node.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tb {

// A malformed template; the message names the node path, component and field.
class TemplateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class NodeTemplate {
public:
    // Parses and checks the whole template (types, fields, value kinds, reference paths);
    // throws TemplateError. Nothing is created here.
    [[nodiscard]] static NodeTemplate Parse(std::string_view json);
    [[nodiscard]] static NodeTemplate Load(const std::string& path);

    // Builds the tree under `parent` (or at the root). Components wake only once every field is
    // set. If building fails (a component throws) nothing is left behind and the error passes on.
    Node* Instantiate(Node* parent = nullptr) const;

    [[nodiscard]] const std::string& rootName() const;

    NodeTemplate(NodeTemplate&&) noexcept;
    NodeTemplate& operator=(NodeTemplate&&) noexcept;
    ~NodeTemplate();

    struct Data;

private:
    explicit NodeTemplate(std::unique_ptr<Data> data);
    std::unique_ptr<Data> data_;
};

} // namespace tb
