// The colours panel's screen eyedropper: its tool bar and the pick itself.
#include <algorithm>
#include <memory>
#include <string>

#include <wx/aui/auibar.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include "editor/panels/ColorsPanel.h"
#include "editor/panels/EyedropperToolBarArt.h"
#include "editor/panels/SidePanelHost.h"
#include "platform/ui/AccessibleToolBar.h"
#include "ui/InterfacePalette.h"
#include "ui/InterfaceState.h"
#include "ui/StockButtonLabels.h"
#include "ui/SvgBitmaps.h"

namespace sw {

// Both users of this icon recolour it by plain text replacement. BuildEyedropperCursorSvg also
// searches for the exact text stroke-width="2" and the closing svg tag, so an edit to the drawing
// has to keep those spellings.
const char* const kEyedropperIconSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
    "<path fill=\"none\" stroke=\"currentColor\" stroke-width=\"2\" stroke-linecap=\"round\" "
    "stroke-linejoin=\"round\" d=\"M14 5L19 10M15.5 6.5L19 3C20.7 1.3 22.7 3.3 21 5L17.5 8.5M15 6L5 16L5 19L3 21L5 "
    "21L7 19L9 19L19 9\"/></svg>";

namespace {

// The search resumes after the inserted text, so a replacement that contains the searched text is
// not matched again. BuildEyedropperCursorSvg relies on this when it swaps a closing svg tag for
// text that ends in one. The searched text must not be empty.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

ScreenColorSampleResult SampleScreen(wxWindow* owner, const wxCursor& cursor)
{
    // The sampler wipes its screen capture when it goes, at the end of
    // this scope.
    ScreenColorSampler sampler(owner, &cursor);
    return sampler.Run();
}

void InformWithMessageBox(wxWindow* parent, const wxString& message, const wxString& caption)
{
    MessageBoxInLanguage(message, caption, wxOK | wxICON_INFORMATION, parent);
}

// The static is built on first use and handed out by reference, so what SetEyedropperServices
// stores here is what the next PickScreenColor finds.
EyedropperServices& Services()
{
    static EyedropperServices services{SampleScreen, InformWithMessageBox};
    return services;
}

}  // namespace

// Draws the icon twice in one SVG: a white copy with stroke width 4 below a black one with width
// 2. The white shows 1 unit on each side of the black, which keeps the cursor visible on light and
// dark screens.
std::string BuildEyedropperCursorSvg(const std::string& icon)
{
    std::string outline = icon;
    ReplaceAll(outline, "currentColor", "#ffffff");
    ReplaceAll(outline, "stroke-width=\"2\"", "stroke-width=\"4\"");
    // The inner part starts after the opening svg tag but keeps the closing one. Putting it in
    // place of the outline's closing tag therefore leaves a single root element with one end.
    const std::size_t tagEnd = icon.find('>');
    std::string inner = tagEnd == std::string::npos ? std::string() : icon.substr(tagEnd + 1);
    ReplaceAll(inner, "currentColor", "#000000");
    ReplaceAll(outline, "</svg>", inner);
    return outline;
}

// An empty member leaves the service in use unchanged. The returned copy is taken before anything
// is replaced, so passing it back restores both services.
EyedropperServices SetEyedropperServices(EyedropperServices services)
{
    EyedropperServices previous = Services();
    if (services.sample)
        Services().sample = std::move(services.sample);
    if (services.inform)
        Services().inform = std::move(services.inform);
    return previous;
}

void ColorsPanel::BuildEyedropperBar()
{
    m_eyedropperBar = new wxAuiToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                       wxAUI_TB_HORIZONTAL | wxAUI_TB_PLAIN_BACKGROUND);
    m_eyedropperBar->SetBackgroundColour(ThemePanelBackgroundColour());
    m_eyedropperBar->SetArtProvider(new EyedropperToolBarArt);
    // The screen reader's answers are built from a reference to this object, so it has to exist
    // first.
    m_eyedropperAnswers = std::make_unique<EyedropperAccessible>(m_eyedropperBar);
    m_eyedropperScreenReader = std::make_unique<swplatform::AccessibleWindow>(
        *m_eyedropperBar, MakeEyedropperScreenReaderAnswers(*m_eyedropperAnswers, m_eyedropperBar));
    // The cast drops the fraction: a factor of 1.75 gives 1 pixel and 2.0 gives 2. The lower bound
    // keeps some space at factors below 1.
    const int space = std::max(1, static_cast<int>(DisplayScaleFactor()));
    m_eyedropperBar->SetMargins(0, space, 0, 0);
    m_eyedropperBar->SetToolBorderPadding(space);
    const wxString name = _("Screen eyedropper");
    const wxString help = _("Pick a screen color: left-click for Fill, right-click for Stroke, Escape to cancel");
    m_eyedropperBar->SetName(name);
    m_eyedropperBar->SetLabel(name);
    m_eyedropperBar->SetToolTip(help);
    m_eyedropperBar->SetHelpText(help);
    // A tool bar normally stays out of the Tab order; this one starts the
    // eyedropper from the keyboard.
    m_eyedropperBar->SetCanFocus(true);
    wxString icon = wxString::FromUTF8(kEyedropperIconSvg);
    const wxColour& text = ThemeTextColour();
    icon.Replace(wxS("currentColor"), wxString::Format("#%02X%02X%02X", text.Red(), text.Green(), text.Blue()));
    // The tool shares the bar's own window id, and the wxEVT_TOOL binding below filters on that
    // same id.
    m_eyedropperBar->AddTool(m_eyedropperBar->GetId(), wxString(), MakeSvgBitmapBundle(icon, 20, 20), help);
    m_eyedropperBar->Realize();
    const wxSize best = m_eyedropperBar->GetBestSize();
    m_eyedropperBar->SetMinSize(best);
    m_eyedropperBar->SetMaxSize(best);

    m_eyedropperBar->Bind(wxEVT_TOOL, [this](wxCommandEvent&) { PickScreenColor(); }, m_eyedropperBar->GetId());
    // Space and Return press the button, which the art marks while focused.
    swplatform::TakeToolBarKeys(*m_eyedropperBar);
}

void ColorsPanel::PickScreenColor()
{
    // Handlers run while the sampler waits, so the button can fire again during a pick; the flag
    // turns that second call away.
    if (m_eyedropperRunning)
        return;
    const std::string signature = BuildEditingTargetSignature(m_host);
    wxWeakRef<ColorsPanel> self(this);
    m_eyedropperRunning = true;
    ScreenColorSampleResult result;
    {
        const HiDpiCursor cursor(wxString::FromUTF8(BuildEyedropperCursorSvg(kEyedropperIconSvg)), 24, 3, 21);
        // The function is copied, so replacing the service while the loop runs cannot destroy the
        // one being executed.
        const auto sample = Services().sample;
        result = sample(this, cursor);
    }
    // The sampler's loop runs every handler of the program, one of which may
    // have closed the pane.
    if (!self)
        return;
    m_eyedropperRunning = false;
    const auto inform = Services().inform;
    if (result.status == ScreenColorSampleResult::Cancelled)
        return;
    if (result.status != ScreenColorSampleResult::Picked) {
        inform(this,
               wxString::Format(_("The screen color could not be captured (system error %u). No color was changed."),
                                static_cast<unsigned>(result.error)),
               _("Screen eyedropper"));
        return;
    }
    // The signature was taken before sampling. If it differs now, the colour would land on
    // something other than what the user had chosen when starting.
    if (BuildEditingTargetSignature(m_host) != signature) {
        inform(this, _("The editing target changed while sampling. No color was applied. Please try again."),
               _("Screen eyedropper"));
        return;
    }
    // The working values are read back from m_state, so they follow AdoptColour, and the fields
    // and pickers are refreshed after them.
    AdoptColour(ColorPanelRgb{result.red, result.green, result.blue});
    m_workingColour = m_state.current;
    m_workingHue = m_state.hue;
    UpdateValueFields();
    RefreshPickersAndSwatch();
    SendPaint(result.button == 1 ? 1 : 0, wxColour(result.red, result.green, result.blue, 255));
    SavePersistentState();
    m_eyedropperBar->SetFocus();
}

}  // namespace sw
