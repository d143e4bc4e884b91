#include "ui/MenuMnemonics.h"

#include <vector>

#include <wx/anybutton.h>
#include <wx/checkbox.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/window.h>

namespace sw {

namespace {

// Where the label's mnemonic marker stands, or npos.
std::size_t MnemonicMarker(const wxString& label)
{
    for (std::size_t i = 0; i + 1 < label.length(); ++i) {
        if (label[i] != '&')
            continue;
        if (label[i + 1] == '&') {
            ++i;
            continue;
        }
        return i;
    }
    return wxString::npos;
}

wxString LowerLetter(wxUniChar c) { return wxString(c).Lower(); }

// The native controls whose labels the toolkit gives mnemonics to.
bool TakesMnemonic(const wxWindow* window)
{
    return dynamic_cast<const wxStaticText*>(window) || dynamic_cast<const wxAnyButton*>(window) ||
           dynamic_cast<const wxCheckBox*>(window) || dynamic_cast<const wxRadioButton*>(window);
}

void CollectControls(wxWindow& window, std::vector<wxWindow*>& controls)
{
    // Explicit stack: a window's depth is bounded by what was built, not
    // by this thread's stack.
    std::vector<wxWindow*> pending{&window};
    while (!pending.empty()) {
        wxWindow* at = pending.back();
        pending.pop_back();
        if (at != &window && at->IsTopLevel())
            continue;
        if (TakesMnemonic(at))
            controls.push_back(at);
        const wxWindowList& children = at->GetChildren();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            pending.push_back(*it);
    }
}

}  // namespace

wxString MnemonicOf(const wxString& label)
{
    const std::size_t at = MnemonicMarker(label);
    return at == wxString::npos ? wxString() : LowerLetter(label[at + 1]);
}

wxString LabelAvoidingMnemonics(const wxString& label, const std::set<wxString>& taken)
{
    const std::size_t at = MnemonicMarker(label);
    if (at == wxString::npos || taken.count(LowerLetter(label[at + 1])) == 0)
        return label;
    wxString plain = label;
    plain.erase(at, 1);
    // The first free letter or digit of the text, skipping literal
    // ampersands (written twice).
    for (std::size_t i = 0; i < plain.length(); ++i) {
        if (plain[i] == '&') {
            ++i;
            continue;
        }
        if (wxIsalnum(plain[i]) && taken.count(LowerLetter(plain[i])) == 0) {
            plain.insert(i, wxS("&"));
            return plain;
        }
    }
    return plain;
}

void KeepMenuMnemonicsFirst(wxWindow& window, const wxMenuBar& bar)
{
    std::set<wxString> menus;
    for (std::size_t i = 0; i < bar.GetMenuCount(); ++i) {
        const wxString letter = MnemonicOf(bar.GetMenuLabel(i));
        if (!letter.empty())
            menus.insert(letter);
    }
    std::vector<wxWindow*> controls;
    CollectControls(window, controls);
    // What the other controls take stays theirs: a moved mnemonic goes to
    // a letter no one else has.
    std::set<wxString> taken = menus;
    for (wxWindow* control : controls) {
        const wxString letter = MnemonicOf(control->GetLabel());
        if (!letter.empty() && menus.count(letter) == 0)
            taken.insert(letter);
    }
    for (wxWindow* control : controls) {
        const wxString label = control->GetLabel();
        const wxString letter = MnemonicOf(label);
        if (letter.empty() || menus.count(letter) == 0)
            continue;
        const wxString moved = LabelAvoidingMnemonics(label, taken);
        const wxString now = MnemonicOf(moved);
        if (!now.empty())
            taken.insert(now);
        control->SetLabel(moved);
    }
}

}  // namespace sw
