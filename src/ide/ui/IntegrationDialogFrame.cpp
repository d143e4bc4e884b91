#include "ide/ui/IntegrationDialogFrame.h"

#include <algorithm>

#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/utils.h>

#include "platform/InstallationPaths.h"
#include "platform/ProcessSpawn.h"
#include "ui/InterfaceState.h"
#include "ui/SvgBitmaps.h"

namespace swide {

wxString GetIntegrationsFolder()
{
    const wxString program = wxString::FromUTF8(swplatform::RunningProgramPath());
    const int slash = program.Find('/', true);
    const wxString folder = slash == wxNOT_FOUND ? wxString() : program.Left(static_cast<size_t>(slash));
    return folder + wxS("/Integrations");
}

wxString FormatIdeDiagnostic(const Diagnostic& diagnostic)
{
    if (diagnostic.code.empty())
        return diagnostic.message;
    return wxString::FromUTF8(diagnostic.code) + wxS(": ") + diagnostic.message;
}

IntegrationColours IntegrationDialogColours()
{
    if (sw::EffectiveAppearance() == sw::kAppearanceDark)
        return {wxColour(32, 32, 32), wxColour(70, 70, 70), wxColour(230, 230, 234)};
    return {wxColour(240, 240, 240), wxColour(208, 208, 208), wxColour(60, 60, 60)};
}

void ApplyIntegrationDialogTheme(wxDialog* dialog)
{
    const wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    if (font.IsOk())
        dialog->SetFont(font);
}

IntegrationPage BuildIntegrationPage(wxDialog* dialog, const wxString& logoSvg)
{
    const IntegrationColours colours = IntegrationDialogColours();
    dialog->SetBackgroundColour(colours.background);
    dialog->SetForegroundColour(colours.text);
    auto* outer = new wxBoxSizer(wxHORIZONTAL);
    auto* logo = new wxStaticBitmap(dialog, wxID_ANY, sw::MakeSvgBitmapBundle(logoSvg, 56, 56));
    outer->Add(logo, 0, wxALL, dialog->FromDIP(20));
    IntegrationPage page;
    page.column = new wxBoxSizer(wxVERTICAL);
    page.body = new wxScrolledWindow(dialog, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                     wxVSCROLL | wxBORDER_NONE, wxS("ide.body"));
    page.body->SetBackgroundColour(colours.background);
    page.body->SetScrollRate(0, dialog->FromDIP(12));
    page.column->Add(page.body, 1, wxEXPAND);
    outer->Add(page.column, 1, wxEXPAND | wxTOP | wxRIGHT | wxBOTTOM, dialog->FromDIP(20));
    dialog->SetSizer(outer);
    dialog->SetEscapeId(wxID_CANCEL);
    return page;
}

void FitIntegrationDialogToArea(wxDialog* dialog, wxWindow* parent, const wxRect& area)
{
    const int width = std::min(dialog->FromDIP(700), std::max(area.width - dialog->FromDIP(28), 1));
    const int height = std::min(dialog->FromDIP(470), std::max(area.height - dialog->FromDIP(28), 1));
    dialog->SetMinSize(wxSize(std::min(dialog->FromDIP(540), width), std::min(dialog->FromDIP(360), height)));
    dialog->SetSize(width, height);
    if (parent)
        dialog->CentreOnParent(wxBOTH);
    else
        dialog->CentreOnScreen(wxBOTH);
    wxPoint at = dialog->GetPosition();
    // Centred on a parent that hangs off the area, the dialog still starts
    // inside it.
    at.x = std::clamp(at.x, area.x, std::max(area.x, area.x + area.width - width));
    at.y = std::clamp(at.y, area.y, std::max(area.y, area.y + area.height - height));
    dialog->Move(at);
}

void FitIntegrationDialogToDisplay(wxDialog* dialog, wxWindow* parent)
{
    int index = parent ? wxDisplay::GetFromWindow(parent) : wxDisplay::GetFromPoint(wxGetMousePosition());
    if (index == wxNOT_FOUND)
        index = 0;
    FitIntegrationDialogToArea(dialog, parent, wxDisplay(static_cast<unsigned>(index)).GetClientArea());
}

}  // namespace swide
