// The names of keys in the shortcut column of menus, which GTK writes from
// its own catalogue: in some languages that catalogue gives the raw key
// symbol ("Page_Up") or leaves the keypad's prefix ("KP") unexplained. Once
// NameKeysInInterfaceLanguage is called, a key name the program's own
// catalogue translates (context "keyboard label") reads as it says; any
// other text GTK looks up is answered by GTK's catalogue as before.
#pragma once

namespace swplatform {

// Call after the interface language's catalogues are in; `on` false (for
// English) leaves every key name to GTK.
void NameKeysInInterfaceLanguage(bool on);

}  // namespace swplatform
