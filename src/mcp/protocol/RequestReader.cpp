#include "mcp/protocol/RequestReader.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <exception>
#include <limits>
#include <utility>

#include "common/text/JsonNesting.h"
#include "mcp/protocol/JsonMembers.h"
#include "mcp/protocol/JsonRpc.h"
#include "mcp/protocol/JsonSyntax.h"
#include "mcp/protocol/ToolArguments.h"
#include "mcp/protocol/ToolCatalogue.h"

namespace swmcp {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool EndsScalar(char c) { return c == ',' || c == '}' || c == ']' || IsBlank(c); }

using ValueCost = JsonValueCost;
using Member = JsonMember;

std::size_t SkipBlanks(std::string_view text, std::size_t at) { return SkipJsonBlanks(text, at); }

std::size_t SkipValue(std::string_view text, std::size_t at, ValueCost& cost) { return SkipJsonValue(text, at, cost); }

template <typename Visit>
void ForEachMember(std::string_view text, std::size_t at, Visit&& visit)
{
    VisitJsonMembers(text, at, [&](JsonMember& member) { visit(member); });
}

// The length of the UTF-8 character at `at` (well formed: no overlong form,
// no surrogate, nothing past U+10FFFF); 0 when there is none.
std::size_t Utf8Length(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3, low = lead == 0xE0 ? 0xA0 : 0x80, high = lead == 0xED ? 0x9F : 0xBF;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, low = lead == 0xF0 ? 0x90 : 0x80, high = lead == 0xF4 ? 0x8F : 0xBF;
    else
        return 0;
    if (at + length > text.size() || byte(at + 1) < low || byte(at + 1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF)
            return 0;
    return length;
}

// Four hexadecimal digits at `at`; -1 when they are not.
long HexQuad(std::string_view text, std::size_t at)
{
    if (at + 4 > text.size())
        return -1;
    long value = 0;
    for (std::size_t i = at; i < at + 4; ++i) {
        const char c = text[i];
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                     : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                                            : -1;
        if (digit < 0)
            return -1;
        value = value * 16 + digit;
    }
    return value;
}

void AppendCodePoint(std::string& out, unsigned long c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// A JSON string value, decoded into a text of its final room at once:
// the library's reader grows its decoded text and a second record of the
// raw one a byte at a time, which for a member of megabytes (a whole
// icon's source) held about three times the member. False for anything
// that is not exactly one string the JSON grammar accepts, which is then
// read by the library (with its refusal).
bool DecodeJsonString(std::string_view text, std::string& out)
{
    if (text.size() < 2 || text.front() != '"')
        return false;
    out.clear();
    out.reserve(text.size() - 2);
    std::size_t at = 1;
    while (at < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[at]);
        if (c == '"')
            return at + 1 == text.size();
        if (c < 0x20)
            return false;
        if (c != '\\') {
            const std::size_t length = Utf8Length(text, at);
            if (length == 0)
                return false;
            out.append(text, at, length);
            at += length;
            continue;
        }
        if (at + 1 >= text.size())
            return false;
        const char escape = text[at + 1];
        at += 2;
        switch (escape) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
            const long first = HexQuad(text, at);
            if (first < 0 || (first >= 0xDC00 && first <= 0xDFFF))
                return false;
            at += 4;
            unsigned long code = static_cast<unsigned long>(first);
            if (first >= 0xD800 && first <= 0xDBFF) {
                if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u')
                    return false;
                const long second = HexQuad(text, at + 2);
                if (second < 0xDC00 || second > 0xDFFF)
                    return false;
                at += 6;
                code = 0x10000 + ((code - 0xD800) << 10) + (static_cast<unsigned long>(second) - 0xDC00);
            }
            AppendCodePoint(out, code);
            break;
        }
        default:
            return false;
        }
    }
    return false;
}

nlohmann::json Build(std::string_view text)
{
    if (!text.empty() && text.front() == '"') {
        std::string decoded;
        if (DecodeJsonString(text, decoded))
            return nlohmann::json(std::move(decoded));
    }
    // Anything else, and a string the library refuses, as the library
    // reads it (its refusal included).
    return nlohmann::json::parse(text.begin(), text.end());
}

// The entries of the array `text` as 32-bit integers, up to the first that
// is not one, with the checks the tools make of a JSON list of integers.
PackedIntegerArray Pack(std::string name, std::string_view text, std::size_t count)
{
    PackedIntegerArray packed;
    packed.member = std::move(name);
    packed.count = count;
    packed.values.reserve(count);
    std::size_t at = SkipBlanks(text, 1);
    while (at < text.size() && text[at] != ']') {
        std::size_t end = at;
        ValueCost ignored;
        if (text[at] == '"' || text[at] == '{' || text[at] == '[')
            end = SkipValue(text, at, ignored);
        else
            while (end < text.size() && !EndsScalar(text[end]))
                ++end;
        const std::string_view entry = text.substr(at, end - at);
        const bool integral = !entry.empty() && (entry[0] == '-' || (entry[0] >= '0' && entry[0] <= '9')) &&
                              entry.find_first_of(".eE") == std::string_view::npos;
        if (!integral) {
            packed.fault = PackedIntegerArray::Fault::NotInteger;
            return packed;
        }
        // Past 64 bits the library reads an integer as a float.
        std::int64_t value = 0;
        const auto [stop, error] = std::from_chars(entry.data(), entry.data() + entry.size(), value);
        if (error != std::errc()) {
            std::uint64_t unsignedValue = 0;
            const bool fitsUnsigned = entry[0] != '-' &&
                                      std::from_chars(entry.data(), entry.data() + entry.size(), unsignedValue).ec ==
                                          std::errc();
            packed.fault = fitsUnsigned ? PackedIntegerArray::Fault::OutOfRange : PackedIntegerArray::Fault::NotInteger;
            return packed;
        }
        if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
            packed.fault = PackedIntegerArray::Fault::OutOfRange;
            return packed;
        }
        packed.values.push_back(static_cast<int>(value));
        at = SkipBlanks(text, end);
        if (at < text.size() && text[at] == ',')
            at = SkipBlanks(text, at + 1);
    }
    return packed;
}

// The members of params a tool reads as one packed list.
bool IsPackedList(const std::string& tool, const std::string& member)
{
    return tool == "selection_set" && member == "ordinals";
}

std::size_t BuildBudget(const ReadRequest& read) { return std::max(kBuiltArgumentsFloor, 2 * read.lineBytes); }

// `built`: what the envelope's members already took.
void ReadParams(ReadRequest& read, const std::string& tool, std::string_view text, const ValueCost& cost,
                std::size_t built)
{
    const std::size_t budget = BuildBudget(read);
    if (text.empty() || text[0] != '{') {
        if (built + cost.bytes > budget) {
            read.oversizedMember = "params";
            read.oversizedValues = cost.values;
            return;
        }
        read.request["params"] = Build(text);
        return;
    }
    const ArgumentReading reading = ReadingOfArguments(tool);
    // The members kept, last one of a name winning as in the library's
    // own reading; for a tool that refuses unlisted members, the first of
    // them in the object's order (the one it names) by name only.
    std::vector<Member> kept;
    std::optional<std::string> firstUnlisted;
    ForEachMember(text, 0, [&](Member& member) {
        if (!reading.Lists(member.name)) {
            if (reading.refusesUnlisted && (!firstUnlisted || member.name < *firstUnlisted))
                firstUnlisted = member.name;
            return;
        }
        const auto same = std::find_if(kept.begin(), kept.end(),
                                       [&](const Member& other) { return other.name == member.name; });
        if (same != kept.end())
            *same = std::move(member);
        else
            kept.push_back(std::move(member));
    });
    nlohmann::json params = nlohmann::json::object();
    if (firstUnlisted)
        params[*firstUnlisted] = nullptr;
    for (Member& member : kept) {
        if (IsPackedList(tool, member.name) && !member.value.empty() && member.value[0] == '[' &&
            member.cost.values > kPackedArrayFrom) {
            read.packed = Pack(member.name, member.value, member.cost.values - 1);
            continue;
        }
        built += member.cost.bytes;
        if (built > budget) {
            read.oversizedMember = member.name;
            read.oversizedValues = member.cost.values;
            return;
        }
        params[member.name] = Build(member.value);
    }
    read.request["params"] = std::move(params);
}

// An empty value of the JSON type whose text starts with `first`.
nlohmann::json EmptyOfType(char first)
{
    switch (first) {
    case '{':
        return nlohmann::json::object();
    case '[':
        return nlohmann::json::array();
    case 't':
        return true;
    case 'f':
        return false;
    case 'n':
        return nullptr;
    default:
        return 0;
    }
}

// The envelope's members, the last of a name winning as in the library's
// own reading. What is built is added to `built`.
void ReadEnvelopeMember(ReadRequest& read, const Member& member, std::size_t& built)
{
    const char first = member.value.empty() ? '\0' : member.value[0];
    if (member.name == "id") {
        read.idText.clear();
        read.request.erase("id");
        read.idNotScalar = first == '{' || first == '[';
        if (read.idNotScalar)
            return;
        read.idText.assign(member.value);
        // A long id is only echoed: the text is all the reply needs.
        if (member.value.size() <= kBuiltIdBytes)
            read.request["id"] = Build(member.value);
        else
            read.request["id"] = first == '"' ? nlohmann::json(std::string()) : EmptyOfType(first);
        // The id is kept as text and written back in the reply.
        built += 2 * member.cost.bytes;
    } else if (member.name == "method") {
        read.request.erase("method");
        read.methodTooLong = false;
        if (first != '"') {
            read.request["method"] = EmptyOfType(first);
            return;
        }
        // An escape writes a byte in at most six; past that the name is
        // too long whatever it holds.
        if (member.value.size() <= 6 * kMaxMethodBytes + 2) {
            nlohmann::json name = Build(member.value);
            if (name.get_ref<const std::string&>().size() <= kMaxMethodBytes) {
                built += member.cost.bytes;
                read.request["method"] = std::move(name);
                return;
            }
        }
        read.methodTooLong = true;
    } else if (member.name == "jsonrpc") {
        read.jsonrpc20 = false;
        if (first == '"' && member.value.size() <= 64)
            read.jsonrpc20 = Build(member.value) == "2.0";
    }
}

}  // namespace

ReadRequest ReadRequestLine(std::string_view line)
{
    ReadRequest read;
    read.lineBytes = line.size();
    if (sw::JsonNestsDeeperThan(line, kMaxJsonNesting)) {
        BoundedJson bounded = ParseBoundedJson(line);
        read.status = bounded.status;
        read.deep = bounded.deep;
        read.error = std::move(bounded.error);
        read.envelope = std::move(bounded.envelope);
        read.isObject = read.envelope.isObject;
        return read;
    }
    // The scan tells what is wrong and where without copying a token, so a
    // bad line costs no more than a good one, and a number past a double's
    // range is refused unread, as the library would refuse it.
    const JsonSyntaxFault fault = DiagnoseJsonSyntax(line);
    if (fault.syntax != JsonSyntax::Valid) {
        read.status = BoundedJsonStatus::NotJson;
        read.error = JsonSyntaxMessage(line, fault);
        return read;
    }
    read.status = BoundedJsonStatus::Parsed;
    // A byte order mark before the text is passed over, as the syntax check
    // and the library pass over it.
    const std::size_t start = SkipBlanks(line, line.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0);
    if (line[start] != '{') {
        // Not a request; what it holds is never read, only whether it is
        // an array.
        ValueCost cost;
        SkipValue(line, start, cost);
        if (cost.bytes <= kBuiltArgumentsFloor)
            read.request = Build(line);
        else
            read.request = line[start] == '[' ? nlohmann::json::array() : nlohmann::json();
        return read;
    }
    read.isObject = true;
    read.request = nlohmann::json::object();
    std::string_view params;
    ValueCost paramsCost;
    bool hasParams = false;
    std::size_t built = 0;
    ForEachMember(line, start, [&](Member& member) {
        if (member.name == "params") {
            params = member.value;
            paramsCost = member.cost;
            hasParams = true;
        } else {
            ReadEnvelopeMember(read, member, built);
        }
    });
    // A request refused for its id needs nothing more.
    if (read.idNotScalar)
        return read;
    if (hasParams) {
        const auto method = read.request.find("method");
        const std::string tool =
            method != read.request.end() && method->is_string() ? CanonicalizeMethodName(method->get<std::string>()) : "";
        ReadParams(read, tool, params, paramsCost, built);
    }
    return read;
}

std::string OversizedArgumentText(const std::string& member, std::size_t values)
{
    return "Argument " + member + " is too large to read: it holds " + std::to_string(values) + " values.";
}

ReplyPieces SplitReplyAroundId(const nlohmann::json& reply, std::string idText)
{
    ReplyPieces pieces;
    if (idText.empty() || !reply.is_object() || reply.find("id") == reply.end()) {
        pieces.head = SerializeReply(reply);
        return pieces;
    }
    // The same text SerializeReply writes (members in key order, no
    // blanks), with the id as the client wrote it.
    std::string* text = &pieces.head;
    *text = "{";
    bool first = true;
    for (auto it = reply.begin(); it != reply.end(); ++it) {
        if (!first)
            *text += ',';
        first = false;
        *text += SerializeReply(nlohmann::json(it.key()));
        *text += ':';
        if (it.key() == "id") {
            pieces.id = std::move(idText);
            text = &pieces.tail;
        } else {
            *text += SerializeReply(it.value());
        }
    }
    *text += '}';
    return pieces;
}

std::string SerializeReplyWithId(const nlohmann::json& reply, const std::string& idText)
{
    ReplyPieces pieces = SplitReplyAroundId(reply, idText);
    return pieces.head + pieces.id + pieces.tail;
}

}  // namespace swmcp
