// Whether a text is one JSON value, found by one forward pass that builds
// nothing: no token is copied, however long a string or number is, so the
// check of a line costs no memory beyond its nesting. The JSON library's
// own checking copies every token twice while it reads it, which for one
// long string costs several times the line.
#pragma once

#include <string_view>

namespace swmcp {

enum class JsonSyntax {
    Valid,
    Invalid,
    // Well formed, but a number's value lies past what a double holds,
    // which the library refuses; only its own reading can tell.
    NumberOutOfRange,
};

// RFC 8259 JSON as the library reads it: an optional UTF-8 byte order mark,
// one value between blanks, strings of valid UTF-8 with no control
// character and escapes whose surrogates pair up.
JsonSyntax CheckJsonSyntax(std::string_view text);

}  // namespace swmcp
