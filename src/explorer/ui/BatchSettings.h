// Batch dialog controls that remember their values: each dialog opens one
// scope of the batch preference store and binds its option controls to keys
// of that scope. At binding time a control takes the stored value (when it
// fits the control); from then on every change is written at once, so the
// values survive a cancelled dialog. A failed write never blocks the dialog:
// the first one of a dialog is logged as a warning, later ones are silent.
// Also the text validators the batch dialogs hand to the text bindings, and
// the guard that keeps a spin field from committing an unusable number.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <wx/string.h>

#include "batch/engine/BatchPreferenceStore.h"

class wxCheckBox;
class wxChoice;
class wxSpinCtrl;
class wxSpinCtrlDouble;
class wxTextCtrl;
class wxQvSpinCtrlDouble;
class qvThemedChoice;

namespace sw {

// Whether a text may be stored under a key; an empty one accepts all.
using ExplorerTextValidator = std::function<bool(const wxString&)>;

class ExplorerBatchSettings {
public:
    struct State {
        explicit State(std::string scope) : store(std::move(scope)) {}
        BatchPreferenceStore store;
        bool saveFailureReported = false;
    };

    // Opens the scope ("rename", "replace-colors", ...).
    explicit ExplorerBatchSettings(const std::string& scope);

    BatchPreferenceStore& Store() const { return m_state->store; }
    const std::shared_ptr<State>& GetState() const { return m_state; }

    // Each binding does nothing for a null control. The control's current
    // value is the default; a stored value is applied without a change event.
    void Toggle(const std::string& key, wxCheckBox* box) const;
    void Choice(const std::string& key, wxChoice* choice) const;
    void Choice(const std::string& key, qvThemedChoice* choice) const;
    void Spin(const std::string& key, wxSpinCtrl* spin) const;
    void SpinDouble(const std::string& key, wxSpinCtrlDouble* spin) const;
    // Also a qvPathTextCtrl, whose full path is what is stored.
    void Text(const std::string& key, wxTextCtrl* text, ExplorerTextValidator validator = {}) const;
    void Number(const std::string& key, wxTextCtrl* text, double minimum, double maximum, bool integerOnly) const;

    // After every write: the first failure of this dialog is logged as a
    // warning with the store's last error; success and later failures say
    // nothing.
    void Check(bool saved) const;

    // Keeps the last valid number of the field and puts it back when the
    // focus leaves while the text is not a number within the control's
    // range. A whole-number control always parses whole numbers.
    static void ProtectSpinEdits(wxSpinCtrl* spin, bool integerOnly = true);
    static void ProtectSpinEdits(wxSpinCtrlDouble* spin, bool integerOnly = false);
    static void ProtectSpinEdits(wxQvSpinCtrlDouble* spin, bool integerOnly = false);

    // The validator of Number.
    static ExplorerTextValidator NumberValidator(double minimum, double maximum, bool integerOnly);

private:
    std::shared_ptr<State> m_state;
};

// The warning's first line.
wxString BatchSettingsSaveFailureText();

// The whole text as a base-10 32-bit integer (no sign "+", no blanks).
bool ParseBatchWholeNumber(const wxString& text, long& value);
// The whole text as a finite decimal number, in the C conventions.
bool ParseBatchDecimal(const wxString& text, double& value);

// Output folders: not empty, no NUL, starting with "/".
bool IsAbsolutePathText(const wxString& text);
// Suffixes of output file names: no NUL, "/", "\" or ":", and "icon"
// followed by it is a valid folder name. The empty suffix is valid.
bool IsValidFileNameSuffix(const wxString& text);
// "16, 24,32": 1 to 32 distinct sizes of 1 to `maximum`, digits only once
// the blanks around each are removed; no empty item.
bool IsValidSizeList(const wxString& text, long maximum);
constexpr int kMaxBatchSizeListItems = 32;

}  // namespace sw
