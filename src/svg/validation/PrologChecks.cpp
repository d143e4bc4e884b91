/*
 * Screens SVG source before import and records where its elements lie. CheckXmlPrologForImport
 * walks the text once from one '<' to the next, keeping a stack of open elements, and passes an
 * XML declaration to CheckDeclaredEncoding and a document type to IsSvg11DocumentType. Refusals
 * with a text of their own fill `message` in English; malformed structure just returns false.
 * FindPrologMessageFormat later turns such a message back into its marked format and argument, so
 * the constants here serve both directions.
 */
#include "svg/validation/PrologChecks.h"

#include <cstring>

#include <wx/translation.h>

#include "common/text/TagScan.h"
#include "common/text/XmlText.h"

namespace swsvg {
namespace {

// Must keep exactly one "%s": CheckDeclaredEncoding fills it, and FindPrologMessageFormat splits
// the text around it.
const char* const kDeclaredButNotAscii =
    wxTRANSLATE("SVG declares %s but contains non-ASCII bytes or a conflicting byte-order mark. Convert the file to "
                "UTF-8; changing only its encoding declaration is not sufficient.");
const char* const kUnsupportedEncoding =
    wxTRANSLATE("Unsupported SVG encoding. Use UTF-8, US-ASCII, or ASCII-only ISO-8859-1 source.");
const char* const kInstructions = wxTRANSLATE("Processing instructions and external stylesheets are not supported.");
const char* const kMarkup = wxTRANSLATE("Custom entities and external XML declarations are not supported.");
const char* const kNesting = wxTRANSLATE("SVG nesting exceeds the supported geometry limit.");

bool StartsAt(std::string_view s, std::size_t pos, std::string_view token)
{
    // The length test comes first, so a token cut off by the end of the text is simply no match.
    return pos + token.size() <= s.size() && s.compare(pos, token.size(), token) == 0;
}

bool SkipSpaces(std::string_view s, std::size_t& pos, bool required)
{
    const std::size_t from = pos;
    while (pos < s.size() && sw::IsXmlSpace(s[pos]))
        ++pos;
    return !required || pos > from;
}

// A quoted literal equal to one of `choices`, either quote kind.
bool ReadQuoted(std::string_view s, std::size_t& pos, std::initializer_list<std::string_view> choices)
{
    if (pos >= s.size() || (s[pos] != '"' && s[pos] != '\''))
        return false;
    const char quote = s[pos];
    for (std::string_view choice : choices) {
        // The closing quote must follow the choice directly and be of the opening kind, so a
        // longer literal that merely begins with a choice fails.
        if (StartsAt(s, pos + 1, choice) && pos + 1 + choice.size() < s.size() && s[pos + 1 + choice.size()] == quote) {
            pos += choice.size() + 2;
            return true;
        }
    }
    return false;
}

}  // namespace

// Finds the first well-formed encoding pseudo-attribute and goes on searching after any candidate
// that fails. In `<?xml version="1.0" encoding="UTF-8"?>` the word is at 20, the quote at 29, and
// the result is offset 30 with value UTF-8. Offsets count from the start of `text`.
EncodingDeclarationMatch FindEncodingDeclaration(std::string_view text)
{
    EncodingDeclarationMatch match;
    std::size_t from = 0;
    while (true) {
        const std::size_t at = text.find("encoding", from);
        if (at == std::string_view::npos)
            return match;
        from = at + 1;
        // White space must come before the word, so a longer name ending in "encoding" is passed
        // over.
        if (at == 0 || !sw::IsXmlSpace(text[at - 1]))
            continue;
        std::size_t p = at + 8;
        SkipSpaces(text, p, false);
        if (p >= text.size() || text[p] != '=')
            continue;
        ++p;
        SkipSpaces(text, p, false);
        if (p >= text.size() || (text[p] != '"' && text[p] != '\''))
            continue;
        const char quote = text[p];
        const std::size_t valueStart = p + 1;
        std::size_t q = valueStart;
        // Stops at either quote kind; the test below then drops a value whose two quotes differ.
        while (q < text.size() && text[q] != '"' && text[q] != '\'')
            ++q;
        if (q >= text.size() || text[q] != quote)
            continue;
        match.found = true;
        match.valueOffset = valueStart;
        match.value.assign(text.substr(valueStart, q - valueStart));
        return match;
    }
}

// Accepts just the SVG 1.1 document type with its public and system identifiers, in this order and
// letter case.
bool IsSvg11DocumentType(std::string_view d)
{
    std::size_t p = 0;
    if (!StartsAt(d, p, "<!DOCTYPE"))
        return false;
    p += 9;
    if (!SkipSpaces(d, p, true) || !StartsAt(d, p, "svg"))
        return false;
    p += 3;
    if (!SkipSpaces(d, p, true) || !StartsAt(d, p, "PUBLIC"))
        return false;
    p += 6;
    if (!SkipSpaces(d, p, true) || !ReadQuoted(d, p, {"-//W3C//DTD SVG 1.1//EN"}))
        return false;
    if (!SkipSpaces(d, p, true) || !ReadQuoted(d, p,
                                               {"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd",
                                                "https://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd"}))
        return false;
    SkipSpaces(d, p, false);
    // Nothing but white space may stand between the system identifier and the final '>', which
    // rules out an internal subset and its entity declarations.
    return p + 1 == d.size() && d[p] == '>';
}

bool CheckDeclaredEncoding(std::string_view source, const std::string& declaration, std::string& message)
{
    const EncodingDeclarationMatch match = FindEncodingDeclaration(declaration);
    // No declared encoding passes without a look at the bytes.
    if (!match.found)
        return true;
    std::string lower = match.value;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    if (lower == "utf-8")
        return true;
    if (lower == "us-ascii" || lower == "iso-8859-1") {
        // Pure ASCII bytes mean the same in UTF-8, so such a source needs no conversion. The scan
        // covers the whole source, so a UTF-8 byte-order mark (EF BB BF) fails it too.
        for (char c : source) {
            if (static_cast<unsigned char>(c) >= 0x80) {
                message = kDeclaredButNotAscii;
                message.replace(message.find("%s"), 2, match.value);
                return false;
            }
        }
        return true;
    }
    message = kUnsupportedEncoding;
    return false;
}

// On success `elements` has gained one span per element, in document order, with offsets into
// `source`. `prepared` is filled only if the text had to change, so when it comes back empty the
// source can be used as it is.
bool CheckXmlPrologForImport(std::string_view source, std::string& prepared, std::vector<ElementSpan>& elements,
                             std::string& message)
{
    if (source.find('\0') != std::string_view::npos)
        return false;
    const bool hasMark = source.size() >= 3 && source.compare(0, 3, "\xEF\xBB\xBF") == 0;
    const std::string_view s(source);
    std::vector<std::size_t> open;
    // The vector may already hold spans; "no element yet" is judged against this count, while
    // parent indexes count from the start of the vector.
    const std::size_t firstElement = elements.size();
    bool doctypeSeen = false;
    std::size_t pos = 0;
    for (;;) {
        const std::size_t lt = s.find('<', pos);
        if (lt == std::string_view::npos) {
            if (!open.empty() || elements.size() == firstElement)
                return false;
            // The mark is cut last because the blanking of the document type relies on `prepared`
            // and `source` having equal offsets. Afterwards a span offset lies 3 bytes further on
            // than the same place in `prepared`.
            if (hasMark) {
                if (prepared.empty())
                    prepared = source;
                if (prepared.size() >= 3)
                    prepared.erase(0, 3);
            }
            return true;
        }
        if (StartsAt(s, lt, "<!--")) {
            const std::size_t end = s.find("-->", lt + 4);
            if (end == std::string_view::npos)
                return false;
            pos = end + 3;
        } else if (StartsAt(s, lt, "<![CDATA[")) {
            const std::size_t end = s.find("]]>", lt + 9);
            if (end == std::string_view::npos)
                return false;
            pos = end + 3;
        } else if (StartsAt(s, lt, "<?")) {
            // The search starts after "<?", so in "<?>" the one question mark cannot serve as both
            // opening and end.
            const std::size_t end = lt + 4 <= s.size() ? s.find("?>", lt + 2) : std::string_view::npos;
            if (end == std::string_view::npos)
                return false;
            const std::string_view instruction = s.substr(lt, end + 2 - lt);
            // The white space test tells the XML declaration from targets that only begin the same
            // way, such as `<?xml-stylesheet`.
            if (instruction.size() >= 6 && StartsAt(instruction, 0, "<?xml") && sw::IsXmlSpace(instruction[5])) {
                if (!CheckDeclaredEncoding(source, std::string(instruction), message))
                    return false;
            } else {
                message = kInstructions;
                return false;
            }
            pos = end + 2;
        } else if (StartsAt(s, lt, "<!")) {
            // One document type at most, and only ahead of the first element.
            if (doctypeSeen || elements.size() != firstElement)
                return false;
            const std::size_t gt = s.find('>', lt + 2);
            if (gt == std::string_view::npos)
                return false;
            if (!IsSvg11DocumentType(s.substr(lt, gt + 1 - lt))) {
                message = kMarkup;
                return false;
            }
            if (prepared.empty())
                prepared = source;
            // Overwrites the document type with as many spaces, so the offsets of everything after
            // it stay put.
            if (prepared.size() == source.size())
                prepared.replace(lt, gt + 1 - lt, gt + 1 - lt, ' ');
            doctypeSeen = true;
            pos = gt + 1;
        } else if (StartsAt(s, lt, "</")) {
            const std::size_t gt = s.find('>', lt + 2);
            if (gt == std::string_view::npos || open.empty())
                return false;
            // Closes the innermost open element, whose end was left at 0 when its start tag was
            // read. An end tag with nothing open was refused just above.
            elements[open.back()].end = gt + 1;
            open.pop_back();
            pos = gt + 1;
        } else {
            std::size_t p = lt + 1;
            while (p < s.size() && !sw::IsXmlSpace(s[p]) && s[p] != '/' && s[p] != '>')
                ++p;
            // An empty name, as in "< a" or "<>", is malformed.
            if (p == lt + 1)
                return false;
            const std::string_view name = s.substr(lt + 1, p - lt - 1);
            p = sw::FindTagClose(s, p);
            if (p == std::string_view::npos)
                return false;
            ElementSpan span;
            span.name.assign(name);
            span.start = lt;
            span.startTagEnd = p + 1;
            // `p` is at the '>' of the tag, so a slash right before it marks an empty element,
            // whose span ends with its start tag.
            const bool selfClosing = s[p - 1] == '/';
            span.end = selfClosing ? span.startTagEnd : 0;
            span.parent = open.empty() ? -1 : static_cast<std::int64_t>(open.back());
            // Only elements that stay open count towards depth: with 256 open, `<g>` is refused
            // while `<g/>` is still recorded.
            if (!selfClosing && open.size() >= 256) {
                message = kNesting;
                return false;
            }
            elements.push_back(std::move(span));
            // The stack holds indexes, not pointers, because `elements` may move its storage as it
            // grows.
            if (!selfClosing)
                open.push_back(elements.size() - 1);
            pos = p + 1;
        }
    }
}

// The reverse of filling in a message: fixed texts match whole and have no arguments, and the one
// with a field gives back the encoding name as the source spelled it. False, with both outputs
// empty, means the text is none of these.
bool FindPrologMessageFormat(const std::string& message, std::string& format, std::vector<std::string>& arguments)
{
    format.clear();
    arguments.clear();
    for (const char* fixed : {kUnsupportedEncoding, kInstructions, kMarkup, kNesting}) {
        if (message == fixed) {
            format = fixed;
            return true;
        }
    }
    const std::string_view pattern(kDeclaredButNotAscii);
    const std::size_t field = pattern.find("%s");
    const std::string_view before = pattern.substr(0, field);
    const std::string_view after = pattern.substr(field + 2);
    // The strict size test keeps the two fixed parts from overlapping in a short message and
    // demands an argument of at least one character.
    if (message.size() <= before.size() + after.size() || message.compare(0, before.size(), before) != 0 ||
        message.compare(message.size() - after.size(), after.size(), after) != 0)
        return false;
    format = kDeclaredButNotAscii;
    arguments.push_back(message.substr(before.size(), message.size() - before.size() - after.size()));
    return true;
}

}  // namespace swsvg
