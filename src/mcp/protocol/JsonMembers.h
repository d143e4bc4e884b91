// One forward pass over a JSON text the syntax check has passed
// (DiagnoseJsonSyntax): the members of an object and the extent of a value,
// found without building or copying anything, and what a value would cost
// built. The bridge's request reader and the companion's line reader walk
// their lines with it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace swmcp {

// What a value would take built as a JSON value of the library, roughly:
// 16 bytes a value, a map node a member, a heap block a string.
struct JsonValueCost {
    std::size_t values = 0;
    std::size_t bytes = 0;
};

struct JsonMember {
    std::string name;
    // The value's text as written, without surrounding blanks.
    std::string_view value;
    JsonValueCost cost;
};

std::size_t SkipJsonBlanks(std::string_view text, std::size_t at);
// `at` is on the first byte of a value; the index after it.
std::size_t SkipJsonValue(std::string_view text, std::size_t at, JsonValueCost& cost);
// The index of the text's value's first byte, past a byte order mark and
// blanks.
std::size_t JsonValueStart(std::string_view text);
// The member whose key starts at `at` (on its quote): filled in, and the
// index after its value.
std::size_t ReadJsonMember(std::string_view text, std::size_t at, JsonMember& member);

// Calls `visit` with each member of the object whose '{' is at `at`, in the
// order written.
template <typename Visit>
void VisitJsonMembers(std::string_view text, std::size_t at, Visit&& visit)
{
    at = SkipJsonBlanks(text, at + 1);
    while (at < text.size() && text[at] != '}') {
        JsonMember member;
        at = SkipJsonBlanks(text, ReadJsonMember(text, at, member));
        visit(member);
        if (at < text.size() && text[at] == ',')
            at = SkipJsonBlanks(text, at + 1);
    }
}

}  // namespace swmcp
