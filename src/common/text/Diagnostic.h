// The finding an engine service reports instead of printing or throwing: a
// stable code that callers and tests compare, an English message, and where
// the finding has a place in a text, its position there. New engine code
// reports with this type; services whose findings are specified with more
// fields (the source checks' SvgSourceDiagnostic) keep their own.
#pragma once

#include <cstdint>
#include <string>

namespace sw {

struct Diagnostic {
    std::string code;         // UTF-8, for example "styles.unavailable"
    std::string message;      // UTF-8
    std::int32_t line = 0;    // 1-based, 0 when the finding has no place
    std::int32_t column = 0;  // 1-based in code points, 0 when unknown
};

}  // namespace sw
