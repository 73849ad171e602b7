# Every dependency is a Debian package installed by scripts/setup.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

pkg_check_modules(LUA REQUIRED IMPORTED_TARGET lua5.4)
find_package(CURL REQUIRED)
find_package(OpenSSL REQUIRED)
pkg_check_modules(NETTLE REQUIRED IMPORTED_TARGET nettle)
pkg_check_modules(HOGWEED REQUIRED IMPORTED_TARGET hogweed)
find_package(nlohmann_json 3 REQUIRED)
pkg_check_modules(GMP REQUIRED IMPORTED_TARGET gmpxx gmp)
find_package(TBB REQUIRED)
pkg_check_modules(UTF8PROC REQUIRED IMPORTED_TARGET libutf8proc)
find_package(Freetype REQUIRED)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
find_package(PNG REQUIRED)
pkg_check_modules(VORBIS REQUIRED IMPORTED_TARGET vorbisfile)
pkg_check_modules(FRIBIDI REQUIRED IMPORTED_TARGET fribidi)
find_package(Boost REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
find_path(HTTPLIB_INCLUDE_DIR httplib.h REQUIRED)
add_library(tamblern_httplib INTERFACE)
target_include_directories(tamblern_httplib INTERFACE ${HTTPLIB_INCLUDE_DIR})
# Debian builds cpp-httplib as a compiled library: the header alone does not link.
find_library(HTTPLIB_LIBRARY cpp-httplib REQUIRED)
target_link_libraries(tamblern_httplib INTERFACE ${HTTPLIB_LIBRARY} Threads::Threads)

# The font the tests and the demo use for text measuring (Latin and Arabic).
set(TAMBLERN_DEFAULT_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf" CACHE FILEPATH "Default font")

# Physics: Box2D for 2D contacts, Bullet's collision world for 3D triggers and rays.
find_package(box2d REQUIRED)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
# The immediate-mode interface for the debug console (Debian ships it as a static library).
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
# Drawing: GLES 3.1 on EGL (Mesa's software rasterizer where there is no GPU), SDL2 windows.
pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
pkg_check_modules(GLESV2 REQUIRED IMPORTED_TARGET glesv2)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
