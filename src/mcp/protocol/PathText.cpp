/*
 * Turns path bytes into text that a JSON string can carry and back again, and applies this to the
 * arguments and replies of tool calls. CharacterAt decides what well-formed UTF-8 is for both the
 * test for escaping and the escaper, so the two agree on every byte. The functions that go through
 * the arguments share one walk order over an explicit stack and ask IsPathArgumentName which
 * members count; one unescapes in place, the others only read. Cutting works by searching a
 * message for the long paths held in the arguments, so it needs the arguments that message was
 * built from.
 */
#include "mcp/protocol/PathText.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "mcp/protocol/ToolArguments.h"

namespace swmcp {

namespace {

// The length of the well-formed UTF-8 character at `at` (RFC 3629), or 0.
std::size_t CharacterAt(std::string_view text, std::size_t at)
{
    // Reads past the end give 0, which lies below every range tested for a following byte, so a
    // character cut off by the end of the text yields 0 without a length check of its own. The
    // lead byte has no such cover: an `at` past the end would answer 1, so callers keep it below
    // the size.
    const auto byte = [&](std::size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u; };
    const unsigned lead = byte(at);
    if (lead < 0x80)
        return 1;
    const auto within = [&](std::size_t i, unsigned low, unsigned high) { return byte(i) >= low && byte(i) <= high; };
    if (lead >= 0xC2 && lead <= 0xDF)
        return within(at + 1, 0x80, 0xBF) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        // The second byte carries limits the lead byte cannot express: after E0 anything under A0
        // would be an overlong form, after ED anything over 9F a surrogate. ED A0 80 therefore
        // yields 0, and its three bytes are escaped one by one.
        const unsigned low = lead == 0xE0 ? 0xA0 : 0x80;
        const unsigned high = lead == 0xED ? 0x9F : 0xBF;
        return within(at + 1, low, high) && within(at + 2, 0x80, 0xBF) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        // In the same way F0 needs at least 90 next, against overlong forms, and F4 at most 8F, to
        // stay within U+10FFFF.
        const unsigned low = lead == 0xF0 ? 0x90 : 0x80;
        const unsigned high = lead == 0xF4 ? 0x8F : 0xBF;
        return within(at + 1, low, high) && within(at + 2, 0x80, 0xBF) && within(at + 3, 0x80, 0xBF) ? 4 : 0;
    }
    return 0;
}

// The digit's value, 0 to 15, or -1 for any other character. Lower case is accepted too, although
// PathTextForReply writes upper case only.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The catalogue says which members are paths: a spelling added to a tool's
// schema falls under the rule without a list here to keep in step.
bool IsPathArgumentName(std::string_view name)
{
    // Built once, on the first call. The entries are views into the catalogue's text, not copies,
    // so that text has to stay in place as long as the program runs.
    static const std::set<std::string_view, std::less<>> kNames = [] {
        std::set<std::string_view, std::less<>> names;
        const std::string_view text = ToolPathArgumentNamesText();
        for (std::size_t at = 0; at < text.size();) {
            // No space follows the last word, so find gives npos; min turns that into the end of
            // the text. Without it, space + 1 would wrap to 0 and the loop would start over.
            const std::size_t space = std::min(text.find(' ', at), text.size());
            if (space > at)
                names.insert(text.substr(at, space - at));
            at = space + 1;
        }
        return names;
    }();
    return kNames.count(name) != 0;
}

void UnescapeInPlace(nlohmann::json& value)
{
    if (!value.is_string())
        return;
    // The unescaped bytes are a string of their own before the assignment, which matters because
    // the source is read through a reference into the value being replaced. Text that is no
    // escaped path leaves the value as it was.
    if (std::optional<std::string> bytes = UnescapePathText(value.get_ref<const std::string&>()))
        value = std::move(*bytes);
}

}  // namespace

bool PathNeedsEscape(std::string_view bytes)
{
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t length = CharacterAt(bytes, at);
        if (length == 0)
            return true;
        at += length;
    }
    // A UTF-8 text that reads as an escaped path is escaped too, so that
    // it is never taken for the other file's name.
    return bytes.substr(0, kEscapedPathPrefix.size()) == kEscapedPathPrefix;
}

std::string PathTextForReply(std::string_view bytes)
{
    if (!PathNeedsEscape(bytes))
        return std::string(bytes);
    static const char digits[] = "0123456789ABCDEF";
    std::string text(kEscapedPathPrefix);
    text.reserve(text.size() + bytes.size() + bytes.size() / 4);
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t length = CharacterAt(bytes, at);
        // Once a path is escaped, its '%' must be too, since the reader takes each '%' for the
        // start of an escape. The bytes `a%` followed by FF become "bytes:a%25%FF", while the
        // plain path "50%" has returned earlier and keeps its '%'.
        if (length == 0 || bytes[at] == '%') {
            const auto c = static_cast<unsigned char>(bytes[at]);
            text += '%';
            text += digits[c >> 4];
            text += digits[c & 15];
            ++at;
            continue;
        }
        text.append(bytes.substr(at, length));
        at += length;
    }
    return text;
}

nlohmann::json PathTextsForReply(const std::vector<std::string>& paths)
{
    nlohmann::json list = nlohmann::json::array();
    for (const std::string& path : paths)
        list.push_back(PathTextForReply(path));
    return list;
}

std::optional<std::string> UnescapePathText(std::string_view text)
{
    if (text.substr(0, kEscapedPathPrefix.size()) != kEscapedPathPrefix)
        return std::nullopt;
    text.remove_prefix(kEscapedPathPrefix.size());
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '%') {
            bytes += text[at];
            continue;
        }
        // Both digits must lie inside the text: for a final "%4", at + 2 equals the size, high
        // becomes -1 and the whole text is refused. "%41" gives 4 * 16 + 1 = 65, the byte 'A'.
        const int high = at + 2 < text.size() ? HexDigit(text[at + 1]) : -1;
        const int low = high >= 0 ? HexDigit(text[at + 2]) : -1;
        if (low < 0)
            return std::nullopt;
        bytes += static_cast<char>(high * 16 + low);
        // Steps over the two digits; the loop's own increment steps over the '%'.
        at += 2;
    }
    return bytes;
}

void UnescapePathArguments(nlohmann::json& arguments)
{
    // The arguments nest within the reader's bound; the walk keeps its own
    // stack all the same.
    std::vector<nlohmann::json*> pending{&arguments};
    // The stacked pointers stay valid because the walk only replaces strings and never adds or
    // removes an element. A change that resizes a container here would leave them dangling.
    while (!pending.empty()) {
        nlohmann::json* value = pending.back();
        pending.pop_back();
        if (value->is_array()) {
            for (nlohmann::json& item : *value)
                if (item.is_structured())
                    pending.push_back(&item);
            continue;
        }
        if (!value->is_object())
            continue;
        for (auto it = value->begin(); it != value->end(); ++it) {
            nlohmann::json& member = it.value();
            if (IsPathArgumentName(it.key())) {
                if (member.is_array()) {
                    for (nlohmann::json& item : member)
                        UnescapeInPlace(item);
                } else {
                    UnescapeInPlace(member);
                }
            }
            if (member.is_structured())
                pending.push_back(&member);
        }
    }
}

namespace {

// Calls `visit` with the name of each path member of `arguments` (at any
// depth) and each value it holds: the member's own value, and each item
// when it is an array. The walk ends when `visit` answers true.
void ForEachPathArgument(const nlohmann::json& arguments,
                         const std::function<bool(const std::string&, const nlohmann::json&)>& visit)
{
    std::vector<const nlohmann::json*> pending{&arguments};
    while (!pending.empty()) {
        const nlohmann::json* value = pending.back();
        pending.pop_back();
        if (value->is_array()) {
            for (const nlohmann::json& item : *value)
                if (item.is_structured())
                    pending.push_back(&item);
            continue;
        }
        if (!value->is_object())
            continue;
        for (auto it = value->begin(); it != value->end(); ++it) {
            const nlohmann::json& member = it.value();
            if (IsPathArgumentName(it.key())) {
                // The member is offered even when it is a list or an object, so a visitor has to
                // check the type before it reads a string.
                if (visit(it.key(), member))
                    return;
                if (member.is_array())
                    for (const nlohmann::json& item : member)
                        if (visit(it.key(), item))
                            return;
            }
            if (member.is_structured())
                pending.push_back(&member);
        }
    }
}

}  // namespace

std::string FindPathArgumentWithNul(const nlohmann::json& arguments)
{
    std::string found;
    ForEachPathArgument(arguments, [&found](const std::string& name, const nlohmann::json& value) {
        // An escaped NUL is seen only after UnescapePathArguments has run: before that, "%00" is
        // three ordinary characters.
        if (!value.is_string() || value.get_ref<const std::string&>().find('\0') == std::string::npos)
            return false;
        found = name;
        return true;
    });
    return found;
}

namespace {

// Every string of the path members of `arguments` longer than the quoted
// limit, in the walk's order.
std::vector<std::string_view> LongPathArguments(const nlohmann::json& arguments)
{
    // These views point into the strings of `arguments`, so they hold only while that value lives
    // unchanged.
    std::vector<std::string_view> found;
    ForEachPathArgument(arguments, [&found](const std::string&, const nlohmann::json& value) {
        if (value.is_string() && value.get_ref<const std::string&>().size() > kQuotedPathBytes)
            found.push_back(value.get_ref<const std::string&>());
        return false;
    });
    return found;
}

}  // namespace

std::string CutQuotedPathArguments(std::string text, const nlohmann::json& arguments)
{
    // A text this short cannot contain a path longer than the limit, so the walk is spared.
    if (text.size() <= kQuotedPathBytes)
        return text;
    for (const std::string_view path : LongPathArguments(arguments)) {
        std::size_t cut = kQuotedPathBytes;
        // Steps back while the first byte to be dropped continues a character. If a three-byte
        // character starts at offset 4095, byte 4096 is a continuation, so the cut moves to 4095
        // and the character is left out whole.
        while (cut > 0 && (static_cast<unsigned char>(path[cut]) & 0xC0) == 0x80)
            --cut;
        const std::string quoted = std::string(path.substr(0, cut)) + "\u2026 (cut at " + std::to_string(cut) + " of " +
                                   std::to_string(path.size()) + " bytes)";
        // The search resumes behind the replacement, so the text just put in is not searched
        // again.
        for (std::size_t at = text.find(path); at != std::string::npos; at = text.find(path, at + quoted.size()))
            text.replace(at, path.size(), quoted);
    }
    return text;
}

void CutQuotedPathArgumentsInReply(nlohmann::json& reply, const nlohmann::json& arguments)
{
    if (!reply.is_object())
        return;
    const auto error = reply.find("error");
    if (error == reply.end() || !error->is_object())
        return;
    // A holder without a message, or with one that is no string, is left alone. The size test
    // comes before the call so that a short message is not copied.
    const auto cut = [&](nlohmann::json& holder) {
        const auto message = holder.find("message");
        if (message != holder.end() && message->is_string() &&
            message->get_ref<const std::string&>().size() > kQuotedPathBytes)
            *message = CutQuotedPathArguments(message->get<std::string>(), arguments);
    };
    cut(*error);
    const auto data = error->find("data");
    if (data == error->end() || !data->is_object())
        return;
    const auto diagnostics = data->find("diagnostics");
    if (diagnostics != data->end() && diagnostics->is_array())
        for (nlohmann::json& diagnostic : *diagnostics)
            if (diagnostic.is_object())
                cut(diagnostic);
}

}  // namespace swmcp
