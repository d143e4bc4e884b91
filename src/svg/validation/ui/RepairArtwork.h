// The two pictures of the repair window: the source-code symbol of its
// header (drawn in "#000000", recoloured by the window) and the success
// mark beside a clean headline.
#pragma once

#include <wx/string.h>

namespace swsvg {

// 24 by 24, a pair of angle brackets around a slash.
wxString SourceCodeIconSvg();
// 48 by 48, a green disc with a white check mark.
wxString SuccessIconSvg();

}  // namespace swsvg
