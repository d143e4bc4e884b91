/*
 * Passes the message on as UTF-8 bytes, which std::runtime_error copies and keeps.
 */
#include "svg/writer/SvgNumericError.h"

namespace swsvg {

SvgNumericError::SvgNumericError(const wxString& message) : std::runtime_error(message.utf8_string()) {}

}  // namespace swsvg
