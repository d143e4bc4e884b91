// The one message box of the interface: a symbol, an optional heading, the
// message, an optional "don't show again" check box and a right-aligned row
// of buttons. It returns the toolkit's style value of the button that ended
// it (wxOK 4 for OK or Close, wxYES 2, wxNO 8, wxCANCEL 16) and stores
// nothing itself: a caller offering the check box receives its state.
#pragma once

#include <functional>
#include <vector>

#include <wx/dialog.h>
#include <wx/string.h>

class wxCheckBox;
class wxKeyEvent;
class wxCloseEvent;
class wxCommandEvent;
class wxInitDialogEvent;

// Style bits beyond the toolkit's: the check box below the message, the
// success symbol, and a question that only a button answers: closing its
// window or pressing Escape ends it with wxCANCEL (so does a signal), never
// with the No a caller may act on.
constexpr long qvMB_DONT_SHOW_AGAIN = 0x100000;
constexpr long qvMB_ICON_SUCCESS = 0x200000;
constexpr long qvMB_BUTTON_ANSWERS_ONLY = 0x400000;

namespace sw {

enum class MessageSymbol { Warning, Error, Question, Success, Information };

// The first symbol bit present, in the order warning, error, question,
// success; information otherwise.
MessageSymbol MessageSymbolForStyle(long style);

// The simple beep of warning and error boxes; tests count it. Returns the
// previous one; an empty function restores the system beep.
std::function<void()> SetMessageBeep(std::function<void()> beep);

// The box as the document services and the editor host ask for it:
// `caption` is the heading, `labels` name Yes, No and Cancel in that order
// (empty or missing: the defaults), and the toolkit's No-default and
// Cancel-default bits, which the box itself ignores, make No or Cancel the
// default button.
int AskWithMessageBox(const wxString& message, long style, const wxString& caption,
                      const std::vector<wxString>& labels);

}  // namespace sw

class qvMessageBoxDialog : public wxDialog {
public:
    // Identifier of the check box.
    static constexpr int kCheckBoxId = 1000;

    // `message` is shown as given (qvMessageBox removes long-path prefixes
    // first); an empty title shows the product's display name; empty labels
    // give the translated defaults. `defaultButton` names the button to make
    // the default and focus, or wxID_NONE; one naming no button is ignored.
    qvMessageBoxDialog(wxWindow* parent, const wxString& message, long style, const wxString& heading,
                       const wxString& title, const wxString& yesLabel, const wxString& noLabel,
                       const wxString& cancelLabel, const wxString& checkLabel, int defaultButton);
    ~qvMessageBoxDialog() override;

    // The check box's state when a button or key ended the box; false until
    // then and without a check box.
    bool GetCheckBoxResult() const { return m_checkResult; }
    wxCheckBox* GetCheckBox() const { return m_checkBox; }
    sw::MessageSymbol GetSymbol() const { return m_symbol; }
    const wxString& GetMessageText() const { return m_message; }
    const wxString& GetHeadingText() const { return m_heading; }

private:
    void OnButton(wxCommandEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnInitDialog(wxInitDialogEvent& event);
    void Finish(int result);
    bool IsOkOnly(int defaultButton) const;

    wxString m_message;
    wxString m_heading;
    long m_style = 0;
    wxCheckBox* m_checkBox = nullptr;
    bool m_checkResult = false;
    sw::MessageSymbol m_symbol = sw::MessageSymbol::Information;
    bool m_okOnly = false;
};

// Shows the box modally over `parent` (none: the window holding the main
// canvas, if any) and returns 4, 2, 8 or 16. `dontShowAgain`, when given,
// receives the check box state (false without qvMB_DONT_SHOW_AGAIN).
int qvMessageBox(const wxString& message, long style = wxOK | wxICON_INFORMATION, const wxString& heading = wxString(),
                 const wxString& title = wxString(), wxWindow* parent = nullptr, bool* dontShowAgain = nullptr,
                 const wxString& yesLabel = wxString(), const wxString& noLabel = wxString(),
                 const wxString& cancelLabel = wxString(), const wxString& checkLabel = wxString(),
                 int defaultButton = wxID_NONE);
