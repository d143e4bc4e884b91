// Readings the checking dialogs share: lengths counted as the interface
// string of the desktop the files travel to counts them (UTF-16 units), and
// numbers typed into a field read the same under every locale.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>

#include <wx/string.h>

class wxDialog;
class wxKeyEvent;
class wxWindow;

namespace sw {

// UTF-16 code units of `text`: a character outside the basic plane counts 2.
std::size_t Utf16Length(const wxString& text);

// The whole of `text`, blanks around it dropped, read as one decimal number
// with a point; nothing else may follow. Empty when it is no number, or when
// it is outside the double range or not finite.
std::optional<double> ReadWholeDecimal(const wxString& text);

// `value` written with a point whatever the locale: `significant` digits in
// the shortest of fixed and exponent form (32 gives "32"), or exactly
// `decimals` digits after the point.
wxString FormatSignificant(double value, int significant);
wxString FormatFixed(double value, int decimals);

// The key handling of the dialogs that check their values on OK, before
// any control sees the key: Escape ends the dialog with Cancel at once;
// Return and keypad Enter run `accept`, except in `lineField` without Ctrl,
// where they make a new line of that field; other keys go on.
void HandleCheckingDialogKey(wxDialog& dialog, wxKeyEvent& event, const wxWindow* lineField,
                             const std::function<void()>& accept);
// Shows why a value is refused, in a box headed with the dialog's title;
// then `field`, when given, takes the focus with its whole text selected.
// The dialog stays open.
void RefuseDialogValue(wxDialog& dialog, const wxString& message, wxWindow* field);

}  // namespace sw
