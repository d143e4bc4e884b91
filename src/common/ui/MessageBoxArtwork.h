// The symbol text of each kind of message box.
#pragma once

#include <wx/string.h>

#include "common/ui/qvMessageBox.h"

namespace sw {

const wxString& MessageSymbolSvg(MessageSymbol symbol);

}  // namespace sw
