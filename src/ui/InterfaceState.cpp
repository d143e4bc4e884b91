#include "ui/InterfaceState.h"

#include <cmath>

namespace sw {

namespace {
double g_displayScaleFactor = 1.0;
int g_effectiveAppearance = kAppearanceLight;
}  // namespace

double DisplayScaleFactor() { return g_displayScaleFactor; }

void SetDisplayScaleFactor(double factor) { g_displayScaleFactor = std::isfinite(factor) && factor > 0 ? factor : 1.0; }

int EffectiveAppearance() { return g_effectiveAppearance; }

void SetEffectiveAppearance(int appearance)
{
    g_effectiveAppearance = appearance == kAppearanceDark ? kAppearanceDark : kAppearanceLight;
}

}  // namespace sw
