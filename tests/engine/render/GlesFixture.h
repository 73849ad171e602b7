/*
 * Brings up a platform on a fresh temporary directory, an off-screen context and a render system
 * on the GLES backend, then lets a test compare the pixels it reads back. Open has to run before
 * Shot, because gles stays null until a backend exists. The render system owns that backend and
 * gles only borrows it, so the pointer is dead once teardown has run.
 */
#pragma once
// The render fixture on the GLES backend (EGL, off-screen) at a small screen, for
// pixel checks; tests skip themselves where the machine has no EGL or GLES 3.1.

#include "engine/platform/Platform.h"
#include "engine/render/gles/GlesBackend.h"
#include "engine/render/Lighting.h"
#include "engine/render/Renderer.h"
#include "tests/engine/render/RenderFixture.h"

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace tb::test {

class GlesTest : public UiTest {
protected:
    void Open(int width, int height) {
        // mkdtemp replaces the X's in place, so the pattern has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/tamblern-gles-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        PlatformConfig pc;
        pc.persistentDataPath = dir_;
        pc.screenWidth = width;
        pc.screenHeight = height;
        platform_.emplace(pc);
        std::string error;
        auto context = OpenEglOffscreen(error);
        if (!context) GTEST_SKIP() << "no EGL here: " << error;
        auto backend = GlesBackend::Create(std::move(context), error);
        if (!backend) GTEST_SKIP() << "no GLES 3.1 here: " << error;
        // Taken before the move below empties the unique_ptr.
        gles = backend.get();
        render = std::make_unique<RenderSystem>(std::move(backend));
        render->Attach(engine);
    }
    void TearDown() override {
        render.reset();
        // The lightmap list is static and would otherwise carry over into the next test.
        LightmapSettings::lightmaps.clear();
        platform_.reset();
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
        UiTest::TearDown();
    }
    PixelImage Shot() {
        PixelImage img;
        EXPECT_TRUE(gles->ReadPixels(img));
        return img;
    }
    // Within `tolerance` of the expected colour (0..255 per channel).
    static ::testing::AssertionResult Near(std::array<std::uint8_t, 4> got, std::array<int, 3> want, int tolerance = 8) {
        // Alpha is not compared: the wanted colour has three channels.
        for (int i = 0; i < 3; ++i)
            if (std::abs(int(got[std::size_t(i)]) - want[std::size_t(i)]) > tolerance)
                return ::testing::AssertionFailure() << "got (" << int(got[0]) << ", " << int(got[1]) << ", " << int(got[2])
                                                     << "), want (" << want[0] << ", " << want[1] << ", " << want[2] << ")";
        return ::testing::AssertionSuccess();
    }

    GlesBackend* gles = nullptr;
    std::unique_ptr<RenderSystem> render;

private:
    std::filesystem::path dir_;
    std::optional<Platform> platform_;
};

} // namespace tb::test
