/*
 * Shows a message box with a symbol, an optional heading and check box, and the buttons the style
 * bits ask for. qvMessageBox prepares the text and owner, builds the dialog, centres it and runs
 * it; AskWithMessageBox translates default flags and a list of labels into that call. The
 * constructor does the whole layout, and button presses and answer keys then meet in Finish, which
 * saves the check box before ending the dialog. Answers are style values such as wxYES, not button
 * identifiers. The beep, the rendered symbols and the heading font are shared between boxes.
 */
#include "ui/qvMessageBox.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include <algorithm>

#include "svg/document/DocumentServices.h"
#include "ui/DialogFrame.h"
#include "ui/DialogPlacement.h"
#include "ui/InterfaceArtwork.h"
#include "ui/InterfaceFonts.h"
#include "ui/InterfaceState.h"
#include "ui/LongPathPrefixes.h"
#include "ui/StockButtonLabels.h"
#include "ui/SvgBitmaps.h"

namespace sw {

namespace {

// Returned by reference so that SetMessageBeep can replace the function; being local, the slot is
// constructed on first use. An empty one means the system bell.
std::function<void()>& MessageBeepSlot()
{
    static std::function<void()> beep;
    return beep;
}

void PlayMessageBeep()
{
    if (MessageBeepSlot())
        MessageBeepSlot()();
    else
        wxBell();
}

const wxString& MessageSymbolSvg(MessageSymbol symbol)
{
    switch (symbol) {
    case MessageSymbol::Warning:
        return SvgMessageWarning;
    case MessageSymbol::Error:
        return SvgMessageError;
    case MessageSymbol::Question:
        return SvgMessageQuestion;
    case MessageSymbol::Success:
        return SvgMessageSuccess;
    default:
        return SvgMessageInformation;
    }
}

const wxBitmapBundle& MessageSymbolBundle(MessageSymbol symbol)
{
    // Rendered the first time a box needs each one, then kept.
    static wxBitmapBundle bundles[5];
    static bool made[5] = {};
    // The symbol's value indexes both arrays, so it must lie in 0 to 4; a further symbol needs
    // longer arrays.
    const int index = static_cast<int>(symbol);
    if (!made[index]) {
        bundles[index] = MakeSvgBitmapBundle(MessageSymbolSvg(symbol), 50, 50);
        made[index] = true;
    }
    return bundles[index];
}

// Built on first use, since wxNORMAL_FONT is available only once the toolkit has started. The
// pixel height keeps the scale found at that first call.
const wxFont& MessageHeadingFont()
{
    static wxFont font;
    if (!font.IsOk()) {
        font = *wxNORMAL_FONT;
        ApplyInterfaceFaceName(font);
        font.SetPixelSize(wxSize(0, ScaleForDpi(16)));
        font.SetWeight(wxFONTWEIGHT_NORMAL);
    }
    return font;
}

// Style values the box can end with, by button identifier.
int ResultOfButton(int id)
{
    switch (id) {
    case wxID_YES:
        return wxYES;
    case wxID_NO:
        return wxNO;
    case wxID_CANCEL:
        return wxCANCEL;
    default:
        return wxOK;  // OK and Close
    }
}

}  // namespace

// The first match wins in the order warning, error, question, success, so a style with both the
// warning and the question icon gives Warning. With none of them the result is Information.
MessageSymbol MessageSymbolForStyle(long style)
{
    if (style & wxICON_WARNING)
        return MessageSymbol::Warning;
    if (style & wxICON_ERROR)
        return MessageSymbol::Error;
    if (style & wxICON_QUESTION)
        return MessageSymbol::Question;
    if (style & qvMB_ICON_SUCCESS)
        return MessageSymbol::Success;
    return MessageSymbol::Information;
}

// Hands back the function it replaces, so a caller can put it back later; passing an empty one
// restores the system bell.
std::function<void()> SetMessageBeep(std::function<void()> beep)
{
    std::function<void()> previous = std::move(MessageBeepSlot());
    MessageBeepSlot() = std::move(beep);
    return previous;
}

}  // namespace sw

qvMessageBoxDialog::qvMessageBoxDialog(wxWindow* parent, const wxString& message, long style, const wxString& heading,
                                       const wxString& title, const wxString& yesLabel, const wxString& noLabel,
                                       const wxString& cancelLabel, const wxString& checkLabel, int defaultButton)
    : m_message(message), m_heading(heading), m_style(style)
{
    using sw::ScaleForDpi;
    // An empty title falls back on the application's display name.
    Create(parent, wxID_ANY, title.empty() ? swsvg::CurrentDocumentServices().ApplicationDisplayName() : title,
           wxDefaultPosition, wxDefaultSize, sw::kStandardDialogStyle);
    m_symbol = sw::MessageSymbolForStyle(style);
    const bool dark = sw::EffectiveAppearance() == sw::kAppearanceDark;
    const bool hasHeading = !heading.empty();
    const bool hasCheck = (style & qvMB_DONT_SHOW_AGAIN) != 0;

    auto* left = new wxBoxSizer(wxVERTICAL);
    if (hasHeading)
        left->AddSpacer(ScaleForDpi(5));
    left->AddSpacer(ScaleForDpi(15));
    auto* symbol = new wxStaticBitmap(this, wxID_ANY, sw::MessageSymbolBundle(m_symbol), wxDefaultPosition,
                                      wxSize(ScaleForDpi(50), ScaleForDpi(50)));
    left->Add(symbol, 0, wxLEFT | wxRIGHT, ScaleForDpi(20));

    auto* right = new wxBoxSizer(wxVERTICAL);
    right->SetMinSize(ScaleForDpi(360), ScaleForDpi(100));
    if (hasHeading) {
        right->AddSpacer(ScaleForDpi(15));
        auto* headingText = new wxStaticText(this, wxID_ANY, heading);
        headingText->SetFont(sw::MessageHeadingFont());
        headingText->SetForegroundColour(dark ? wxColour(255, 255, 255) : wxColour(0, 0, 0));
        // Asked after SetFont, because the font decides the height; a taller heading may grow past
        // the minimum of 30.
        const wxSize best = headingText->GetBestSize();
        headingText->SetMinSize(wxSize(-1, std::max(ScaleForDpi(30), best.GetHeight())));
        right->Add(headingText, 0, wxRIGHT, ScaleForDpi(20));
        right->AddSpacer(1);
    } else {
        right->AddSpacer(ScaleForDpi(12));
        // Centres a short message beside the symbol.
        wxClientDC dc(this);
        dc.SetFont(GetFont());
        wxCoord width = 0, height = 0;
        dc.GetMultiLineTextExtent(message, &width, &height);
        if (hasCheck)
            height += ScaleForDpi(30);
        // Halves the space left of 54. Unscaled, a message 16 high gets (54 - 16) / 2 = 19 above
        // it; with the check box it counts as 46, which leaves 4 and is raised to 5. A message
        // taller than 54 also gets 5.
        right->AddSpacer(std::max(ScaleForDpi(5), (ScaleForDpi(54) - height) / 2));
    }
    auto* messageText = new wxStaticText(this, wxID_ANY, message);
    messageText->SetForegroundColour(dark ? wxColour(210, 210, 210) : wxColour(20, 20, 20));
    right->Add(messageText, 0, wxRIGHT, ScaleForDpi(20));
    right->AddSpacer(ScaleForDpi(12));
    if (hasCheck) {
        m_checkBox =
            new wxCheckBox(this, kCheckBoxId, checkLabel.empty() ? _("&Don't show this message again") : checkLabel);
        right->Add(m_checkBox, 0, wxRIGHT, ScaleForDpi(20));
        right->AddSpacer(ScaleForDpi(10));
    } else {
        right->AddSpacer(ScaleForDpi(5));
    }

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->AddStretchSpacer();
    wxButton* focused = nullptr;
    // Binding on the button itself handles the click before the dialog's own handler sees it,
    // which would end the box with a button identifier instead of a style value.
    auto addButton = [&](int id, const wxString& label) {
        auto* button = new wxButton(this, id, sw::PadButtonLabel(label));
        button->Bind(wxEVT_BUTTON, &qvMessageBoxDialog::OnButton, this);
        row->Add(button, 0, wxALL, ScaleForDpi(10));
        return button;
    };
    // These tests are independent, and their order fixes both the buttons' order in the row and
    // which escape button stands: with Yes and No it is No, while adding Cancel moves it to
    // Cancel, set later. The same goes for the focus and the affirmative button.
    if (style & wxOK) {
        focused = addButton(wxID_OK, sw::StockButtonLabel(wxID_OK));
        SetAffirmativeId(wxID_OK);
        SetEscapeId(wxID_OK);
    }
    if (style & wxYES) {
        focused = addButton(wxID_YES, yesLabel.empty() ? sw::StockButtonLabel(wxID_YES) : yesLabel);
        SetAffirmativeId(wxID_YES);
    }
    if (style & wxNO) {
        addButton(wxID_NO, noLabel.empty() ? sw::StockButtonLabel(wxID_NO) : noLabel);
        SetEscapeId(wxID_NO);
    }
    if (style & wxCANCEL) {
        addButton(wxID_CANCEL, cancelLabel.empty() ? sw::StockButtonLabel(wxID_CANCEL) : cancelLabel);
        SetEscapeId(wxID_CANCEL);
    }
    if (style & wxCLOSE) {
        focused = addButton(wxID_CLOSE, sw::StockButtonLabel(wxID_CLOSE));
        SetAffirmativeId(wxID_CLOSE);
        SetEscapeId(wxID_CLOSE);
    }
    right->Add(row, 0, wxEXPAND | wxALL, ScaleForDpi(8));

    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(left, 0, wxEXPAND | wxALL, 1);
    top->Add(right, 1, wxEXPAND | wxALL, 1);
    // Fits the dialog to its content, so every control has to be in the sizers by now.
    SetSizerAndFit(top);

    if (focused)
        focused->SetFocus();
    if (defaultButton != wxID_NONE) {
        // The identifier may name a button this style did not create; the lookup then gives null
        // and the choices made above stand.
        if (auto* chosen = dynamic_cast<wxButton*>(FindWindow(defaultButton))) {
            SetAffirmativeId(defaultButton);
            chosen->SetDefault();
            chosen->SetFocus();
        }
    }
    m_okOnly = IsOkOnly(defaultButton);
    if (m_okOnly) {
        if (auto* ok = dynamic_cast<wxButton*>(FindWindow(wxID_OK)))
            ok->SetDefault();
        Bind(wxEVT_INIT_DIALOG, &qvMessageBoxDialog::OnInitDialog, this);
    }
    // The hook sees a key before the focused control does, so the answer letters work wherever the
    // focus is.
    Bind(wxEVT_CHAR_HOOK, &qvMessageBoxDialog::OnCharHook, this);
    if (style & qvMB_BUTTON_ANSWERS_ONLY)
        Bind(wxEVT_CLOSE_WINDOW, &qvMessageBoxDialog::OnClose, this);

    // Sounds during construction, so before the box is shown; styles without either icon are
    // silent.
    if (style & (wxICON_WARNING | wxICON_ERROR))
        sw::PlayMessageBeep();
}

qvMessageBoxDialog::~qvMessageBoxDialog() = default;

// Icon and other flags are masked out before comparing: wxOK | wxICON_ERROR passes, wxOK |
// wxCANCEL does not. Asking for a default other than OK also fails.
bool qvMessageBoxDialog::IsOkOnly(int defaultButton) const
{
    const long buttons = m_style & (wxYES | wxOK | wxNO | wxCANCEL | wxAPPLY | wxCLOSE);
    return buttons == wxOK && (defaultButton == wxID_NONE || defaultButton == wxID_OK);
}

void qvMessageBoxDialog::Finish(int result)
{
    // Saved before the dialog ends, because qvMessageBox reads the result after ShowModal has
    // returned.
    if (m_checkBox)
        m_checkResult = m_checkBox->GetValue();
    // EndModal is valid only inside ShowModal. A box shown without it is hidden, not destroyed,
    // and its answer stays as the return code.
    if (IsModal())
        EndModal(result);
    else {
        SetReturnCode(result);
        Hide();
    }
}

void qvMessageBoxDialog::OnButton(wxCommandEvent& event) { Finish(sw::ResultOfButton(event.GetId())); }

void qvMessageBoxDialog::OnCharHook(wxKeyEvent& event)
{
    // Letters answer without modifiers being looked at.
    const int key = event.GetKeyCode();
    // Key codes for letters are upper case with or without Shift. A letter whose button is absent
    // falls through to Skip and is handled as usual.
    if (key == 'Y' && FindWindow(wxID_YES)) {
        Finish(wxYES);
        return;
    }
    if (key == 'N' && FindWindow(wxID_NO)) {
        Finish(wxNO);
        return;
    }
    // Gives wxCANCEL even when there is no Cancel button, so the caller can tell a dismissed box
    // from a pressed No.
    if (key == WXK_ESCAPE && (m_style & qvMB_BUTTON_ANSWERS_ONLY)) {
        Finish(wxCANCEL);
        return;
    }
    event.Skip();
}

void qvMessageBoxDialog::OnClose(wxCloseEvent&)
{
    // Without this the toolkit presses the escape button (No) for a window
    // closed unanswered.
    Finish(wxCANCEL);
}

void qvMessageBoxDialog::OnInitDialog(wxInitDialogEvent& event)
{
    // The toolkit may move the default and the focus while the window is
    // first shown; put them back on OK once it is up.
    wxWeakRef<qvMessageBoxDialog> self(this);
    // Runs from the event loop later, when the box may already be answered or gone. The weak
    // reference turns null once the dialog is destroyed, which a plain captured pointer would not.
    CallAfter([self] {
        if (!self || self->IsBeingDeleted() || !self->IsShown())
            return;
        auto* ok = dynamic_cast<wxButton*>(self->FindWindow(wxID_OK));
        if (ok && ok->IsShown() && ok->IsEnabled()) {
            ok->SetDefault();
            ok->SetFocus();
        }
    });
    // Lets the toolkit's own initialisation of the dialog go on.
    event.Skip();
}

int qvMessageBox(const wxString& message, long style, const wxString& heading, const wxString& title, wxWindow* parent,
                 bool* dontShowAgain, const wxString& yesLabel, const wxString& noLabel, const wxString& cancelLabel,
                 const wxString& checkLabel, int defaultButton)
{
    // Works on a copy for display; the caller's message keeps its prefixes.
    const wxString shown = sw::StripLongPathPrefixes(message);
    if (!parent)
        parent = sw::DialogOwnerWindow();
    qvMessageBoxDialog dialog(parent, shown, style, heading, title, yesLabel, noLabel, cancelLabel, checkLabel,
                              defaultButton);
    // Needs the final size, which the constructor has fitted, and comes before the box is shown.
    sw::CentreDialogOnParentDisplay(&dialog);
    const int result = dialog.ShowModal();
    // Written whatever the answer was, Cancel included.
    if (dontShowAgain)
        *dontShowAgain = dialog.GetCheckBoxResult();
    return result;
}

namespace sw {

// Labels are taken in the order Yes, No, Cancel. A missing one becomes empty, which selects the
// stock label, so a list of one renames only Yes. The caption is passed as the heading; the window
// title stays the application's name.
int AskWithMessageBox(const wxString& message, long style, const wxString& caption, const std::vector<wxString>& labels)
{
    auto label = [&labels](size_t index) { return index < labels.size() ? labels[index] : wxString(); };
    // A default flag counts only when its button is in the style too. If both flags apply, Cancel
    // replaces No; if neither does, wxID_NONE leaves the dialog's own choice.
    int defaultButton = (style & wxNO_DEFAULT) && (style & wxNO) ? wxID_NO : wxID_NONE;
    if ((style & wxCANCEL_DEFAULT) && (style & wxCANCEL))
        defaultButton = wxID_CANCEL;
    return qvMessageBox(message, style, caption, wxString(), nullptr, nullptr, label(0), label(1), label(2), wxString(),
                        defaultButton);
}

}  // namespace sw
