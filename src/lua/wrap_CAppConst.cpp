// CAppConst for scripts: the application's constants, storage paths and service
// addresses, read-only. The DES key stays native: scripts encode and decode
// through CUtility and never hold the key itself.
#include "src/core/CAppConst.h"
#include "src/lua/Bind.h"

namespace tb {
namespace {

// An empty type that stands for the script class in Class<AppConstTag>. No getter below takes an
// object of it: they read CAppConst's static members.
struct AppConstTag {};

// The getters read CAppConst when they run, not when the binding is made, so values that change
// later, such as isRussian or REVIEW_STATE, are seen in their current state. No property is given
// a setter, which is what makes the class read-only for scripts. Several text constants are
// wrapped in std::string so that the getter returns an owned string.
void BindAppConst(lua::Binder& b) {
    using C = CAppConst;
    // In this chain a Doc call describes the entry just before it, and the first one describes the
    // class itself. Move a property together with its Doc, or the text ends up on its neighbour.
    b.Class<AppConstTag>("CAppConst")
        .Doc("The application's constants, storage paths and service addresses (read-only)")
        .StaticProperty<[] { return C::DEBUG_MODE; }>("DEBUG_MODE")
        .Doc("True in a debug build of the game")
        .StaticProperty<[] { return C::UPDATE_MODE; }>("UPDATE_MODE")
        .Doc("Hot-update mode number")
        .StaticProperty<[] { return C::REVIEW_MODE; }>("REVIEW_MODE")
        .Doc("True in a store-review build")
        .StaticProperty<[] { return C::ENCODE_LUA; }>("ENCODE_LUA")
        .Doc("True when the scripts ship encoded")
        .StaticProperty<[] { return std::string(C::APP_NAME); }>("APP_NAME")
        .Doc("The application's name")
        .StaticProperty<[] { return C::GAME_FRAME; }>("GAME_FRAME")
        .Doc("Target frames per second")
        .StaticProperty<[] { return std::string(C::RES_MUSIC_PREFIX); }>("RES_MUSIC_PREFIX")
        .Doc("Name prefix of music assets")
        .StaticProperty<[] { return std::string(C::RES_SOUND_PREFIX); }>("RES_SOUND_PREFIX")
        .Doc("Name prefix of sound assets")
        .StaticProperty<[] { return std::string(C::NATIVE_ACTIVITY); }>("NATIVE_ACTIVITY")
        .Doc("Java class of the phone's main activity")
        .StaticProperty<[] { return C::isRussian; }>("isRussian")
        .Doc("True for the Russian-market build (set by the start-up flow)")
        .StaticProperty<[] { return C::REVIEW_STATE; }>("REVIEW_STATE")
        .Doc("True while the store-review state is on (cleared when the dynamic parameters arrive)")
        .StaticProperty<[] { return C::UPDATE_URL; }>("UPDATE_URL")
        .Doc("Address of the hot-update control file (setting updateUrl; empty: offline)")
        .StaticProperty<[] { return C::GAME_SERVER_URL; }>("GAME_SERVER_URL")
        .Doc("Address of the game server (setting gameServerUrl)")
        .StaticProperty<&C::DYNAMIC_PARAM_URL>("DYNAMIC_PARAM_URL")
        .Doc("Address of the dynamic-parameter service (empty: offline)")
        .StaticProperty<&C::RealHotUpdateUrl>("RealHotUpdateUrl")
        .Doc("UPDATE_URL with a cache-busting time")
        .StaticProperty<&C::AssetBundleRootPath>("AssetBundleRootPath")
        .Doc("Folder of the packaged bundles")
        .StaticProperty<&C::HotUpdateAssetBundleRootPath>("HotUpdateAssetBundleRootPath")
        .Doc("Folder of the bundles in the data folder")
        .StaticProperty<&C::LuaFilePath>("LuaFilePath")
        .Doc("Folder the scripts are loaded from")
        .StaticProperty<&C::DataFileFolderPath>("DataFileFolderPath")
        .Doc("The writable data folder of the game")
        .StaticProperty<&C::AppContentPath>("AppContentPath")
        .Doc("The asset root in the data folder")
        .StaticProperty<[] { return C::s_PackagePath; }>("PackagePath")
        .Doc("Where the packaged files are read");
}

} // namespace

// Only stores the function pointer; BindAppConst itself runs later, once for each state that binds
// the registered list. Call this before such a state is made, because states that already exist do
// not pick it up. It sits outside the unnamed namespace so that other source files can call it.
void RegisterAppConstBinding() { lua::AddBinding("CAppConst", &BindAppConst); }

} // namespace tb
