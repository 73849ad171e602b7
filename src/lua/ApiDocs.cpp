#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>
#include <sstream>

#include "engine/core/ComponentType.h"
#include "src/lua/ApiRegistry.h"
#include "src/lua/Bind.h"

namespace tb::lua {

namespace {
std::atomic<bool> g_Recording{false};

std::mutex& RecordMutex() {
    static std::mutex m;
    return m;
}
std::map<std::string, ClassDoc, std::less<>>& Records() {
    static std::map<std::string, ClassDoc, std::less<>> records;
    return records;
}
} // namespace

void SetRecordingApi(bool on) noexcept { g_Recording = on; }
bool RecordingApi() noexcept { return g_Recording; }

ClassDoc& RecordClass(std::string_view name) {
    std::lock_guard lock(RecordMutex());
    auto it = Records().find(name);
    if (it == Records().end()) {
        it = Records().emplace(std::string(name), ClassDoc{}).first;
        it->second.name = std::string(name);
    }
    return it->second;
}

std::size_t RecordMember(ClassDoc& c, MemberKind kind, std::string_view name) {
    for (std::size_t i = 0; i < c.members.size(); ++i)
        if (c.members[i].kind == kind && c.members[i].name == name) return i;
    MemberDoc m;
    m.kind = kind;
    m.name = std::string(name);
    c.members.push_back(std::move(m));
    return c.members.size() - 1;
}

const std::map<std::string, ClassDoc, std::less<>>& RecordedApi() { return Records(); }

std::vector<std::string> SplitNames(std::string_view list) {
    std::vector<std::string> out;
    while (!list.empty()) {
        std::size_t comma = list.find(',');
        std::string_view part = list.substr(0, comma);
        while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
        while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
        out.emplace_back(part);
        list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
    }
    return out;
}

void SetParamNames(MemberDoc& m, std::string_view params) {
    m.overloadNames.clear();
    while (true) {
        const std::size_t bar = params.find('|');
        m.overloadNames.push_back(SplitNames(params.substr(0, bar)));
        if (bar == std::string_view::npos) break;
        params.remove_prefix(bar + 1);
    }
    m.paramNames = m.overloadNames.front();
    if (m.overloadNames.size() == 1) m.overloadNames.clear();
}

void Binder::NoteFunction(std::string_view path, std::vector<SignatureDoc> (*sigs)()) {
    if (!RecordingApi()) return;
    std::size_t dot = path.rfind('.');
    std::string_view owner = dot == std::string_view::npos ? std::string_view{} : path.substr(0, dot);
    std::string_view name = dot == std::string_view::npos ? path : path.substr(dot + 1);
    m_Doc = &RecordClass(owner);
    m_Last = RecordMember(*m_Doc, MemberKind::Function, name);
    m_Doc->members[m_Last].signatures = sigs;
}

Binder& Binder::Doc(std::string_view text, std::string_view params) {
    if (!m_Doc || m_Last >= m_Doc->members.size()) return *this;
    m_Doc->members[m_Last].description = std::string(text);
    if (!params.empty()) SetParamNames(m_Doc->members[m_Last], params);
    return *this;
}

Binder& Binder::Summary(std::string_view table, std::string_view text) {
    if (RecordingApi()) RecordClass(table).description = std::string(text);
    return *this;
}

namespace {

const char* FieldTypeName(const FieldInfo& f) {
    switch (f.kind) {
    case FieldKind::Bool: return "boolean";
    case FieldKind::Int: return "integer";
    case FieldKind::Float: return "number";
    case FieldKind::String: return "string";
    case FieldKind::Vector2: return "Vector2";
    case FieldKind::Vector3: return "Vector3";
    case FieldKind::Vector4: return "Vector4";
    case FieldKind::Quaternion: return "Quaternion";
    case FieldKind::Color: return "Color";
    case FieldKind::Object: return nullptr; // resolved by the caller
    case FieldKind::List: return "table";
    case FieldKind::None: break;
    }
    return "any";
}

std::string FieldType(const FieldInfo& f) {
    if (const char* n = FieldTypeName(f)) return n;
    if (f.referencesNode) return "Node?";
    const ComponentType* t = f.objectType();
    return (t ? t->name() : std::string("Component")) + "?";
}

// Every registered binding bound once with recording on, plus the component
// types' declared fields: the whole script surface.
std::vector<ClassDoc> Collect() {
    bool was = RecordingApi();
    SetRecordingApi(true);
    {
        State state; // runs every registered binding
    }
    SetRecordingApi(was);
    std::map<std::string, ClassDoc, std::less<>> all;
    {
        std::lock_guard lock(RecordMutex());
        all = Records();
    }
    for (const ComponentType* type : TypeRegistry::All()) {
        ClassDoc& c = all[type->name()];
        bool fresh = c.name.empty();
        c.name = type->name();
        c.isComponent = true;
        if (c.base.empty() && fresh) c.base = type->base() ? type->base()->name() : "Component";
        if (c.base == c.name) c.base = "Component";
        if (c.description.empty()) c.description = type->summary();
        for (const FieldInfo* f : type->fields()) {
            auto known = std::find_if(c.members.begin(), c.members.end(), [&](const MemberDoc& m) { return m.name == f->name; });
            if (known != c.members.end()) {
                if (known->description.empty()) known->description = f->description;
                continue;
            }
            MemberDoc m;
            m.kind = MemberKind::Property;
            m.name = f->name;
            m.description = f->description;
            m.writable = f->writable();
            // A declared field's type travels in `values`: see TypeOfMember.
            m.values.emplace_back(FieldType(*f), 0);
            c.members.push_back(std::move(m));
        }
    }
    // An inherited field reads as its base describes it.
    for (auto& [name, c] : all) {
        if (!c.isComponent) continue;
        for (MemberDoc& m : c.members) {
            if (m.kind != MemberKind::Property || !m.description.empty()) continue;
            for (auto base = all.find(c.base); base != all.end() && base->first != base->second.base && m.description.empty();
                 base = all.find(base->second.base))
                for (const MemberDoc& b : base->second.members)
                    if (b.kind == MemberKind::Property && b.name == m.name) m.description = b.description;
        }
    }
    std::vector<ClassDoc> out;
    for (auto& [name, c] : all) out.push_back(c);
    for (auto& c : out) {
        std::stable_sort(c.members.begin(), c.members.end(), [](const MemberDoc& a, const MemberDoc& b) {
            if (a.kind != b.kind) return a.kind < b.kind;
            return a.name < b.name;
        });
    }
    return out;
}

std::vector<SignatureDoc> SignaturesOfMember(const MemberDoc& m) { return m.signatures ? m.signatures() : std::vector<SignatureDoc>{}; }

// A property's type: its getter's result, or the declared field's kind.
std::string TypeOfMember(const MemberDoc& m) {
    if (m.kind == MemberKind::Property && !m.values.empty() && !m.signatures) return m.values.front().first;
    auto sigs = SignaturesOfMember(m);
    if (!sigs.empty() && !sigs.front().results.empty()) return sigs.front().results.front();
    return "any";
}

// The names of the overload with as many parameters as `s`, else the first list.
// Overloads of the same length take the lists of that length in turn.
std::string ParamName(const MemberDoc& m, const SignatureDoc& s, std::size_t i) {
    const std::vector<std::string>* names = &m.paramNames;
    if (!m.overloadNames.empty()) {
        std::size_t rank = 0; // earlier overloads of the same length
        for (const auto& o : SignaturesOfMember(m)) {
            if (o.params == s.params && o.results == s.results) break;
            if (o.params.size() == s.params.size()) ++rank;
        }
        std::size_t seen = 0;
        for (const auto& list : m.overloadNames)
            if (list.size() == s.params.size()) {
                names = &list;
                if (seen++ == rank) break;
            }
    }
    if (i < names->size() && !(*names)[i].empty()) return (*names)[i];
    return "p" + std::to_string(i + 1);
}

std::string Results(const SignatureDoc& s) {
    std::string out;
    for (std::size_t i = 0; i < s.results.size(); ++i) out += (i ? ", " : "") + s.results[i];
    return out;
}

std::string Call(const MemberDoc& m, const SignatureDoc& s) {
    std::string out = "(";
    for (std::size_t i = 0; i < s.params.size(); ++i) out += (i ? ", " : "") + ParamName(m, s, i) + ": " + s.params[i];
    out += ")";
    if (!s.results.empty()) out += " -> " + Results(s);
    return out;
}

std::string Describe(const MemberDoc& m) { return m.description.empty() ? std::string() : " — " + m.description; }

} // namespace

std::string GenerateApiMarkdown() {
    std::vector<ClassDoc> classes = Collect();
    std::ostringstream out;
    out << "# Script API\n\n"
           "Generated from the bindings by `scripts/gen-api` (`tamblern api --markdown docs/api.md`); do not edit.\n"
           "Methods are called with a colon (`obj:Method()`), statics with a dot (`Class.Static()`); `T?` may be nil;\n"
           "`T[]` is a Lua sequence. Several lines under one name are its overloads.\n\n";
    out << "## Classes\n\n";
    for (const auto& c : classes)
        if (!c.name.empty()) out << "[`" << c.name << "`](#" << [&] {
            std::string anchor;
            for (char ch : c.name)
                if (ch != '.') anchor += static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
            return anchor;
        }() << ") ";
    out << "\n\n";
    for (const auto& c : classes) {
        out << "## " << (c.name.empty() ? std::string("Globals") : c.name) << "\n\n";
        if (!c.description.empty()) out << c.description << "\n\n";
        std::vector<std::string> notes;
        if (c.isValue) notes.push_back("value type (copied in and out)");
        if (c.isComponent) notes.push_back("component");
        if (!c.base.empty()) notes.push_back("inherits `" + c.base + "`");
        if (!notes.empty()) {
            out << "*";
            for (std::size_t i = 0; i < notes.size(); ++i) out << (i ? "; " : "") << notes[i];
            out << "*\n\n";
        }
        const std::string prefix = c.name.empty() ? std::string() : c.name;
        for (const auto& m : c.members) {
            auto sigs = SignaturesOfMember(m);
            switch (m.kind) {
            case MemberKind::Constructor:
                for (std::size_t i = 0; i < sigs.size(); ++i)
                    out << "- `" << prefix << Call(m, sigs[i]) << "`" << (i ? "" : Describe(m)) << "\n";
                break;
            case MemberKind::Method:
                if (sigs.empty()) out << "- `obj:" << m.name << "(...)`" << Describe(m) << "\n";
                for (std::size_t i = 0; i < sigs.size(); ++i)
                    out << "- `obj:" << m.name << Call(m, sigs[i]) << "`" << (i ? "" : Describe(m)) << "\n";
                break;
            case MemberKind::Static:
            case MemberKind::Function: {
                std::string owner = prefix.empty() ? std::string() : prefix + ".";
                if (sigs.empty()) out << "- `" << owner << m.name << "(...)`" << Describe(m) << "\n";
                for (std::size_t i = 0; i < sigs.size(); ++i)
                    out << "- `" << owner << m.name << Call(m, sigs[i]) << "`" << (i ? "" : Describe(m)) << "\n";
                break;
            }
            case MemberKind::Property:
                out << "- `obj." << m.name << ": " << TypeOfMember(m) << "`" << (m.writable ? "" : " (read-only)")
                    << Describe(m) << "\n";
                break;
            case MemberKind::StaticProperty:
                out << "- `" << prefix << "." << m.name << ": " << TypeOfMember(m) << "`"
                    << (m.writable ? "" : " (read-only)") << Describe(m) << "\n";
                break;
            case MemberKind::Meta:
                for (std::size_t i = 0; i < sigs.size(); ++i)
                    out << "- `" << m.name << Call(m, sigs[i]) << "`" << (i ? "" : Describe(m)) << "\n";
                break;
            case MemberKind::Enum: {
                out << "- `" << prefix << "." << m.name << "` (enumeration):";
                for (std::size_t i = 0; i < m.values.size(); ++i)
                    out << (i ? "," : "") << " `" << m.values[i].first << " = " << m.values[i].second << "`";
                out << Describe(m) << "\n";
                break;
            }
            }
        }
        out << "\n";
    }
    return out.str();
}

namespace {

// LuaLS wants "string?" params as "name? string".
void EmitParams(std::ostringstream& out, const MemberDoc& m, const SignatureDoc& s) {
    for (std::size_t i = 0; i < s.params.size(); ++i) {
        std::string t = s.params[i];
        bool optional = t.ends_with('?');
        if (optional) t.pop_back();
        out << "---@param " << ParamName(m, s, i) << (optional ? "? " : " ") << t << "\n";
    }
    for (const auto& r : s.results) out << "---@return " << r << "\n";
}

std::string FunType(const MemberDoc& m, const SignatureDoc& s, const std::string& self) {
    std::string out = "fun(";
    bool first = true;
    if (!self.empty()) {
        out += "self: " + self;
        first = false;
    }
    for (std::size_t i = 0; i < s.params.size(); ++i) {
        std::string t = s.params[i];
        bool optional = t.ends_with('?');
        if (optional) t.pop_back();
        out += (first ? "" : ", ") + ParamName(m, s, i) + (optional ? "?: " : ": ") + t;
        first = false;
    }
    out += ")";
    if (!s.results.empty()) out += ": " + Results(s);
    return out;
}

std::string ArgList(const MemberDoc& m, const SignatureDoc* s) {
    if (!s) return "...";
    std::string out;
    for (std::size_t i = 0; i < s->params.size(); ++i) out += (i ? ", " : "") + ParamName(m, *s, i);
    return out;
}

void EmitClass(std::ostringstream& out, const ClassDoc& c) {
    const bool globals = c.name.empty();
    if (!globals) {
        if (!c.description.empty()) out << "--- " << c.description << "\n";
        out << "---@class " << c.name << (c.base.empty() ? "" : " : " + c.base) << "\n";
        for (const auto& m : c.members) {
            if (m.kind == MemberKind::Property || m.kind == MemberKind::StaticProperty)
                out << "---@field " << m.name << " " << TypeOfMember(m) << (m.writable ? "" : " (read-only)")
                    << (m.description.empty() ? "" : " " + m.description) << "\n";
        }
        for (const auto& m : c.members)
            if (m.kind == MemberKind::Constructor)
                for (const auto& s : SignaturesOfMember(m)) {
                    SignatureDoc ctor = s;
                    if (ctor.results.empty()) ctor.results.push_back(c.name);
                    out << "---@overload " << FunType(m, ctor, "") << "\n";
                }
        out << c.name << " = {}\n\n";
    }
    for (const auto& m : c.members) {
        if (m.kind == MemberKind::Enum) {
            out << "---@enum " << c.name << "." << m.name << "\n" << c.name << "." << m.name << " = {\n";
            for (const auto& [n, v] : m.values) out << "    " << n << " = " << v << ",\n";
            out << "}\n\n";
            continue;
        }
        if (m.kind != MemberKind::Method && m.kind != MemberKind::Static && m.kind != MemberKind::Function) continue;
        auto sigs = SignaturesOfMember(m);
        if (!m.description.empty()) out << "--- " << m.description << "\n";
        const SignatureDoc* first = sigs.empty() ? nullptr : &sigs.front();
        if (first) EmitParams(out, m, *first);
        else out << "---@param ... any\n";
        const bool method = m.kind == MemberKind::Method;
        for (std::size_t i = 1; i < sigs.size(); ++i) out << "---@overload " << FunType(m, sigs[i], method ? c.name : "") << "\n";
        std::string owner = globals ? std::string() : c.name + (method ? ":" : ".");
        out << "function " << owner << m.name << "(" << ArgList(m, first) << ") end\n\n";
    }
}

} // namespace

std::map<std::string, std::string> GenerateApiLuaLS() {
    std::vector<ClassDoc> classes = Collect();
    std::map<std::string, std::ostringstream> files;
    for (const auto& c : classes) {
        std::string top = c.name.empty() ? std::string("globals") : c.name.substr(0, c.name.find('.'));
        auto& out = files[top + ".lua"];
        if (out.tellp() == 0) out << "---@meta\n-- Generated from the bindings by scripts/gen-api; do not edit.\n\n";
        EmitClass(out, c);
    }
    std::map<std::string, std::string> result;
    for (auto& [name, out] : files) result[name] = out.str();
    return result;
}

} // namespace tb::lua
