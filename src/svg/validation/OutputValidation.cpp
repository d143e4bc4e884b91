#include "svg/validation/OutputValidation.h"

#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include "common/text/TextConversion.h"
#include "svg/validation/NumericChecks.h"

bool ValidateSvgOutput(const wxString& svgText, wxString* error)
{
    return ValidateSvgOutputUtf8(sw::ToUtf8(svgText), error);
}

bool ValidateSvgOutputUtf8(std::string_view svgText, wxString* error)
{
    if (error)
        error->clear();
    bool valid = false;
    wxXmlDocument document;
    if (!svgText.empty()) {
        wxLogNull quiet;
        wxMemoryInputStream stream(svgText.data(), svgText.size());
        if (document.Load(stream, "UTF-8") && document.GetRoot()) {
            const wxString name = document.GetRoot()->GetName();
            valid = name.AfterLast(':') == "svg";
        }
    }
    if (!valid) {
        if (error)
            *error = "SVG output is empty or is not a valid SVG document.";
        return false;
    }
    wxString message;
    if (!swsvg::CheckTreeNumbers(document.GetRoot(), &message, false)) {
        if (error)
            *error = message;
        return false;
    }
    return true;
}
