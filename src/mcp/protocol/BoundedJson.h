// Reading a JSON text from outside within the nesting bound. A text within
// kMaxJsonNesting is parsed as usual. A deeper one is never built as a
// value: one iterative pass reads only what an error reply needs (whether it
// is an object, its scalar `id`, its `method`, and which top-level member
// holds the deep part), so nothing recursive ever walks it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "mcp/protocol/RequestLines.h"

namespace swmcp {

enum class BoundedJsonStatus {
    Parsed,   // `value` holds the text
    NotJson,  // the text does not parse; `error` says why and where (JsonSyntaxMessage)
    TooDeep,  // nests past the bound; only `envelope` is filled
};

struct RequestEnvelope {
    bool isObject = false;
    bool hasId = false;
    // The `id` when it is a scalar; null when it is an array or object.
    nlohmann::json id;
    std::string method;
    // The top-level member whose value nests past the bound; empty when the
    // deep part is the text itself (an array of arrays, say).
    std::string deepMember;
    // Within `params`, the member that holds it (for "tools/call":
    // "arguments").
    std::string deepParamsMember;
};

struct BoundedJson {
    BoundedJsonStatus status = BoundedJsonStatus::NotJson;
    nlohmann::json value;
    RequestEnvelope envelope;
    std::string error;
    // The scan found the text past the bound (whether it parses or not).
    bool deep = false;
};

BoundedJson ParseBoundedJson(std::string_view text, std::size_t limit = kMaxJsonNesting);

// Whether the text nests past `limit` (then ParseBoundedJson builds none of it).
bool JsonNestsPastBound(std::string_view text, std::size_t limit = kMaxJsonNesting);

// "Request nesting exceeds the limit of 1024 levels."
std::string NestingLimitMessage();

}  // namespace swmcp
