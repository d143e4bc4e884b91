/*
 * Reads and writes numbers with a decimal point, counts UTF-16 units, and gives dialogs a common
 * way to handle keys and refuse a value. The key handler turns Enter into a call of the caller's
 * `accept`, which can test the fields with the readers here and call RefuseDialogValue to return
 * the user to the field at fault.
 */
#include "editor/dialogs/DialogChecks.h"

#include <charconv>
#include <cmath>
#include <string>

#include <wx/dialog.h>
#include <wx/textctrl.h>

#include "common/text/NumberText.h"
#include "ui/ThemedEntries.h"
#include "ui/qvMessageBox.h"

namespace sw {

std::size_t Utf16Length(const wxString& text)
{
    std::size_t units = 0;
    // "a" followed by U+1F600 gives 1 + 2 = 3. Where wchar_t has 16 bits the loop meets the two
    // surrogates one by one and counts 1 for each, with the same sum.
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it)
        units += static_cast<wxUint32>(*it) > 0xFFFF ? 2 : 1;
    return units;
}

std::optional<double> ReadWholeDecimal(const wxString& text)
{
    const std::string bytes = text.utf8_string();
    // `number` is a view into `bytes`, which therefore has to live as long as it does.
    const std::string_view number = TrimClassicSpace(bytes);
    // A match shorter than the text means that something follows the number, as in "12px", and the
    // whole text is refused.
    if (number.empty() || MatchDecimal(number) != number.size())
        return std::nullopt;
    double value = 0;
    const NumberRead read = ReadDecimal(number, value);
    // Underflow is let through with the value ReadDecimal stored; other failures, infinities and
    // NaN give an empty result.
    if ((read != NumberRead::Ok && read != NumberRead::Underflow) || !std::isfinite(value))
        return std::nullopt;
    return value;
}

namespace {
wxString Chars(double value, std::chars_format format, int precision)
{
    // The largest double has 309 digits before the point in fixed form. With sign and point that
    // makes 311 characters, which leaves room for 89 decimals; a longer result gives an empty
    // string.
    char buffer[400];
    const std::to_chars_result written = std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
    return written.ec == std::errc() ? wxString::FromAscii(buffer, written.ptr - buffer) : wxString();
}
}  // namespace

void HandleCheckingDialogKey(wxDialog& dialog, wxKeyEvent& event, const wxWindow* lineField,
                             const std::function<void()>& accept)
{
    const int key = event.GetKeyCode();
    if (key == WXK_ESCAPE) {
        dialog.SetReturnCode(wxID_CANCEL);
        // EndModal may only be called while the dialog is shown modally, so a modeless one is
        // hidden, with its return code already set.
        if (dialog.IsModal())
            dialog.EndModal(wxID_CANCEL);
        else
            dialog.Hide();
        return;
    }
    if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) &&
        !(lineField && wxWindow::FindFocus() == lineField && !event.ControlDown())) {
        accept();
        return;
    }
    // Only keys not handled above go on to the focused control; Escape and an accepting Enter end
    // here.
    event.Skip();
}

void RefuseDialogValue(wxDialog& dialog, const wxString& message, wxWindow* field)
{
    qvMessageBox(message, wxOK | wxICON_INFORMATION, dialog.GetTitle(), wxString(), &dialog);
    // A null `field` fails all three casts, so the message is shown and the focus is not moved.
    if (auto* spin = dynamic_cast<wxQvSpinCtrlDouble*>(field)) {
        spin->SetFocusAndSelectAll();
    } else if (auto* text = dynamic_cast<wxQvTextCtrl*>(field)) {
        text->SetFocusAndSelectAll();
    } else if (auto* plain = dynamic_cast<wxTextCtrl*>(field)) {
        plain->SetFocus();
        plain->SelectAll();
    }
}

wxString FormatSignificant(double value, int significant)
{
    return Chars(value, std::chars_format::general, significant);
}

wxString FormatFixed(double value, int decimals) { return Chars(value, std::chars_format::fixed, decimals); }

}  // namespace sw
