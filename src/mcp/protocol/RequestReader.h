// Reads one request line of the bridge into what answering it needs, in
// time and memory linear in the line's bytes, with no recursion over it. It
// runs on a reader thread of the server, so that the window's thread gets a
// checked request and only runs the tool. Only what the dispatcher reads is
// built: the request's `id` when it is a string, number or null (kept also
// as the text the client wrote), `method` when it is a string short enough
// to name a tool, and of `params` the members the tool looks at (an
// unlisted member that the tool refuses is kept by name only); everything
// built counts against one budget. `jsonrpc` is only compared. A member
// whose value would take far more memory built than its text is not built:
// one array of integers that a tool reads as a list (selection_set's
// `ordinals`) is packed into int values; anything else that large is
// named in `oversizedMember` and answered with a refusal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "mcp/protocol/BoundedJson.h"

namespace swmcp {

// A params member with more values than this, or built larger than
// kBuiltArgumentsFloor or twice the line's bytes (whichever is more), is
// not built as a JSON value.
inline constexpr std::size_t kPackedArrayFrom = 4096;
inline constexpr std::size_t kBuiltArgumentsFloor = 16u * 1024u * 1024u;
// No tool's name is longer; a longer `method` is unknown unread.
inline constexpr std::size_t kMaxMethodBytes = 256;
// An id's text longer than this is not built as a JSON value.
inline constexpr std::size_t kBuiltIdBytes = 4096;

// A reply's text as consecutive pieces.
struct ReplyPieces {
    std::string head;
    std::string id;
    std::string tail;
};

struct PackedIntegerArray {
    enum class Fault {
        None,
        NotInteger,  // an entry is not a JSON integer
        OutOfRange,  // an integer outside int's range, before any NotInteger
    };
    std::string member;
    // The entries up to the first fault, as the tools take a list.
    std::vector<int> values;
    Fault fault = Fault::None;
    // Entries the array holds in all.
    std::size_t count = 0;
};

struct ReadRequest {
    BoundedJsonStatus status = BoundedJsonStatus::NotJson;
    // As ParseBoundedJson gives them for NotJson and TooDeep.
    bool deep = false;
    std::string error;
    RequestEnvelope envelope;
    // Parsed: an object holding the members read, or the value itself when
    // the line is not an object (then built only when it is small). A
    // `method` that is not a string is held as an empty value of its type,
    // so that reading it as text fails as it would on the real value.
    nlohmann::json request;
    bool isObject = false;
    // The `id` is an array or an object: the request is refused as it
    // stands, nothing of it built.
    bool idNotScalar = false;
    // The `method` is a string longer than kMaxMethodBytes (not built).
    bool methodTooLong = false;
    // The `jsonrpc` member is the string "2.0".
    bool jsonrpc20 = false;
    // The `id` exactly as written (without surrounding blanks); empty when
    // the line has none or is not an object. This copy of the token is the
    // only one: an id longer than kBuiltIdBytes is held in `request` as an
    // empty value of its type, and the reply writes this text in its place.
    std::string idText;
    std::optional<PackedIntegerArray> packed;
    // A member of params (or "params" itself when it is not an object) too
    // large to build, with its number of values.
    std::string oversizedMember;
    std::size_t oversizedValues = 0;
    std::size_t lineBytes = 0;
    // The line itself, only for readers that keep it for their own use.
    std::string text;
};

ReadRequest ReadRequestLine(std::string_view line);

// The refusal text for ReadRequest::oversizedMember.
std::string OversizedArgumentText(const std::string& member, std::size_t values);

// SerializeReply, with the reply's top-level `id` written as `idText` when
// that is not empty: a client's id comes back as it wrote it, beyond what a
// JSON number of this library holds (an integer past 64 bits) included.
std::string SerializeReplyWithId(const nlohmann::json& reply, const std::string& idText);

// The same text in three pieces, the id's text moved in as the middle one:
// what the server queues without writing the id again.
ReplyPieces SplitReplyAroundId(const nlohmann::json& reply, std::string idText);

}  // namespace swmcp
