#include "editor/controllers/documents/SaveMenuLabels.h"

#include <wx/intl.h>

#include "svg/document/DocumentServices.h"

namespace sw {

wxString MakeSaveMenuLabel(const std::optional<swsvg::InlineSvgContext>& inlineBinding)
{
    if (!inlineBinding)
        return _("&Save\tCtrl-S");
    wxString host = inlineBinding->hostDisplayName;
    host.Replace("&", "&&");
    return wxString::Format(_("&Update Inline SVG in %s"), host) + "\tCtrl-S";
}

wxString MakeSaveCommandHelp(const std::optional<swsvg::InlineSvgContext>& inlineBinding)
{
    if (!inlineBinding)
        return _("Save the current SVG file.");
    return wxString::Format(
        _("Save the inline SVG result for %s. VS Code controls whether it is applied to the source."),
        inlineBinding->hostDisplayName);
}

}  // namespace sw
