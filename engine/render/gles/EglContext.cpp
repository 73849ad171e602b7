// An off-screen GLES 3.1 context through EGL: Mesa's surfaceless platform where it
// exists (software rasterizer on machines without a GPU), else the first EGL device,
// else the default display with a small pbuffer.
#include "engine/render/gles/GlesBackend.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>

namespace tb {

namespace {

// Finds name only as a whole word in a space-separated list. A plain strstr would also accept a
// longer name that merely starts with the wanted one. A null list, which eglQueryString returns on
// failure, counts as having no extensions.
bool HasExtension(const char* list, const char* name) {
    if (list == nullptr) return false;
    const std::size_t n = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += n)
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    return false;
}

// eglGetError reports on the latest EGL call of this thread and then resets, so this has to run
// straight after the call that failed.
std::string EglError(const char* what) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%04x", unsigned(eglGetError()));
    return std::string(what) + " failed (EGL error " + code + ")";
}

// Open picks a display, then a config, a context and, if needed, a surface, and stops at the first
// step that fails. Whatever was made by then stays in the members, and the destructor releases it,
// so the error paths carry no cleanup of their own.
class EglOffscreen final : public GlContext {
public:
    ~EglOffscreen() override {
        if (display_ == EGL_NO_DISPLAY) return;
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (surface_ != EGL_NO_SURFACE) eglDestroySurface(display_, surface_);
        if (context_ != EGL_NO_CONTEXT) eglDestroyContext(display_, context_);
        // No eglTerminate: the display is one per process, shared by every context on it
        // (another backend may still be drawing), and stays initialised until exit.
    }

    bool Open(std::string& error) {
        const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        // The extension test is needed besides the pointer, since eglGetProcAddress may return a
        // non-null address for a function the implementation does not support.
        if (getPlatformDisplay != nullptr && HasExtension(client, "EGL_MESA_platform_surfaceless")) {
            display_ = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
            kind_ = "EGL surfaceless";
        }
        if (display_ == EGL_NO_DISPLAY && getPlatformDisplay != nullptr && HasExtension(client, "EGL_EXT_platform_device")) {
            auto queryDevices = reinterpret_cast<PFNEGLQUERYDEVICESEXTPROC>(eglGetProcAddress("eglQueryDevicesEXT"));
            EGLDeviceEXT device{};
            EGLint count = 0;
            // Asks for one device at most, so the first one listed is used. With none found,
            // display_ stays empty and the default display is tried below.
            if (queryDevices != nullptr && queryDevices(1, &device, &count) && count > 0) {
                display_ = getPlatformDisplay(EGL_PLATFORM_DEVICE_EXT, device, nullptr);
                kind_ = "EGL device";
            }
        }
        if (display_ == EGL_NO_DISPLAY) {
            display_ = eglGetDisplay(EGL_DEFAULT_DISPLAY);
            kind_ = "EGL pbuffer";
        }
        if (display_ == EGL_NO_DISPLAY) {
            error = "no EGL display";
            return false;
        }
        EGLint major = 0, minor = 0;
        if (!eglInitialize(display_, &major, &minor)) {
            error = EglError("eglInitialize");
            // Makes the destructor return early, so it issues no calls on a display that was never
            // initialised.
            display_ = EGL_NO_DISPLAY;
            return false;
        }
        // The bound API is thread state that eglCreateContext reads, so this comes before the
        // context is made.
        if (!eglBindAPI(EGL_OPENGL_ES_API)) {
            error = EglError("eglBindAPI(OpenGL ES)");
            return false;
        }
        const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
                                        EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                        EGL_NONE};
        EGLConfig config = nullptr;
        EGLint configs = 0;
        eglChooseConfig(display_, configAttribs, &config, 1, &configs);
        const bool surfaceless = HasExtension(eglQueryString(display_, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context");
        // Finding no match is not an EGL error, just a count of 0. A pbuffer cannot be made
        // without a config, so this is fatal only where the context needs a surface.
        if (configs == 0 && !surfaceless) {
            error = "no EGL configuration for OpenGL ES 3";
            return false;
        }
        const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 1, EGL_NONE};
        context_ = eglCreateContext(display_, configs > 0 ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, contextAttribs);
        if (context_ == EGL_NO_CONTEXT) {
            error = EglError("creating an OpenGL ES 3.1 context");
            return false;
        }
        // Frames go to the backend's own target; the surface only exists where a context
        // cannot be current without one.
        if (!surfaceless) {
            const EGLint pbuffer[] = {EGL_WIDTH, 16, EGL_HEIGHT, 16, EGL_NONE};
            surface_ = eglCreatePbufferSurface(display_, config, pbuffer);
            if (surface_ == EGL_NO_SURFACE) {
                error = EglError("eglCreatePbufferSurface");
                return false;
            }
        }
        if (!MakeCurrent()) {
            error = EglError("eglMakeCurrent");
            return false;
        }
        return true;
    }

    // Where no pbuffer was made, surface_ is still EGL_NO_SURFACE, and the context is made current
    // without any surface.
    bool MakeCurrent() override { return eglMakeCurrent(display_, surface_, surface_, context_) == EGL_TRUE; }
    [[nodiscard]] std::string description() const override { return kind_; }

private:
    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLContext context_ = EGL_NO_CONTEXT;
    EGLSurface surface_ = EGL_NO_SURFACE;
    std::string kind_;
};

} // namespace

// On failure error holds the reason, and the half-opened object is destroyed on return, which
// frees what Open had created.
std::unique_ptr<GlContext> OpenEglOffscreen(std::string& error) {
    auto context = std::make_unique<EglOffscreen>();
    if (!context->Open(error)) return nullptr;
    return context;
}

} // namespace tb
