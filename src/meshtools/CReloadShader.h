#pragma once
// Shaders resolved again by name. Materials name their shader and are drawn with the
// shader registered under that name, so a pass is needed only when shaders were
// registered or replaced after the materials were made (a bundle that ships its own).
// The pass runs when asked for, never on its own: for every object of the hierarchy,
// depth first, each material takes the registered shader of its shader's name.

#include "engine/core/Component.h"
#include "engine/routine/Routine.h"

namespace tb {

class CReloadShader : public Declared<CReloadShader> {
public:
    static constexpr const char* TypeName = "CReloadShader";
    static void Declare(TypeBuilder<CReloadShader>& t);
    // Starts the reload routine; it runs through at once. Returns the materials re-resolved.
    int ReloadShader();
};

class CUIReloadShader : public Declared<CUIReloadShader> {
public:
    static constexpr const char* TypeName = "CUIReloadShader";
    static void Declare(TypeBuilder<CUIReloadShader>& t);
    int ReloadShader();
};

}  // namespace tb
