/*
 * Reads and replaces one channel's paint in the shared drawing options. A gradient paint is held
 * in two parts, the marker in the colour and the stops in the channel's gradient, and both
 * functions rely on that pairing.
 */
#include "commands/DrawingAutoGradient.h"

#include "common/paint/AutoGradient.h"
#include "common/paint/PaintColors.h"
#include "styles/library/DrawingDefaults.h"

namespace sw {

bool DrawingPaintForAutoGradient(int channel, Colour& out)
{
    const swstyles::DrawingOptions& options = swstyles::CurrentDrawingOptions();
    const Colour& colour = channel == kStrokeChannel ? options.strokeColour : options.fillColour;
    if (colour == kGradientMarker) {
        const GradientData& gradient = channel == kStrokeChannel ? options.strokeGradient : options.fillGradient;
        return !gradient.stops.empty() && ResolveGradientPaintColor(gradient.ToSvg(), out);
    }
    if (!colour.IsOk() || IsPaintMarker(colour))
        return false;
    out = colour;
    return true;
}

GradientData InstallDrawingAutoGradient(int channel, const Colour& base, int type, int angle, int force)
{
    // Built before the options change, because `base` is a reference and may be the very drawing
    // colour that the marker overwrites below.
    const GradientData gradient = BuildAutoGradient(base, type, angle, force);
    AddRecentGradient(gradient);
    swstyles::DrawingOptions& options = swstyles::CurrentDrawingOptions();
    (channel == kStrokeChannel ? options.strokeGradient : options.fillGradient) = gradient;
    (channel == kStrokeChannel ? options.strokeColour : options.fillColour) = kGradientMarker;
    return gradient;
}

}  // namespace sw
