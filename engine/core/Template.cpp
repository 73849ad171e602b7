/*
 * Turns JSON text into a checked tree of node descriptions and builds live nodes from it as often
 * as wanted. Parse reads the tree with ParseNode, looking types and fields up in the registry, and
 * then CheckRefs confirms that each reference has a target. Instantiate works in two passes: Build
 * creates the nodes and components, and Apply sets the fields, when the objects they may refer to
 * exist. The tree stays inactive until both are done. Problems in the text are reported as
 * TemplateError with the path of the node concerned.
 */
#include "engine/core/Template.h"

#include "engine/platform/AtomicFile.h"

#include <nlohmann/json.hpp>
#include <unordered_map>

namespace tb {

using json = nlohmann::json;

namespace {

// The path starts below the template's root and leaves out its name: in a root "Car" with a child
// "Wheel", the child is "Wheel" and an empty path is the root itself.
struct RefValue {
    std::string path;
    const ComponentType* component = nullptr; // null: the node itself
};

// A field value as read: a plain value, or references to resolve while instantiating.
struct FieldValue {
    const FieldInfo* field = nullptr;
    // For a list of references this holds one empty entry per element, which Apply fills on a
    // copy.
    Value value;
    std::vector<std::pair<std::size_t, RefValue>> refs; // index in list (or 0) -> reference
    bool isRef = false;
    bool isRefList = false;
};

struct ComponentSpec {
    const ComponentType* type = nullptr;
    // Unset means the template says nothing, and Apply then leaves the component's own state
    // alone.
    std::optional<bool> enabled;
    std::vector<FieldValue> fields;
};

struct NodeSpec {
    std::string name;
    bool active = true;
    int layer = 0;
    // Lets ParseNode refuse a second transform; Build takes the type from the component entry
    // instead.
    const ComponentType* transformType = nullptr;
    std::vector<ComponentSpec> components; // the transform's settings come first if given
    std::vector<NodeSpec> children;
};

// Being noreturn, it lets callers use it as the last statement of a branch that owes a value. The
// location grows on the way down, for example "Car/Wheel Light.tint[2]" for node path, component
// type, field and element.
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    throw TemplateError("template " + where + ": " + what);
}

float Number(const json& j, const std::string& where) {
    if (!j.is_number()) Fail(where, "expected a number, got " + std::string(j.type_name()));
    return j.get<float>();
}

// Takes either an array of exactly count numbers or an object with the given names, so [1, 2] and
// {"x": 1, "y": 2} read the same. The names array must have at least count entries.
std::vector<float> Numbers(const json& j, std::size_t count, const char* const* names, const std::string& where) {
    std::vector<float> out(count);
    if (j.is_array()) {
        if (j.size() != count) Fail(where, "expected " + std::to_string(count) + " numbers");
        for (std::size_t i = 0; i < count; ++i) out[i] = Number(j[i], where);
    } else if (j.is_object()) {
        for (std::size_t i = 0; i < count; ++i) {
            if (!j.contains(names[i])) Fail(where, std::string("missing component ") + names[i]);
            out[i] = Number(j[names[i]], where);
        }
    } else {
        Fail(where, "expected an array of " + std::to_string(count) + " numbers");
    }
    return out;
}

// Accepts hex text, an array of 3 or 4 numbers, or an object with r, g, b and a. "#FF8000" gives
// 255/255 = 1, 128/255 = about 0.502 and 0, with alpha 1 because the text has no fourth pair.
Color ParseColor(const json& j, const std::string& where) {
    if (j.is_string()) {
        auto s = j.get<std::string>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') Fail(where, "colour text must be #RRGGBB or #RRGGBBAA");
        auto hex = [&](std::size_t at) {
            int v = 0;
            for (std::size_t i = at; i < at + 2; ++i) {
                char c = s[i];
                int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                        : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
                if (d < 0) Fail(where, "bad colour digit in " + s);
                v = v * 16 + d;
            }
            return float(v) / 255.0f;
        };
        return {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f};
    }
    static const char* names[] = {"r", "g", "b", "a"};
    // Only the three-number array may leave alpha out; other forms go on to the check for four
    // values.
    if (j.is_array() && j.size() == 3) {
        auto v = Numbers(j, 3, names, where);
        return {v[0], v[1], v[2], 1};
    }
    auto v = Numbers(j, 4, names, where);
    return {v[0], v[1], v[2], v[3]};
}

// Converts by the field's declared kind and not by the JSON type, so a mismatch such as 1 for a
// Bool is an error instead of a conversion.
Value PlainValue(FieldKind kind, const json& j, const std::string& where) {
    static const char* xyzw[] = {"x", "y", "z", "w"};
    switch (kind) {
    case FieldKind::Bool:
        if (!j.is_boolean()) Fail(where, "expected true or false");
        return Value(j.get<bool>());
    case FieldKind::Int:
        if (j.is_number_integer()) return Value(j.get<std::int64_t>());
        // A float is accepted if it survives the round trip through an integer: 3.0 becomes 3,
        // while 3.5 comes back as 3.0 and is refused.
        if (j.is_number_float() && j.get<double>() == double(std::int64_t(j.get<double>())))
            return Value(std::int64_t(j.get<double>()));
        Fail(where, "expected an integer");
    case FieldKind::Float:
        if (!j.is_number()) Fail(where, "expected a number");
        return Value(j.get<double>());
    case FieldKind::String:
        if (!j.is_string()) Fail(where, "expected a string");
        return Value(j.get<std::string>());
    case FieldKind::Vector2: {
        auto v = Numbers(j, 2, xyzw, where);
        return Value(Vector2{v[0], v[1]});
    }
    case FieldKind::Vector3: {
        auto v = Numbers(j, 3, xyzw, where);
        return Value(Vector3{v[0], v[1], v[2]});
    }
    case FieldKind::Vector4: {
        auto v = Numbers(j, 4, xyzw, where);
        return Value(Vector4{v[0], v[1], v[2], v[3]});
    }
    // The array form has w last, and the four numbers are stored as written, without normalising.
    case FieldKind::Quaternion: {
        auto v = Numbers(j, 4, xyzw, where);
        return Value(Quaternion{v[0], v[1], v[2], v[3]});
    }
    case FieldKind::Color: return Value(ParseColor(j, where));
    // A list whose elements are lists ends here too, since ParseField passes each element's kind
    // on to this switch.
    default: Fail(where, "field kind cannot be written in a template");
    }
}

// Settles which object is meant: the type named by "component", else the field's own object type,
// else the node. Whether the target exists is left to CheckRefs, because the node may come later
// in the text.
RefValue ParseRef(const json& j, const FieldInfo& field, const std::string& where) {
    if (!j.is_object() || !j.contains("ref") || !j["ref"].is_string())
        Fail(where, "expected a reference {\"ref\": \"path\"} or null");
    RefValue ref{j["ref"].get<std::string>(), nullptr};
    if (j.contains("component")) {
        if (!j["component"].is_string()) Fail(where, "\"component\" must be a type name");
        ref.component = TypeRegistry::Find(j["component"].get<std::string>());
        if (ref.component == nullptr) Fail(where, "unknown component type " + j["component"].get<std::string>());
    } else if (field.objectType() != nullptr) {
        ref.component = field.objectType();
    }
    // A named type must be the field's type or derive from it. A field without an object type
    // takes any registered component.
    if (field.objectType() != nullptr && ref.component != nullptr && !ref.component->IsA(*field.objectType()))
        Fail(where, ref.component->name() + " does not fit a field of type " + field.objectType()->name());
    return ref;
}

FieldValue ParseField(const FieldInfo& field, const json& j, const std::string& where) {
    FieldValue out;
    out.field = &field;
    if (!field.writable()) Fail(where, "field is read-only");
    if (field.kind == FieldKind::Object) {
        // A null reference keeps isRef false and the value empty, and Apply then writes that empty
        // value like a plain one.
        if (j.is_null()) return out;
        out.isRef = true;
        out.refs.emplace_back(0, ParseRef(j, field, where));
        return out;
    }
    if (field.kind == FieldKind::List) {
        if (!j.is_array()) Fail(where, "expected an array");
        ValueList list;
        for (std::size_t i = 0; i < j.size(); ++i) {
            std::string at = where + "[" + std::to_string(i) + "]";
            if (field.elementKind == FieldKind::Object) {
                out.isRefList = true;
                // The placeholder keeps positions aligned: [null, {"ref": "a"}] gives two empty
                // entries and one reference with index 1. An empty array never gets here, so Apply
                // sets it as a plain list.
                list.emplace_back();
                if (!j[i].is_null()) out.refs.emplace_back(i, ParseRef(j[i], field, at));
            } else {
                list.push_back(PlainValue(field.elementKind, j[i], at));
            }
        }
        out.value = Value(std::move(list));
        return out;
    }
    out.value = PlainValue(field.kind, j, where);
    return out;
}

// Makes a misspelt key such as "layr" an error instead of a setting that silently has no effect.
// The caller has already checked that j is an object.
void CheckKeys(const json& j, std::initializer_list<const char*> allowed, const std::string& where) {
    for (auto& [key, value] : j.items()) {
        bool ok = false;
        for (const char* a : allowed) ok = ok || key == a;
        if (!ok) Fail(where, "unknown key \"" + key + "\"");
    }
}

// Checks and reads one node, then recurses into its children. An empty parentPath stands for the
// root, whose errors are reported under "root" until its name is known.
NodeSpec ParseNode(const json& j, const std::string& parentPath) {
    if (!j.is_object()) Fail(parentPath.empty() ? "root" : parentPath, "a node must be a JSON object");
    CheckKeys(j, {"name", "active", "layer", "components", "children"}, parentPath.empty() ? "root" : parentPath);
    NodeSpec spec;
    if (j.contains("name")) {
        if (!j["name"].is_string()) Fail(parentPath, "\"name\" must be a string");
        spec.name = j["name"].get<std::string>();
    } else {
        spec.name = "New Node";
    }
    // Used in messages and, unlike reference paths, includes the root's name: "Car/Wheel".
    const std::string where = parentPath.empty() ? spec.name : parentPath + "/" + spec.name;
    if (j.contains("active")) {
        if (!j["active"].is_boolean()) Fail(where, "\"active\" must be true or false");
        spec.active = j["active"].get<bool>();
    }
    if (j.contains("layer")) {
        if (!j["layer"].is_number_integer() || j["layer"].get<int>() < 0 || j["layer"].get<int>() > 31)
            Fail(where, "\"layer\" must be an integer from 0 to 31");
        spec.layer = j["layer"].get<int>();
    }
    if (j.contains("components")) {
        if (!j["components"].is_array()) Fail(where, "\"components\" must be an array");
        for (const auto& cj : j["components"]) {
            if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
                Fail(where, "each component needs a \"type\" name");
            CheckKeys(cj, {"type", "enabled", "fields"}, where);
            auto typeName = cj["type"].get<std::string>();
            ComponentSpec cs;
            cs.type = TypeRegistry::Find(typeName);
            if (cs.type == nullptr) Fail(where, "unknown component type " + typeName);
            // Refused here so that a type that cannot be created fails at parse time and not in
            // the middle of Build.
            if (!cs.type->canCreate()) Fail(where, "component type " + typeName + " cannot be created");
            const std::string cwhere = where + " " + typeName;
            if (cs.type->IsA(TypeOf<Transform>())) {
                if (spec.transformType != nullptr) Fail(where, "more than one transform");
                spec.transformType = cs.type;
            }
            if (cj.contains("enabled")) {
                if (!cj["enabled"].is_boolean()) Fail(cwhere, "\"enabled\" must be true or false");
                cs.enabled = cj["enabled"].get<bool>();
            }
            if (cj.contains("fields")) {
                if (!cj["fields"].is_object()) Fail(cwhere, "\"fields\" must be an object");
                // nlohmann::json keeps object keys sorted, so fields are read here, and later set
                // by Apply, in name order and not in the order written.
                for (auto& [name, value] : cj["fields"].items()) {
                    const FieldInfo* f = cs.type->FindField(name);
                    if (f == nullptr) Fail(cwhere, "unknown field " + name);
                    cs.fields.push_back(ParseField(*f, value, cwhere + "." + name));
                }
            }
            // With the transform in front, Build replaces it before adding other components. At
            // most one entry moves, so the rest keep their written order.
            if (cs.type->IsA(TypeOf<Transform>())) spec.components.insert(spec.components.begin(), std::move(cs));
            else spec.components.push_back(std::move(cs));
        }
    }
    if (j.contains("children")) {
        if (!j["children"].is_array()) Fail(where, "\"children\" must be an array");
        for (const auto& child : j["children"]) spec.children.push_back(ParseNode(child, where));
    }
    return spec;
}

// Walks down by child name from the root and returns null if a step has no match. Empty parts are
// skipped, and among children of the same name the first wins. For "Body/Wheel" the first turn
// takes "Body" and leaves "Wheel", the second takes "Wheel" and leaves nothing.
const NodeSpec* FindSpec(const NodeSpec& root, std::string_view path) {
    const NodeSpec* cur = &root;
    while (!path.empty()) {
        auto slash = path.find('/');
        auto part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty()) continue;
        const NodeSpec* next = nullptr;
        for (const auto& c : cur->children)
            if (c.name == part) {
                next = &c;
                break;
            }
        if (next == nullptr) return nullptr;
        cur = next;
    }
    return cur;
}

// Needs the finished tree, since a reference may point forward or to another branch. ResolveRef
// relies on this check and does not repeat it.
void CheckRefs(const NodeSpec& root, const NodeSpec& node, const std::string& where) {
    for (const auto& c : node.components)
        for (const auto& f : c.fields)
            for (const auto& [index, ref] : f.refs) {
                const NodeSpec* target = FindSpec(root, ref.path);
                if (target == nullptr) Fail(where, "reference to a missing node \"" + ref.path + "\"");
                if (ref.component != nullptr) {
                    // A node has a transform even if its template lists none, so a reference to
                    // Transform needs no entry in components.
                    bool has = ref.component->IsA(TypeOf<Transform>());
                    // A component of a derived type satisfies a reference to its base type.
                    for (const auto& tc : target->components) has = has || tc.type->IsA(*ref.component);
                    if (!has)
                        Fail(where, "node \"" + ref.path + "\" has no " + ref.component->name() + " component");
                }
            }
    for (const auto& child : node.children) CheckRefs(root, child, where + "/" + child.name);
}

} // namespace

// Defined here so that the description types and the JSON library stay out of the class's
// declaration.
struct NodeTemplate::Data {
    NodeSpec root;
};

// The constructor, moves and destructor are defined below Data because handling the owning pointer
// needs the complete type.
NodeTemplate::NodeTemplate(std::unique_ptr<Data> data) : data_(std::move(data)) {}
NodeTemplate::NodeTemplate(NodeTemplate&&) noexcept = default;
NodeTemplate& NodeTemplate::operator=(NodeTemplate&&) noexcept = default;
NodeTemplate::~NodeTemplate() = default;

// Requires a template that has not been moved from, as Instantiate does, because both read data_
// unchecked.
const std::string& NodeTemplate::rootName() const { return data_->root.name; }

NodeTemplate NodeTemplate::Parse(std::string_view text) {
    json j;
    try {
        j = json::parse(text);
    } catch (const json::parse_error& e) {
        throw TemplateError(std::string("template is not valid JSON: ") + e.what());
    }
    auto data = std::make_unique<Data>();
    data->root = ParseNode(j, "");
    // Run from the root once everything is parsed, so references may name nodes written later.
    CheckRefs(data->root, data->root, data->root.name);
    return NodeTemplate(std::move(data));
}

NodeTemplate NodeTemplate::Load(const std::string& path) {
    std::string text;
    try {
        text = ReadFile(path);
    } catch (const std::exception& e) {
        throw TemplateError(std::string("cannot read template: ") + e.what());
    }
    // Outside the try block, so errors in the content are not reported as a failure to read the
    // file.
    return Parse(text);
}

namespace {

struct Built {
    Node* node;
    std::vector<Component*> components; // parallel to spec.components
};

// Creates the node inactive; its active flag is set by the caller once everything is built.
Node* Build(const NodeSpec& spec, Node* parent, std::unordered_map<const NodeSpec*, Built>& built) {
    Node* node = Node::Create(spec.name, parent);
    // Done before components are added: OnEnable needs a node active in the hierarchy, so none
    // runs while fields are still unset.
    node->SetActive(false);
    node->SetLayer(spec.layer);
    Built b{node, {}};
    for (const auto& cs : spec.components) {
        if (cs.type->IsA(TypeOf<Transform>())) b.components.push_back(&node->ReplaceTransform(*cs.type));
        else b.components.push_back(node->AddComponent(*cs.type));
    }
    // Keyed by the address of the description, which stays put because the template is const
    // during Instantiate.
    built[&spec] = b;
    // A child gets its own flag here but still counts as inactive in the hierarchy, because the
    // nodes above it are off until Instantiate activates the root.
    for (const auto& child : spec.children) Build(child, node, built)->SetActive(child.active);
    return node;
}

Object* ResolveRef(const NodeSpec& root, const RefValue& ref, const std::unordered_map<const NodeSpec*, Built>& built) {
    const NodeSpec* target = FindSpec(root, ref.path);
    // CheckRefs has made sure that the target exists, and Build has recorded every node, so the
    // lookup succeeds.
    const Built& b = built.at(target);
    if (ref.component == nullptr) return b.node;
    return b.node->GetComponent(*ref.component);
}

// Runs after Build has finished the whole tree, so a field may refer to a node before or after its
// own, or to itself.
void Apply(const NodeSpec& root, const NodeSpec& spec, const std::unordered_map<const NodeSpec*, Built>& built) {
    const Built& b = built.at(&spec);
    for (std::size_t i = 0; i < spec.components.size(); ++i) {
        const auto& cs = spec.components[i];
        Component& c = *b.components[i];
        if (cs.enabled) c.SetEnabled(*cs.enabled);
        for (const auto& f : cs.fields) {
            if (f.isRef) {
                f.field->set(c, Value(Handle<Object>(ResolveRef(root, f.refs[0].second, built))));
            } else if (f.isRefList) {
                // A copy, because the template must stay unchanged for the next instance. Entries
                // that were null in the text have no reference and stay empty.
                ValueList list = std::get<ValueList>(f.value);
                for (const auto& [index, ref] : f.refs) list[index] = Value(Handle<Object>(ResolveRef(root, ref, built)));
                f.field->set(c, Value(std::move(list)));
            } else {
                f.field->set(c, f.value);
            }
        }
    }
    for (const auto& child : spec.children) Apply(root, child, built);
}

} // namespace

Node* NodeTemplate::Instantiate(Node* parent) const {
    std::unordered_map<const NodeSpec*, Built> built;
    Node* root = nullptr;
    try {
        root = Build(data_->root, parent, built);
        Apply(data_->root, data_->root, built);
    } catch (...) {
        // If a setter throws in Apply, the half-configured tree is removed at once and the
        // exception goes on to the caller.
        if (root != nullptr) Node::DestroyImmediate(root);
        throw;
    }
    // Comes last, so that OnEnable and Start find all fields and references set. A root marked
    // inactive stays off until someone activates it.
    root->SetActive(data_->root.active);
    return root;
}

} // namespace tb
