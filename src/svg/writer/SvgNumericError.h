// The recoverable failure of an edit or of document text output: the document
// would no longer write as SVG with finite numbers, or another safeguard of
// the writer refused. Handlers of this type also catch the style-preservation
// failure derived from it.
#pragma once

#include <stdexcept>
#include <string>

#include <wx/string.h>

namespace swsvg {

class SvgNumericError : public std::runtime_error {
public:
    // The message is kept as UTF-8 and returned by what().
    explicit SvgNumericError(const wxString& message);
};

}  // namespace swsvg
