/*
 * Builds each of the installer's modal windows as a local object, runs it with ShowModal and turns
 * the id that ended the modal loop into the caller's answer. The dialogs lay out a column of
 * labels and a button row, fit the window to them, then set the default button and the Escape id
 * before they run. Around each modal run a trace line tells when the window is up, and for all but
 * the help a second one tells when it has closed. Colours and fonts come from the current theme,
 * so that has to be chosen before a window is built.
 */
#include "installer/ui/InstallerDialogs.h"

#include <cstdlib>
#include <fstream>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/html/htmlwin.h>
#include <wx/html/htmprint.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "installer/ui/DocumentView.h"
#include "installer/ui/InstallerCatalogue.h"
#include "installer/ui/InstallerResources.h"
#include "installer/ui/InstallerTheme.h"
#include "ui/WrappedLabel.h"
#include "ui/ShownNote.h"

namespace swinstall {

namespace {

// Gives the "#RRGGBB" form that HTML attributes take; white becomes "#FFFFFF".
wxString HtmlColour(const wxColour& colour) {
    return colour.GetAsString(wxC2S_HTML_SYNTAX);
}

// The label belongs to `parent`, which deletes it, so the returned pointer is good only while the
// dialog lives. A `wrap` of 0 or less leaves the text on the lines it came with.
wxStaticText* AddDialogText(wxWindow* parent, wxSizer* sizer, const wxString& text, InstallerFontRole role,
                            int wrap) {
    auto* label = new wxStaticText(parent, wxID_ANY, text);
    // The font is set before the wrapping, since the width of the text, and so where its lines
    // break, depends on it.
    label->SetFont(InstallerFont(role, parent));
    label->SetForegroundColour(Colours().text);
    if (wrap > 0) sw::WrapLabel(*label, wrap);
    sizer->Add(label, 0, wxBOTTOM | wxEXPAND, 8);
    return label;
}

}  // namespace

namespace {

// Told once the dialog runs (its modal loop handles the call), so a test
// that reads it finds the window on the screen.
void TraceWhenShown(const std::string& line) {
    // The line is captured by value: the call runs later from the event loop, when the caller's
    // string may be gone. Without an application object nothing is written.
    if (wxTheApp) wxTheApp->CallAfter([line] { TraceLine(line); });
}

}  // namespace

// A variable set to the empty string counts as unset. The file is opened and closed on every call,
// so a line is handed over by the time the call returns, and a file that cannot be opened drops
// the line without a message.
void TraceLine(const std::string& line) {
    const char* path = std::getenv("SW_INSTALLER_TRACE");
    if (!path || !*path) return;
    std::string escaped;
    // Keeps one call to one line of the file: a message of two paragraphs "a", blank line, "b" is
    // written as a\n\nb on a single line.
    for (const char c : line) {
        if (c == '\n') {
            escaped += "\\n";
        } else {
            escaped += c;
        }
    }
    std::ofstream out(path, std::ios::app);
    out << escaped << "\n";
}

wxString ThemedDocument(const std::string& resourceName) {
    // The view points into the program's own data and carries its length, which is why the
    // conversion below is given a size and does not look for a terminating zero.
    const std::string_view bytes = EmbeddedResource(resourceName);
    const InstallerColours& c = Colours();
    // The document's own colours give way to the set's, so a dark run shows
    // light text on the dark box whatever the document asks for.
    return "<html><body bgcolor=\"" + HtmlColour(c.documentBackground) + "\" text=\"" + HtmlColour(c.documentText) +
           "\" link=\"" + HtmlColour(c.link) + "\">" + wxString::FromUTF8(bytes.data(), bytes.size()) +
           "</body></html>";
}

// Returns the id ShowModal gives, such as wxID_YES or wxID_OK, not the wxYES or wxOK flags that
// wxMessageBox returns; callers must compare with the ids.
int InstallerMessage(wxWindow* owner, const wxString& text, const wxString& caption, long style) {
    wxMessageDialog box(owner, text, caption, style);
    // Left to itself the box takes its labels from the desktop's language,
    // not the one chosen in the wizard.
    if (style & wxYES_NO) {
        if (style & wxCANCEL) {
            box.SetYesNoCancelLabels(_("&Yes"), _("&No"), _("Cancel"));
        } else {
            box.SetYesNoLabels(_("&Yes"), _("&No"));
        }
    } else if (style & wxCANCEL) {
        box.SetOKCancelLabels(_("OK"), _("Cancel"));
    } else {
        box.SetOKLabel(_("OK"));
    }
    // Read back from the box after the labels were set, so the trace holds the words in the
    // wizard's language, with their "&". A Cancel button is not listed: the field is either Yes|No
    // or OK alone.
    const wxString buttons = (style & wxYES_NO) ? box.GetYesLabel() + "|" + box.GetNoLabel() : box.GetOKLabel();
    TraceWhenShown("message=\"" + text.ToStdString(wxConvUTF8) + "\" buttons=\"" + buttons.ToStdString(wxConvUTF8) +
                   "\"");
    const int answer = box.ShowModal();
    TraceLine("message-closed");
    return answer;
}

// The ids run against the usual reading: Resume carries wxID_OK and Exit Install carries
// wxID_CANCEL, so "cancel" here means leaving the installation. Both are standard ids that
// wxDialog ends its modal loop on by itself, so no handlers are bound.
bool AskExitInstallation(wxWindow* owner) {
    wxDialog dialog(owner, wxID_ANY, _(" Exit Installation"));
    dialog.SetBackgroundColour(Colours().background);
    auto* column = new wxBoxSizer(wxVERTICAL);
    const int wrap = dialog.FromDIP(440);
    AddDialogText(&dialog, column,
                  _("Installation is not complete. If you quit the Installation now, the application will not be "
                    "installed."),
                  InstallerFontRole::Text, wrap);
    AddDialogText(&dialog, column, _("You may run the Install program at a later time to complete the installation."),
                  InstallerFontRole::Text, wrap);
    AddDialogText(&dialog, column,
                  _("To continue installing the program, click Resume.  To quit the Install program, click Exit "
                    "Install."),
                  InstallerFontRole::Text, wrap);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* resume = new wxButton(&dialog, wxID_OK, _("Resume"));
    auto* exit = new wxButton(&dialog, wxID_CANCEL, _("Exit Install"));
    buttons->AddStretchSpacer();
    buttons->Add(resume, 0, wxRIGHT, 8);
    buttons->Add(exit);
    column->Add(buttons, 0, wxEXPAND | wxTOP, 8);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(column, 1, wxEXPAND | wxALL, dialog.FromDIP(16));
    // Fitting comes after every label is wrapped and every button added, because the window takes
    // its size and minimum size from the sizer as it is at this moment.
    dialog.SetSizerAndFit(outer);
    // Enter lands on Resume, so a key pressed without reading keeps the installation going.
    resume->SetDefault();
    resume->SetFocus();
    dialog.SetEscapeId(wxID_CANCEL);
    dialog.CentreOnParent();
    TraceWhenShown("exit-dialog");
    const bool leave = dialog.ShowModal() == wxID_CANCEL;
    TraceLine("exit-dialog-closed");
    return leave;
}

CopyAnswer AskCopyError(wxWindow* owner, const std::string& path, const InstallerNote& problem) {
    // These values serve both as button ids and as the results of EndModal, so they must stay
    // distinct from one another.
    enum { kRetry = 4, kAbort = 2, kIgnore = 5, kIgnoreAll = 6 };
    wxDialog dialog(owner, wxID_ANY, _("ERROR : File copy"));
    dialog.SetBackgroundColour(Colours().background);
    auto* column = new wxBoxSizer(wxVERTICAL);
    const int wrap = dialog.FromDIP(460);
    // Splits at the last slash: "/opt/app/lib.so" gives file "lib.so" and folder "/opt/app". A
    // path without a slash is all file name, and both it and a file directly under "/" show an
    // empty folder.
    const std::size_t slash = path.rfind('/');
    const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
    AddDialogText(&dialog, column, _("An error occurred while copying the file:"), InstallerFontRole::Text, wrap);
    AddDialogText(&dialog, column, wxString::FromUTF8(file), InstallerFontRole::Bold, wrap);
    AddDialogText(&dialog, column, _("To folder :"), InstallerFontRole::Text, wrap);
    AddDialogText(&dialog, column, wxString::FromUTF8(folder), InstallerFontRole::Bold, wrap);
    const wxString problemText = ShownNote(problem);
    AddDialogText(&dialog, column, problemText, InstallerFontRole::Small, wrap);
    AddDialogText(&dialog, column,
                  _("Please check that the file is not in use (application currently running) or that the folder is "
                    "not full or read-only."),
                  InstallerFontRole::Text, wrap);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* retry = new wxButton(&dialog, kRetry, _("Retry"));
    buttons->AddStretchSpacer();
    buttons->Add(retry, 0, wxRIGHT, 6);
    buttons->Add(new wxButton(&dialog, kIgnore, _("Ignore")), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(&dialog, kIgnoreAll, _("Ignore All")), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(&dialog, kAbort, _("Abort")));
    column->Add(buttons, 0, wxEXPAND | wxTOP, 8);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(column, 1, wxEXPAND | wxALL, dialog.FromDIP(16));
    dialog.SetSizerAndFit(outer);
    // The ids are not the standard ones, so each button needs a handler to end the dialog with its
    // own id. `id` is captured by value because the loop variable is gone when a button is
    // pressed; `dialog` can be held by reference because it outlives its modal loop.
    for (const int id : {kRetry, kAbort, kIgnore, kIgnoreAll}) {
        dialog.Bind(wxEVT_BUTTON, [&dialog, id](wxCommandEvent&) { dialog.EndModal(id); }, id);
    }
    // Escape acts as a click on the Abort button and so passes through the handler bound above.
    dialog.SetEscapeId(kAbort);
    retry->SetDefault();
    retry->SetFocus();
    dialog.CentreOnParent();
    TraceWhenShown("copy-error=\"" + path + "\" problem=\"" + problemText.ToStdString(wxConvUTF8) + "\"");
    const int answer = dialog.ShowModal();
    TraceLine("copy-error-closed");
    switch (answer) {
    case kRetry: return CopyAnswer::Retry;
    case kIgnore: return CopyAnswer::Ignore;
    case kIgnoreAll: return CopyAnswer::IgnoreAll;
    // Takes kAbort and also any result that is none of the four ids, so an unexpected end of the
    // dialog never reads as leave to go on copying.
    default: return CopyAnswer::Abort;
    }
}

void ShowCommandLineHelp(wxWindow* owner) {
    wxDialog dialog(owner, wxID_ANY, _("Quorvel Installation - Command-line Help"), wxDefaultPosition,
                    wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    dialog.SetBackgroundColour(Colours().background);
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* title = new wxStaticText(&dialog, 1013, _("Command-line Help"));
    title->SetFont(InstallerFont(InstallerFontRole::Title, &dialog));
    title->SetForegroundColour(Colours().title);
    column->Add(title, 0, wxBOTTOM, 8);
    // The document is the one item with a stretch factor in the column, so enlarging the window
    // gives the extra height to the text and not to the title or buttons.
    auto* document = new DocumentView(&dialog, 1011, wxDefaultPosition, dialog.FromDIP(wxSize(600, 360)));
    const wxString html = ThemedDocument("Help.html");
    document->SetPage(html);
    column->Add(document, 1, wxEXPAND | wxBOTTOM, 8);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* print = new wxButton(&dialog, wxID_PRINT, _("&Print"));
    auto* close = new wxButton(&dialog, wxID_CLOSE, _("Close"));
    buttons->AddStretchSpacer();
    buttons->Add(print, 0, wxRIGHT, 8);
    buttons->Add(close);
    column->Add(buttons, 0, wxEXPAND);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(column, 1, wxEXPAND | wxALL, dialog.FromDIP(14));
    dialog.SetSizerAndFit(outer);
    // The printing object and `html` are captured by reference in the Print handler. Both must
    // stay locals of this function, alive until ShowModal returns; printing leaves the dialog
    // open.
    wxHtmlEasyPrinting printing(_("Informations"), &dialog);
    print->Bind(wxEVT_BUTTON, [&printing, &html](wxCommandEvent&) { printing.PrintText(html); });
    close->Bind(wxEVT_BUTTON, [&dialog](wxCommandEvent&) { dialog.EndModal(wxID_CLOSE); });
    dialog.SetEscapeId(wxID_CLOSE);
    close->SetDefault();
    document->SetFocus();
    // Centred on the screen and not on a parent, since the help can be opened with a null owner
    // before any wizard exists.
    dialog.CentreOnScreen();
    TraceWhenShown("help=\"" + dialog.GetTitle().ToStdString(wxConvUTF8) + "\"");
    dialog.ShowModal();
}

}  // namespace swinstall
