// A push button that shows the label the program gave it. For a button
// with a stock identifier whose label reads as the toolkit's stock label,
// the toolkit shows the desktop's stock item instead, labelled through the
// desktop's locale; the program switches only its catalogues, so a German
// interface on an English desktop would read "_Cancel" there.
#pragma once

class wxAnyButton;

namespace swplatform {

// Makes `button` show its own label (accelerator included) rather than a
// stock item's; call it after each SetLabel. Does nothing to a button that
// shows no stock item.
void ShowOwnButtonLabel(wxAnyButton* button);

// Makes the desktop's stock items (the OK, Cancel, Yes, No, Apply, Close,
// Open and Save of its buttons and of its own dialogs, such as the file
// chooser's) read from the interface language's catalogues, with their
// accelerators; an item they do not translate reads in English, whatever
// the desktop's language. Items are looked up as they are shown.
void LabelStockItemsInInterfaceLanguage();

}  // namespace swplatform
