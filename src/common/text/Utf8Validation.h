// The strict UTF-8 check that every reader of outside SVG bytes shares, so
// that all of them refuse the same texts with the same explanation.
#pragma once

#include <string>
#include <string_view>

namespace sw {

// True when the whole text is well-formed UTF-8: no overlong forms, no
// encoded surrogates, nothing beyond U+10FFFF, no sequence cut off by the
// end. NUL bytes are valid. On false `message` names the zero-based offset of
// the lead byte of the first bad sequence; on true it is left untouched.
bool ValidateUtf8(std::string_view text, std::string& message);

}  // namespace sw
