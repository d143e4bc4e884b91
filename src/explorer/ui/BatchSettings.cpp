/*
 * Ties option controls to stored values and keeps spin fields from handing on numbers the user
 * never entered. A binding first puts the stored value into the control, if it fits, and only then
 * binds its handler, which writes later changes to the store and passes the outcome to Check.
 * Handlers hold a copy of the settings object, and copies share one State, so the store and the
 * failure flag outlive the object that made the binding. Spin bindings go through
 * InstallSpinGuard, which uses the same text parsers as NumberValidator.
 */
#include "explorer/ui/BatchSettings.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <string_view>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include "explorer/operations/ExplorerNameRules.h"
#include "ui/ShownNote.h"
#include "ui/ThemedEntries.h"
#include "ui/ThemedItemControls.h"
#include "ui/ThemedSpinField.h"
#include "ui/qvPathTextCtrl.h"

namespace sw {

namespace {

// Path and suffix texts longer than this are refused before they are
// looked at further.
constexpr std::size_t kMaxBatchPathTextBytes = 32768;

wxString BoundTextOf(wxTextCtrl* text)
{
    if (auto* path = dynamic_cast<qvPathTextCtrl*>(text))
        return path->GetPath();
    return text->GetValue();
}

// The walk ends at the nearest top-level window, that window included, so a dialog under
// destruction counts while the frame that owns it is not asked.
bool IsBeingDestroyedUpToTop(const wxWindow* window)
{
    for (; window; window = window->GetParent()) {
        if (window->IsBeingDeleted())
            return true;
        if (window->IsTopLevel())
            break;
    }
    return false;
}

// One instance per guarded field, shared by all of its handlers through a shared_ptr.
struct SpinGuardState {
    // After the initial value, only numbers that passed ParseGuardedText are stored here, so it
    // can go back into the field at any time.
    double lastValid = 0;
    bool integerOnly = true;
    // The text the user last left in the field, once its change was handled.
    wxString settledText;
    // True while a settle call is queued, so a burst of text events queues one call.
    bool settlePending = false;
    // Set when a commit replaced unusable text; the next settle then restores lastValid instead of
    // reading the field.
    bool correcting = false;
};

// Both ends of the control's range are allowed. The value may be written even when the result is
// false because of the range, so callers use it only on true. With wholeNumbers set, "12.5" fails.
template <class Control> bool ParseGuardedText(Control* spin, const wxString& text, bool wholeNumbers, double& value)
{
    if (wholeNumbers) {
        long whole = 0;
        if (!ParseBatchWholeNumber(text, whole))
            return false;
        value = static_cast<double>(whole);
    } else if (!ParseBatchDecimal(text, value)) {
        return false;
    }
    return value >= static_cast<double>(spin->GetMin()) && value <= static_cast<double>(spin->GetMax());
}

// The toolkit's spin field commits what was typed by itself when it loses
// the focus or takes Enter, before the focus-lost event: an emptied field
// becomes the minimum and a number past the range its end. That commit is
// told apart from the user's own edits by the text the user left: when that
// text was no usable number, the committed value is not the user's and the
// last valid number comes back instead. Edits are handled once the event
// that made them is over, so a commit that follows its text change at once
// is seen first.
// Where the field's focus events arrive: the toolkit's spin controls take
// the focus themselves, our framed field in its text field.
wxWindow* FocusWindowOf(wxSpinCtrl* spin) { return spin; }
wxWindow* FocusWindowOf(wxSpinCtrlDouble* spin) { return spin; }
wxWindow* FocusWindowOf(SpinField* spin) { return spin->GetTextCtrl(); }

// Example with a range of 1 to 100 and lastValid 50: the user types 150, settle records "150" as
// settledText but accepts nothing. On Enter the toolkit writes "100" and sends its commit event;
// "100" differs from "150" and "150" does not parse, so the field goes back to 50 and `accepted`
// is not called.
template <class Control>
void InstallSpinGuard(Control* spin, bool wholeNumbers, std::function<void(double)> restore,
                      std::function<void(double)> accepted)
{
    wxWindow* focus = FocusWindowOf(spin);
    auto state = std::make_shared<SpinGuardState>();
    state->lastValid = static_cast<double>(spin->GetValue());
    state->integerOnly = wholeNumbers;
    state->settledText = spin->GetTextValue();
    auto settle = [spin, state, restore, accepted] {
        // Cleared before anything else, so that a text event raised by restore can queue a new
        // settle.
        state->settlePending = false;
        if (state->correcting) {
            state->correcting = false;
            restore(state->lastValid);
            // Recording the restored text makes a settle that follows from the restore itself find
            // nothing new.
            state->settledText = spin->GetTextValue();
            return;
        }
        const wxString text = spin->GetTextValue();
        if (text == state->settledText)
            return;
        // Recorded even when it does not parse: the commit handler needs to know that the user
        // left unusable text.
        state->settledText = text;
        double value = 0;
        if (ParseGuardedText(spin, text, state->integerOnly, value)) {
            state->lastValid = value;
            if (accepted)
                accepted(value);
        }
    };
    auto scheduleSettle = [spin, state, settle] {
        if (state->settlePending)
            return;
        state->settlePending = true;
        // Runs after the current event, so a commit arriving in the same event still compares
        // against the text before it.
        spin->CallAfter(settle);
    };
    spin->Bind(wxEVT_TEXT, [scheduleSettle](wxCommandEvent& event) {
        event.Skip();
        scheduleSettle();
    });
    auto committed = [spin, state, scheduleSettle, accepted](wxEvent& event) {
        event.Skip();
        const wxString text = spin->GetTextValue();
        double ignored = 0;
        // Replaced text whose predecessor was unusable comes from the toolkit, not the user. When
        // the predecessor was valid, as in a step from 50 to 51, the new number is taken below.
        if (text != state->settledText &&
            !ParseGuardedText(spin, state->settledText, state->integerOnly, ignored)) {
            state->correcting = true;
            scheduleSettle();
            return;
        }
        double value = 0;
        if (!ParseGuardedText(spin, text, state->integerOnly, value))
            return;
        state->lastValid = value;
        // Updating settledText here also keeps the queued settle from calling `accepted` a second
        // time for the same number.
        if (text != state->settledText) {
            // An arrow or key step: the field shows the new number at once.
            state->settledText = text;
            if (accepted)
                accepted(value);
        }
    };
    // wxSpinCtrl sends the first event and wxSpinCtrlDouble the second; the template serves both.
    spin->Bind(wxEVT_SPINCTRL, committed);
    spin->Bind(wxEVT_SPINCTRLDOUBLE, committed);
    // Code may have set the field since the guard was installed, so a valid number found on
    // arrival becomes the one to restore.
    auto arrived = [spin, state](wxEvent& event) {
        event.Skip();
        double value = 0;
        if (ParseGuardedText(spin, spin->GetTextValue(), state->integerOnly, value))
            state->lastValid = value;
    };
    focus->Bind(wxEVT_SET_FOCUS, arrived);
    spin->Bind(wxEVT_CHILD_FOCUS, arrived);
    focus->Bind(wxEVT_KILL_FOCUS, [spin, state, restore](wxFocusEvent& event) {
        event.Skip();
        // Focus can also leave because the window is going away; writing to the field then would
        // touch a control in the middle of its teardown.
        if (IsBeingDestroyedUpToTop(spin))
            return;
        double value = 0;
        // Covers unusable text that is still in the field when the focus goes, with no commit
        // having replaced it.
        if (!ParseGuardedText(spin, spin->GetTextValue(), state->integerOnly, value)) {
            restore(state->lastValid);
            state->settledText = spin->GetTextValue();
        }
    });
}

void GuardWholeSpin(wxSpinCtrl* spin, std::function<void(double)> accepted)
{
    InstallSpinGuard(
        spin, true, [spin](double last) { spin->SetValue(static_cast<int>(std::trunc(last))); }, std::move(accepted));
}

void GuardDecimalSpin(wxSpinCtrlDouble* spin, bool integerOnly, std::function<void(double)> accepted)
{
    InstallSpinGuard(
        spin, integerOnly, [spin](double last) { spin->SetValue(last); }, std::move(accepted));
}

}  // namespace

ExplorerBatchSettings::ExplorerBatchSettings(const std::string& scope) : m_state(std::make_shared<State>(scope)) {}

wxString BatchSettingsSaveFailureText()
{
    return _("Batch settings could not be saved. The current operation can still be reviewed and run.");
}

// The flag lives in the shared State, so one warning covers all controls bound through copies of
// the same object.
void ExplorerBatchSettings::Check(bool saved) const
{
    if (saved || m_state->saveFailureReported)
        return;
    // Set before logging, so that a further failure cannot report again.
    m_state->saveFailureReported = true;
    wxLogWarning(wxS("%s\n%s"), BatchSettingsSaveFailureText(), ShownNote(m_state->store.LastErrorNote()));
}

void ExplorerBatchSettings::Toggle(const std::string& key, wxCheckBox* box) const
{
    if (!box)
        return;
    // The box's present value is the default. SetValue sends no event, and the handler is not
    // bound yet, so loading writes nothing back.
    box->SetValue(Store().GetBool(key, box->GetValue()));
    const ExplorerBatchSettings self = *this;
    box->Bind(wxEVT_CHECKBOX, [self, key, box](wxCommandEvent& event) {
        event.Skip();
        self.Check(self.Store().SetBool(key, box->GetValue()));
    });
}

void ExplorerBatchSettings::Choice(const std::string& key, wxChoice* choice) const
{
    if (!choice)
        return;
    const long stored = Store().GetLong(key, choice->GetSelection());
    // An index from a longer list is ignored: with 3 entries, a stored 3 leaves the selection
    // alone. So does the -1 that stands for no selection.
    if (stored >= 0 && stored < static_cast<long>(choice->GetCount()))
        choice->SetSelection(static_cast<int>(stored));
    const ExplorerBatchSettings self = *this;
    choice->Bind(wxEVT_CHOICE, [self, key, choice](wxCommandEvent& event) {
        event.Skip();
        if (choice->GetSelection() != wxNOT_FOUND)
            self.Check(self.Store().SetLong(key, choice->GetSelection()));
    });
}

void ExplorerBatchSettings::Choice(const std::string& key, qvThemedChoice* choice) const
{
    if (!choice)
        return;
    const long stored = Store().GetLong(key, choice->GetSelection());
    if (stored >= 0 && stored < static_cast<long>(choice->GetCount()))
        choice->SetSelection(static_cast<int>(stored));
    const ExplorerBatchSettings self = *this;
    choice->Bind(wxEVT_CHOICE, [self, key, choice](wxCommandEvent& event) {
        event.Skip();
        if (choice->GetSelection() != wxNOT_FOUND)
            self.Check(self.Store().SetLong(key, choice->GetSelection()));
    });
}

void ExplorerBatchSettings::Spin(const std::string& key, wxSpinCtrl* spin) const
{
    if (!spin)
        return;
    const long stored = Store().GetLong(key, spin->GetValue());
    // Set before the guard is installed, because the guard takes its first lastValid and
    // settledText from the field. A stored 150 in a 1 to 100 field is ignored.
    if (stored >= spin->GetMin() && stored <= spin->GetMax())
        spin->SetValue(static_cast<int>(stored));
    // The guard hands on each number the user leaves in the field, typed or
    // stepped; a half-typed number is simply not stored yet.
    const ExplorerBatchSettings self = *this;
    GuardWholeSpin(spin, [self, key](double value) {
        self.Check(self.Store().SetLong(key, static_cast<std::int32_t>(value)));
    });
}

void ExplorerBatchSettings::SpinDouble(const std::string& key, wxSpinCtrlDouble* spin) const
{
    if (!spin)
        return;
    std::string record;
    // The record must carry the "double" type and parse as a finite number in range; otherwise the
    // control keeps its value.
    if (Store().ReadValue(key, record)) {
        std::string value;
        double number = 0;
        if (BatchPreferenceStore::Parse(record, "double", value) && ParseBatchDecimal(wxString::FromUTF8(value), number)) {
            if (number >= spin->GetMin() && number <= spin->GetMax())
                spin->SetValue(number);
        }
    }
    const ExplorerBatchSettings self = *this;
    GuardDecimalSpin(spin, false, [self, key](double value) {
        char digits[64];
        // Gives the shortest text that reads back as the same double, with a point in every
        // locale, so ParseBatchDecimal can read it. 64 characters hold any double in this form.
        const auto written = std::to_chars(digits, digits + sizeof digits, value);
        self.Check(self.Store().WriteValue(
            key, BatchPreferenceStore::SerializeValue("double", std::string(digits, written.ptr))));
    });
}

void ExplorerBatchSettings::Text(const std::string& key, wxTextCtrl* text, ExplorerTextValidator validator) const
{
    if (!text)
        return;
    const wxString stored = Store().GetString(key, BoundTextOf(text));
    if (!validator || validator(stored)) {
        // ChangeValue, unlike SetValue, sends no text event.
        if (stored != BoundTextOf(text))
            text->ChangeValue(stored);
    }
    const ExplorerBatchSettings self = *this;
    text->Bind(wxEVT_TEXT, [self, key, text, validator](wxCommandEvent& event) {
        event.Skip();
        const wxString value = BoundTextOf(text);
        // Text that fails is not written, so the last valid text stays stored: typing "12x" leaves
        // "12".
        if (!validator || validator(value))
            self.Check(self.Store().SetString(key, value));
    });
}

void ExplorerBatchSettings::Number(const std::string& key, wxTextCtrl* text, double minimum, double maximum,
                                   bool integerOnly) const
{
    Text(key, text, NumberValidator(minimum, maximum, integerOnly));
}

// The limits are captured by value, so the validator can outlive this call. Both limits are
// allowed values.
ExplorerTextValidator ExplorerBatchSettings::NumberValidator(double minimum, double maximum, bool integerOnly)
{
    return [minimum, maximum, integerOnly](const wxString& text) {
        double value = 0;
        if (integerOnly) {
            long whole = 0;
            if (!ParseBatchWholeNumber(text, whole))
                return false;
            value = static_cast<double>(whole);
        } else if (!ParseBatchDecimal(text, value)) {
            return false;
        }
        return value >= minimum && value <= maximum;
    };
}

void ExplorerBatchSettings::ProtectSpinEdits(wxSpinCtrl* spin, bool /*integerOnly*/)
{
    if (!spin)
        return;
    // With no `accepted` callback the guard still restores numbers but stores nothing.
    GuardWholeSpin(spin, {});
}

void ExplorerBatchSettings::ProtectSpinEdits(wxSpinCtrlDouble* spin, bool integerOnly)
{
    if (!spin)
        return;
    GuardDecimalSpin(spin, integerOnly, {});
}

void ExplorerBatchSettings::ProtectSpinEdits(wxQvSpinCtrlDouble* spin, bool integerOnly)
{
    if (!spin || !spin->GetSpinCtrl())
        return;
    // The guard goes on the inner field, the one that holds the text and the range.
    SpinField* field = spin->GetSpinCtrl();
    InstallSpinGuard(
        field, integerOnly, [field](double last) { field->SetValue(last); }, {});
}

bool ParseBatchWholeNumber(const wxString& text, long& value)
{
    const std::string utf8 = text.utf8_string();
    if (utf8.empty())
        return false;
    // Parsing into 32 bits gives the same limits whatever the width of long: "2147483648" is out
    // of range.
    std::int32_t parsed = 0;
    const auto [end, error] = std::from_chars(utf8.data(), utf8.data() + utf8.size(), parsed, 10);
    // from_chars stops at the first character it cannot use, so the end check is what refuses
    // "12x". On failure the caller's value is untouched.
    if (error != std::errc() || end != utf8.data() + utf8.size())
        return false;
    value = parsed;
    return true;
}

bool ParseBatchDecimal(const wxString& text, double& value)
{
    const std::string utf8 = text.utf8_string();
    if (utf8.empty())
        return false;
    double parsed = 0;
    const auto [end, error] = std::from_chars(utf8.data(), utf8.data() + utf8.size(), parsed);
    // from_chars also reads "inf" and "nan", hence the finite check. "1,5" stops at the comma and
    // is refused in every locale.
    if (error != std::errc() || end != utf8.data() + utf8.size() || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

bool IsAbsolutePathText(const wxString& text)
{
    if (text.empty() || text.find(wxUniChar(0)) != wxString::npos)
        return false;
    const std::string utf8 = text.utf8_string();
    // The limit counts UTF-8 bytes, not characters. A text such as "~/icons" is refused, since
    // nothing is expanded here.
    return utf8.front() == '/' && utf8.size() <= kMaxBatchPathTextBytes;
}

bool IsValidFileNameSuffix(const wxString& text)
{
    if (text.find(wxUniChar(0)) != wxString::npos)
        return false;
    const std::string utf8 = text.utf8_string();
    if (utf8.find_first_of("/\\:") != std::string::npos || utf8.size() > kMaxBatchPathTextBytes)
        return false;
    return ValidateExplorerFolderName("icon" + utf8) == IconExplorerFolderNameCheck::Valid;
}

bool IsValidSizeList(const wxString& text, long maximum)
{
    const std::string utf8 = text.utf8_string();
    std::set<long> taken;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = utf8.find(',', start);
        std::string_view piece(utf8.data() + start, (comma == std::string::npos ? utf8.size() : comma) - start);
        while (!piece.empty() && (piece.front() == ' ' || piece.front() == '\t'))
            piece.remove_prefix(1);
        while (!piece.empty() && (piece.back() == ' ' || piece.back() == '\t'))
            piece.remove_suffix(1);
        // Refuses signs and inner blanks, and also the empty piece that "16,", ",16" or an empty
        // text leaves.
        if (piece.empty() || piece.find_first_not_of("0123456789") != std::string_view::npos)
            return false;
        // Checked before inserting, so 32 sizes pass and a 33rd item is refused.
        if (taken.size() >= static_cast<std::size_t>(kMaxBatchSizeListItems))
            return false;
        long size = 0;
        const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), size, 10);
        if (error != std::errc() || end != piece.data() + piece.size() || size < 1 || size > maximum)
            return false;
        // Duplicates are compared as numbers, so "16, 016" is refused.
        if (!taken.insert(size).second)
            return false;
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return !taken.empty();
}

}  // namespace sw
