/*
 * Each key press changes the shared drawing options, syncs the matching style property and returns
 * a translated status text.
 */
#include "editor/controllers/LineStyleKeys.h"

#include <string>

#include <wx/translation.h>

#include "styles/library/DrawingDefaults.h"
#include "svg/writer/ValueText.h"

namespace sw {

wxString CycleLineCap()
{
    swstyles::DrawingOptions& options = swstyles::CurrentDrawingOptions();
    // Wraps around through the three kinds: 0 to 1, 1 to 2, then (2 + 1) % 3 = 0.
    options.lineCap = (options.lineCap + 1) % 3;
    swstyles::SyncDrawingDefaultsStyle(std::string("stroke-linecap"));
    return _("Line cap:") + wxS(" ") + swsvg::LineCapName(options.lineCap);
}

wxString CycleLineJoin()
{
    swstyles::DrawingOptions& options = swstyles::CurrentDrawingOptions();
    options.lineJoin = (options.lineJoin + 1) % 3;
    swstyles::SyncDrawingDefaultsStyle(std::string("stroke-linejoin"));
    return _("Line join:") + wxS(" ") + swsvg::LineJoinName(options.lineJoin);
}

}  // namespace sw
