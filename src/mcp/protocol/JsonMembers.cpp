#include "mcp/protocol/JsonMembers.h"

namespace swmcp {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// `at` is on the opening quote; the index after the closing one.
std::size_t SkipString(std::string_view text, std::size_t at)
{
    ++at;
    while (at < text.size()) {
        const char c = text[at];
        if (c == '"')
            return at + 1;
        at += c == '\\' ? 2 : 1;
    }
    return text.size();
}

bool EndsScalar(char c) { return c == ',' || c == '}' || c == ']' || IsBlank(c); }

}  // namespace

std::size_t SkipJsonBlanks(std::string_view text, std::size_t at)
{
    while (at < text.size() && IsBlank(text[at]))
        ++at;
    return at;
}

std::size_t SkipJsonValue(std::string_view text, std::size_t at, JsonValueCost& cost)
{
    std::size_t depth = 0;
    do {
        const char c = text[at];
        if (c == '"') {
            const std::size_t end = SkipString(text, at);
            const std::size_t next = SkipJsonBlanks(text, end);
            if (depth > 0 && next < text.size() && text[next] == ':') {
                // A member's key: the map node it becomes.
                cost.bytes += 80 + (end - at);
                at = next + 1;
            } else {
                ++cost.values;
                cost.bytes += 48 + (end - at);
                at = end;
            }
        } else if (c == '{' || c == '[') {
            ++depth;
            ++cost.values;
            cost.bytes += 16 + 24;
            ++at;
        } else if (c == '}' || c == ']') {
            --depth;
            ++at;
        } else if (c == ',' || IsBlank(c)) {
            ++at;
        } else {
            ++cost.values;
            cost.bytes += 16;
            while (at < text.size() && !EndsScalar(text[at]))
                ++at;
        }
        if (depth > 0)
            at = SkipJsonBlanks(text, at);
    } while (depth > 0 && at < text.size());
    return at;
}

std::size_t JsonValueStart(std::string_view text)
{
    return SkipJsonBlanks(text, text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0);
}

std::size_t ReadJsonMember(std::string_view text, std::size_t at, JsonMember& member)
{
    const std::size_t keyEnd = SkipString(text, at);
    const std::string_view key = text.substr(at + 1, keyEnd - at - 2);
    // Most names hold no escape: their bytes are the name (the syntax check
    // has seen they are UTF-8).
    if (key.find('\\') == std::string_view::npos)
        member.name.assign(key);
    else
        member.name = nlohmann::json::parse(text.substr(at, keyEnd - at)).get<std::string>();
    at = SkipJsonBlanks(text, keyEnd);
    at = SkipJsonBlanks(text, at + 1);
    const std::size_t valueEnd = SkipJsonValue(text, at, member.cost);
    member.value = text.substr(at, valueEnd - at);
    return valueEnd;
}

}  // namespace swmcp
