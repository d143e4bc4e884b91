/*
 * Decides whether a file is the exchange file of an inline session and, if so, builds the binding
 * that ties a document to it. FindInlineSvgContextForFile goes from the path's text to the disk
 * and then to the descriptor, whose text ParseInlineSvgContext checks against the same path.
 * ReadStrictJsonObject reports a refusal by throwing, and its caller here turns that into an empty
 * result. The tests on names and ids work on text alone, so they run before any file is opened.
 */
#include "ide/InlineDescriptor.h"

#include <cstdint>
#include <exception>
#include <filesystem>
#include <vector>

#include "common/text/Utf8Validation.h"
#include "platform/FileIo.h"

namespace swide {

namespace {

const char* const kDescriptorNesting = "Inline descriptor nesting is not supported.";
const char* const kDescriptorDuplicate = "Duplicate/nested inline descriptor keys are not supported.";
const char* const kDescriptorMembers = "Unexpected inline descriptor keys or field types.";
const char* const kDescriptorProtocol = "shapewright-inline-context";

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The elements between separators; a trailing separator gives a last empty
// element, so that "exchange.svg/" is not "exchange.svg".
std::vector<std::string_view> SplitInlinePath(std::string_view path)
{
    // The elements are views into the caller's text and must not outlive it.
    std::vector<std::string_view> elements;
    std::size_t start = 0;
    // The test is "<=" so that a start just past a final slash gets one more pass, which adds the
    // empty last element.
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::size_t end = slash == std::string_view::npos ? path.size() : slash;
        // Empty elements between slashes are dropped and only a last one is kept: "a//b" gives "a"
        // and "b", "a/" gives "a" and "".
        if (end > start || slash == std::string_view::npos)
            elements.push_back(path.substr(start, end - start));
        if (slash == std::string_view::npos)
            break;
        start = slash + 1;
    }
    return elements;
}

// Takes a decoded code point, not a byte. These characters could break a title line, reorder the
// text around the name or make it look like a path.
bool IsForbiddenHostCodePoint(std::uint32_t c)
{
    return c <= 0x1F || (c >= 0x7F && c <= 0x9F) || c == 0x2F || c == 0x5C || c == 0x61C || c == 0x200E ||
           c == 0x200F || (c >= 0x2028 && c <= 0x202E) || (c >= 0x2066 && c <= 0x206F) || c == 0xFEFF;
}

// The JSON values 1.0 and true are neither unsigned nor integer and are refused.
bool IsJsonIntegerOne(const nlohmann::json& value)
{
    if (value.is_number_unsigned())
        return value.get<std::uint64_t>() == 1;
    if (value.is_number_integer())
        return value.get<std::int64_t>() == 1;
    return false;
}

// The member must exist, because at throws otherwise; ParseInlineSvgContext calls this after the
// member set has been checked.
bool IsJsonString(const nlohmann::json& object, const char* name, const char* required)
{
    const nlohmann::json& value = object.at(name);
    return value.is_string() && value.get_ref<const std::string&>() == required;
}

}  // namespace

bool IsUuidV4Text(std::string_view text)
{
    if (text.size() != 36)
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // The dashes of 8-4-4-4-12 fall at these indexes, so the third group starts at 14 with the
        // version digit and the fourth at 19 with the variant digit.
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-')
                return false;
        } else if (!IsHexDigit(c)) {
            return false;
        }
    }
    const char variant = text[19];
    return text[14] == '4' &&
           (variant == '8' || variant == '9' || variant == 'a' || variant == 'b' || variant == 'A' || variant == 'B');
}

bool IsInlineExchangePath(const std::string& path)
{
    if (path.empty() || path[0] != '/')
        return false;
    const std::vector<std::string_view> elements = SplitInlinePath(std::string_view(path).substr(1));
    // The count is tested first because the index size - 3 would wrap around for fewer elements.
    // "/tmp/inline-sessions/ID/exchange.svg" has four: the folder name is at index 1 and the id at
    // index 2.
    if (elements.size() < 3 || elements.back() != kExchangeFileName ||
        elements[elements.size() - 3] != kInlineSessionsFolderName)
        return false;
    // Splitting drops empty elements, so a leading "//" has to be looked for in the whole path.
    if (path.find('\0') != std::string::npos || path.rfind("//", 0) == 0)
        return false;
    for (std::string_view element : elements) {
        if (element == "." || element == "..")
            return false;
    }
    return IsUuidV4Text(elements[elements.size() - 2]);
}

bool ReadSmallRegularFile(const std::string& path, std::string* content)
{
    // The file calls used here give a value that tests true on failure, so each "if" around one is
    // the error branch.
    try {
        swplatform::ScopedFileHandle handle;
        if (swplatform::OpenForReading(std::filesystem::path(path), handle))
            return false;
        swplatform::FileIdentity before;
        // The identity is taken from the open handle, so it describes the very file that is read
        // below, even if the path is given to another file meanwhile.
        if (swplatform::QueryIdentity(handle, before) || !before.regular || before.links != 1)
            return false;
        // Without content the size limit does not apply, which lets an exchange file be larger
        // than 4096 bytes.
        if (!content)
            return true;
        if (before.size > kSmallSessionFileLimit)
            return false;
        // One byte past the limit, so that a file that grew is seen.
        std::string bytes(kSmallSessionFileLimit + 1, '\0');
        std::size_t total = 0;
        // One call may return fewer bytes than asked for, so reading goes on until nothing comes
        // or the buffer is full.
        while (total < bytes.size()) {
            std::size_t got = 0;
            if (swplatform::ReadSome(handle, bytes.data() + total, bytes.size() - total, got))
                return false;
            if (got == 0)
                break;
            total += got;
        }
        // A file that had 4096 bytes and grew fills all 4097 and is refused here; one that shrank
        // gives too few.
        if (total != before.size)
            return false;
        // A rewrite of the same length passes the byte count, so the write time is compared as
        // well.
        swplatform::FileIdentity after;
        if (swplatform::QueryIdentity(handle, after) || after.links != 1 || after.size != before.size ||
            after.modifiedSeconds != before.modifiedSeconds || after.modifiedNanoseconds != before.modifiedNanoseconds)
            return false;
        bytes.resize(total);
        *content = std::move(bytes);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool IsValidHostDisplayName(std::string_view text)
{
    if (text.empty() || text.size() > kMaxHostNameBytes || text == "." || text == "..")
        return false;
    // This must come before the loop below, which takes the length from the lead byte and reads
    // the bytes after it without testing for the end of the text.
    std::string message;
    if (!sw::ValidateUtf8(text, message))
        return false;
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 1;
        std::uint32_t c = lead;
        // The lead byte gives the length and the top bits, and each following byte adds six. For
        // the bytes C3 A9, c starts as 3 and becomes 3 * 64 + 0x29 = 0xE9, one code point.
        if (lead >= 0xF0) {
            length = 4;
            c = lead & 0x07;
        } else if (lead >= 0xE0) {
            length = 3;
            c = lead & 0x0F;
        } else if (lead >= 0xC0) {
            length = 2;
            c = lead & 0x1F;
        }
        for (std::size_t k = 1; k < length; ++k)
            c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += length;
        if (++count > kMaxHostNameCodePoints || IsForbiddenHostCodePoint(c))
            return false;
    }
    return true;
}

nlohmann::json ReadStrictJsonObject(std::string_view text, const std::set<std::string>& expected,
                                    const StrictJsonMessages& messages, const char* typeMessage)
{
    // Names are collected while parsing because the finished object holds each name once and would
    // no longer show a repeat.
    std::set<std::string> seen;
    // Depth counts the containers open around an event: the top-level
    // object's members are at 1, the contents of a container they hold at 2.
    const nlohmann::json::parser_callback_t check = [&](int depth, nlohmann::json::parse_event_t event,
                                                        nlohmann::json& parsed) {
        // In {"a":[1]} the 1 is seen at depth 2 and passes; in {"a":[[1]]} it is at depth 3 and is
        // refused.
        if (depth > 2)
            throw std::runtime_error(messages.nesting);
        if (event == nlohmann::json::parse_event_t::key) {
            // A key at depth 2 belongs to a nested object, so {"a":{"b":1}} gets the duplicate
            // message rather than the nesting one.
            if (depth != 1 || !seen.insert(parsed.get<std::string>()).second)
                throw std::runtime_error(messages.duplicate);
        }
        return true;
    };
    nlohmann::json value;
    try {
        // The flags ask for exceptions and refuse comments. The callback's runtime_error is not a
        // JSON library exception, so it passes the handler below with its own message.
        value = nlohmann::json::parse(text.begin(), text.end(), check, true, false);
    } catch (const nlohmann::json::exception& error) {
        throw std::runtime_error(error.what());
    }
    if (!value.is_object() || seen != expected)
        throw std::runtime_error(typeMessage);
    return value;
}

std::optional<InlineSvgContext> ParseInlineSvgContext(std::string_view descriptor, const wxString& exchangeFile)
{
    try {
        if (descriptor.size() > kSmallSessionFileLimit)
            return std::nullopt;
        const std::string path = exchangeFile.utf8_string();
        if (!IsInlineExchangePath(path))
            return std::nullopt;
        static const std::set<std::string> members{"exchangeFile", "hostDisplayName", "protocol", "schemaVersion",
                                                   "sessionId"};
        const nlohmann::json object =
            ReadStrictJsonObject(descriptor, members, {kDescriptorNesting, kDescriptorDuplicate}, kDescriptorMembers);
        if (!IsJsonIntegerOne(object.at("schemaVersion")) || !IsJsonString(object, "protocol", kDescriptorProtocol) ||
            !IsJsonString(object, "exchangeFile", kExchangeFileName))
            return std::nullopt;
        // The id in the descriptor must equal the folder name exactly, letter case included. As
        // the path check has already required that name to be a UUID, the id needs no format test
        // of its own.
        const std::string folderName = std::filesystem::path(path).parent_path().filename().string();
        const nlohmann::json& sessionId = object.at("sessionId");
        if (!sessionId.is_string() || sessionId.get_ref<const std::string&>() != folderName)
            return std::nullopt;
        const nlohmann::json& host = object.at("hostDisplayName");
        if (!host.is_string() || !IsValidHostDisplayName(host.get_ref<const std::string&>()))
            return std::nullopt;
        InlineSvgContext context;
        context.sessionId = folderName;
        context.hostDisplayName = wxString::FromUTF8(host.get_ref<const std::string&>());
        context.exchangeFile = exchangeFile;
        return context;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<InlineSvgContext> FindInlineSvgContextForFile(const wxString& path)
{
    try {
        const std::string file = path.utf8_string();
        // The cheapest test comes first, and the disk is touched only for paths with the right
        // layout. The null argument asks for the file's kind and link count alone.
        if (!IsInlineExchangePath(file) || !HasPlainDirectoryAncestors(file) || !ReadSmallRegularFile(file, nullptr))
            return std::nullopt;
        const std::string descriptorPath = (std::filesystem::path(file).parent_path() / kDescriptorFileName).string();
        std::string descriptor;
        if (!ReadSmallRegularFile(descriptorPath, &descriptor))
            return std::nullopt;
        return ParseInlineSvgContext(descriptor, path);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace swide
