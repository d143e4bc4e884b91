// The outcome of an IDE-integration check: both empty when it passed. The
// code is never translated; the message is the interface text, translated
// when it is made.
#pragma once

#include <string>

#include <wx/string.h>

namespace swide {

struct Diagnostic {
    std::string code;
    wxString message;
};

inline void SetDiagnostic(Diagnostic& diagnostic, const char* code, const wxString& message)
{
    diagnostic.code = code;
    diagnostic.message = message;
}

}  // namespace swide
