/*
 * Checks tool arguments and a client's claim about the open sprite before a tool acts on it. The
 * argument helpers look only at JSON shape and string limits. The context test formats the live
 * session's id, revision and active icon afresh on each call and compares them as text, so nothing
 * is cached here.
 */
#include "mcp/tools/SpriteContext.h"

#include "mcp/tools/ToolServices.h"

namespace swmcp {

bool HasOnlyAllowedKeys(const nlohmann::json& value, std::initializer_list<std::string_view> keys)
{
    if (!value.is_object())
        return false;
    // Only unknown members fail: an empty object passes, and a missing key is left for the caller
    // to notice.
    for (auto it = value.begin(); it != value.end(); ++it) {
        bool known = false;
        for (std::string_view key : keys)
            known = known || it.key() == key;
        if (!known)
            return false;
    }
    return true;
}

bool ReadOptionalBoundedString(const nlohmann::json& params, const std::string& key, std::string& out,
                               std::size_t byteLimit, std::string& message)
{
    const auto it = params.find(key);
    if (it == params.end())
        return true;
    if (!it->is_string()) {
        message = key + " must be a string.";
        return false;
    }
    const std::string& text = it->get_ref<const std::string&>();
    // The size counts bytes, not characters, so a two-byte UTF-8 letter uses two of the limit.
    if (text.empty() || text.size() > byteLimit || text.find('\0') != std::string::npos) {
        message = key + " must be bounded and contain no NUL characters.";
        return false;
    }
    out = text;
    return true;
}

bool CheckSpriteContext(const qvSvgDocument& document, const std::shared_ptr<swsvg::SpriteSession>& session,
                        const std::string& expectedSession, const std::string& expectedRevision,
                        const std::string& entryId)
{
    if (!session)
        return false;
    if (FormatSpriteSessionId(session) != expectedSession || FormatSpriteRevision(*session) != expectedRevision)
        return false;
    const std::string active = FormatSpriteActiveEntryId(document, *session);
    // An empty active id is refused first; otherwise an empty `entryId` would match a sprite
    // without an active icon.
    return !active.empty() && active == entryId;
}

}  // namespace swmcp
