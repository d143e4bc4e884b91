// A push button that shows the label the program gave it. For a button
// with a stock identifier whose label reads as the toolkit's stock label,
// the toolkit shows the desktop's stock item instead, labelled through the
// desktop's locale; the program switches only its catalogues, so a German
// interface on an English desktop would read "_Cancel" there.
#pragma once

#include <wx/string.h>

class wxAnyButton;

namespace swplatform {

// Makes `button` show its own label (accelerator included) rather than a
// stock item's; call it after each SetLabel. Does nothing to a button that
// shows no stock item.
void ShowOwnButtonLabel(wxAnyButton* button);

// Makes the desktop's stock items (the OK, Cancel, Yes, No, Apply, Close,
// Open and Save of its buttons and of its own dialogs, such as the file
// chooser's) read from the interface language's catalogues, with their
// accelerators; an item those do not translate keeps the desktop's label.
// Call it once the catalogues are loaded.
void LabelStockItemsInInterfaceLanguage();

// The label the desktop's stock item `stockId` ("gtk-cancel") shows, with
// "_" before its accelerator; empty for an unknown item.
wxString StockItemLabel(const char* stockId);

// Whether `button` shows a stock item of the desktop (tests read it).
bool ButtonShowsStockItem(const wxAnyButton* button);

}  // namespace swplatform
