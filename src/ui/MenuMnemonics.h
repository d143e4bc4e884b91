// The menu bar's mnemonics come first. The toolkit lets a press of Alt and
// a letter cycle through every shown widget whose mnemonic is that letter,
// the menu bar's title among them: with a label on the window taking a top
// menu's letter ("&Filter:" beside "&File"), every second press moves the
// focus to that label's field instead of opening the menu.
//
// The rule, for the main window in every workspace: no native label,
// button, check box or radio button of the window takes a letter a top menu
// takes (letters compared without case). A label that does has its
// mnemonic moved to the first letter of its text that neither a top menu
// nor another control of the window takes (the letter keeps reaching the
// field); with none free, it has no mnemonic. Labels without a clash keep
// theirs.
#pragma once

#include <set>

#include <wx/string.h>

class wxMenuBar;
class wxWindow;

namespace sw {

// The mnemonic letter of a label ("&File" gives "f"; "&&" is a plain
// ampersand), lower case; empty without one.
wxString MnemonicOf(const wxString& label);

// `label` with its mnemonic on the first letter not in `taken` (lower
// case), or without one when none is free; as it is when its mnemonic is
// free already or it has none.
wxString LabelAvoidingMnemonics(const wxString& label, const std::set<wxString>& taken);

// Applies the rule to every control of `window` against the top menus of
// `bar`. Running it twice has the effect of running it once.
void KeepMenuMnemonicsFirst(wxWindow& window, const wxMenuBar& bar);

}  // namespace sw
