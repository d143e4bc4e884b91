// Timing of an unchanged drawing-defaults sync for benchmark programs: with
// a live style and options that did not change, a sync costs only the
// fingerprint.
#pragma once

#include <chrono>

#include "styles/library/DrawingDefaults.h"

namespace swstyles {

// Mean microseconds of one unchanged sync over `runs` syncs (runs > 0).
inline double TimeUnchangedDrawingDefaultsSync(int runs)
{
    DrawingOptions options;
    options.fillColour = sw::kGradientMarker;
    options.dashArray = "4 2";
    DrawingDefaults defaults(options);
    defaults.InstallLiveStyle(defaults.BuildStyle());
    defaults.Store();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i)
        defaults.Sync();
    const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / runs;
}

}  // namespace swstyles
