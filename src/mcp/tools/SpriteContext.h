// What the sprite tools and the trace tool share: the membership test and
// the bounded-string reader of their arguments, and the test that a
// client's remembered sprite session, revision and icon still hold.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

class qvSvgDocument;

namespace swsvg {
class SpriteSession;
}

namespace swmcp {

// True when `value` is an object whose every member is one of `keys`.
bool HasOnlyAllowedKeys(const nlohmann::json& value, std::initializer_list<std::string_view> keys);

// Absent: true, `out` untouched. Present: a string of 1 to `byteLimit` bytes
// without NUL, copied to `out`; otherwise false with the key and " must be a
// string." or " must be bounded and contain no NUL characters.".
bool ReadOptionalBoundedString(const nlohmann::json& params, const std::string& key, std::string& out,
                               std::size_t byteLimit, std::string& message);

// The session's id and revision equal the expected ones byte for byte and
// the document's active icon carries `entryId` exactly (case included).
bool CheckSpriteContext(const qvSvgDocument& document, const std::shared_ptr<swsvg::SpriteSession>& session,
                        const std::string& expectedSession, const std::string& expectedRevision,
                        const std::string& entryId);

}  // namespace swmcp
