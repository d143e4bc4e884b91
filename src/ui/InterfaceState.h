// The two process-wide values that interface pictures depend on: the
// display scale factor (set while the main window is built; 1.0 before) and
// the effective appearance settled at start-up (1 light, 2 dark).
#pragma once

namespace sw {

double DisplayScaleFactor();
void SetDisplayScaleFactor(double factor);

constexpr int kAppearanceLight = 1;
constexpr int kAppearanceDark = 2;
int EffectiveAppearance();
void SetEffectiveAppearance(int appearance);

}  // namespace sw
