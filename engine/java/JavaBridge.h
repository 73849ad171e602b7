#pragma once
// The engine's bridge to the phone's Java side: resolve a class by name, call one of its static
// methods with one text or none (optionally returning text), and deliver Java's text messages
// to a named node's method. A JNI backend serves Android builds; DesktopJavaBridge stands in here.
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace tb {

// A missing class or method, or an exception thrown on the Java side.
class JavaError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An opaque, counted reference to a resolved Java class; 0 is none.
using JavaClassHandle = std::uint64_t;

class JavaBridge {
public:
    virtual ~JavaBridge() = default;

    [[nodiscard]] virtual JavaClassHandle ResolveClass(const std::string& className) = 0;
    virtual void ReleaseClass(JavaClassHandle handle) = 0;
    // An empty optional calls the method without arguments; "" passes one empty text.
    virtual void CallStatic(JavaClassHandle handle, const std::string& method, const std::optional<std::string>& arg) = 0;
    [[nodiscard]] virtual std::string CallStaticString(JavaClassHandle handle, const std::string& method,
                                                       const std::optional<std::string>& arg) = 0;

    // The bridge in use; throws std::logic_error when none is installed.
    [[nodiscard]] static JavaBridge& Current();
    [[nodiscard]] static JavaBridge* TryCurrent() noexcept;
    // Installs (or with null removes) the bridge; the caller keeps ownership.
    static void Install(JavaBridge* bridge) noexcept;
};

// Delivers a text from the Java side to the active node of that name, calling its components'
// declared method (the engine's send-message mechanism). Returns false when no node or method
// received it; the message is then lost, as on the phone.
bool DeliverJavaMessage(const std::string& nodeName, const std::string& method, const std::string& text);

} // namespace tb
