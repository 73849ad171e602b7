#pragma once
// A designer's note on a node; no behaviour.
#include "engine/core/Component.h"

#include <string>

namespace tb {

class CPlanInfo : public Declared<CPlanInfo> {
public:
    static constexpr const char* TypeName = "CPlanInfo";
    static void Declare(TypeBuilder<CPlanInfo>& t) {
        t.Field("Description", &CPlanInfo::Description).Doc("The note's text");
    }
    std::string Description;
};

} // namespace tb
