#include "svg/writer/SvgNumericError.h"

SvgNumericError::SvgNumericError(const wxString& message) : std::runtime_error(message.utf8_string()) {}
