// The stock buttons of a dialog labelled in the interface language. The
// toolkit labels stock buttons through the desktop's own locale, which the
// editor does not switch (it switches its catalogues only), so a Japanese
// interface on an English desktop would show "Cancel".
#pragma once

class wxWindow;

namespace sw {

// Gives the OK, Cancel, Yes, No, Apply and Close buttons under `dialog`
// their translated labels; buttons that are not there are skipped.
void LabelStockButtons(wxWindow* dialog);

}  // namespace sw
