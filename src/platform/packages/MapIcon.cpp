/*
 * Keeps one shared list of the enabled icons, which All() returns as a live reference. OnEnable
 * adds to it; OnDisable and the destructor take out.
 */
#include "platform/packages/MapIcon.h"

#include <algorithm>

#include "platform/core/Reflect.h"

GP_REGISTER(MapIcon)

namespace {
std::vector<MapIcon*>& Registry() {
    // Built on first use, so it does not depend on the start-up order of other statics.
    static std::vector<MapIcon*> icons;
    return icons;
}
void Forget(MapIcon* icon) {
    auto& icons = Registry();
    icons.erase(std::remove(icons.begin(), icons.end(), icon), icons.end());
}
}  // namespace

// Without this, an icon destroyed while still listed would leave a dangling pointer.
MapIcon::~MapIcon() { Forget(this); }

void MapIcon::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("sprite", sprite);
    f("color", color);
    f("size", size);
    f("rotateWithObject", rotateWithObject);
    f("clampToBorder", clampToBorder);
}

void MapIcon::VisitMethods(MethodTable<MapIcon>& m) {
    m("Hide", &MapIcon::Hide);
    m("Show", &MapIcon::Show);
}

void MapIcon::OnEnable() {
    auto& icons = Registry();
    if (std::find(icons.begin(), icons.end(), this) == icons.end()) icons.push_back(this);
}

void MapIcon::OnDisable() { Forget(this); }

const std::vector<MapIcon*>& MapIcon::All() { return Registry(); }
