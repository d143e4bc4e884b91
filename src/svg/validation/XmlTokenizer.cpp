/*
 * Scans XML text in one forward pass into a flat list of start tags with byte offsets into the
 * source, so that later checks can point at exact places. TokenizeXmlForChecks walks from one '<'
 * to the next and passes text and attribute values to CheckEntityReferences. False means a refusal
 * with a diagnostic, or a cancel. Malformed markup is not reported: the scan ends with true and
 * keeps the elements recorded so far.
 */
#include "svg/validation/XmlTokenizer.h"

#include <cstring>

#include <wx/translation.h>

#include "common/text/XmlText.h"

namespace swsvg {
namespace {

bool IsNameDelimiter(char c) { return sw::IsXmlSpace(c) || c == '/' || c == '=' || c == '>' || c == '?'; }

bool StartsAt(const std::string& s, std::size_t pos, const char* token)
{
    const std::size_t n = std::strlen(token);
    return pos + n <= s.size() && s.compare(pos, n, token) == 0;
}

// Position just past `terminator` searched from `from`, or npos.
std::size_t SkipPast(const std::string& s, std::size_t from, const char* terminator)
{
    const std::size_t found = s.find(terminator, from);
    return found == std::string::npos ? std::string::npos : found + std::strlen(terminator);
}

}  // namespace

const ScannedAttribute* ScannedElement::FindAttribute(const wxString& name) const
{
    // Names are compared as UTF-8 bytes, case included, and the first of several equal names wins.
    // The returned pointer leads into `attributes` and holds only while that vector is unchanged.
    const wxScopedCharBuffer utf8 = name.utf8_str();
    const std::string wanted(utf8.data(), utf8.length());
    for (const ScannedAttribute& attribute : attributes)
        if (attribute.name == wanted)
            return &attribute;
    return nullptr;
}

// Looks at source[start, end) and refuses the first named reference outside XML's five predefined
// ones. In "&foo;" at offset 0, stop is 4, the name is the 3 bytes from 1, and the diagnostic
// covers 5 bytes. An '&' with no ';' before the next space, '&', '<' or the end is passed over,
// and what follows '#' is not examined. The diagnostic is written only when false is returned.
bool CheckEntityReferences(const std::string& source, std::size_t start, std::size_t end,
                           SvgSourceDiagnostic& diagnostic)
{
    const char* data = source.data();
    std::size_t pos = start;
    while (pos < end) {
        const void* hit = std::memchr(data + pos, '&', end - pos);
        if (!hit)
            return true;
        const std::size_t amp = static_cast<const char*>(hit) - data;
        std::size_t stop = amp + 1;
        while (stop < end && data[stop] != ';' && data[stop] != '&' && data[stop] != '<' && !sw::IsXmlSpace(data[stop]))
            ++stop;
        if (stop < end && data[stop] == ';') {
            const std::string_view name(data + amp + 1, stop - amp - 1);
            const bool accepted = (!name.empty() && name[0] == '#') || name == "amp" || name == "lt" || name == "gt" ||
                                  name == "quot" || name == "apos";
            if (!accepted) {
                diagnostic = MakeDiagnosticAt(
                    wxS("svg.source.entity"),
                    wxString(wxTRANSLATE(
                        "Custom or external XML entities are not supported. Use ordinary SVG text or numeric "
                        "character references.")),
                    &source, static_cast<std::int64_t>(amp), stop + 1 - amp);
                return false;
            }
        }
        // Resumes at the stopping character, not after it, because that may be another '&': in
        // "&a&b;" the second reference is still found and refused.
        pos = stop;
    }
    return true;
}

bool TokenizeXmlForChecks(const std::string& source, std::vector<ScannedElement>& elements,
                          SvgSourceDiagnostic& diagnostic, const CancelCallback& cancel)
{
    const std::size_t size = source.size();
    std::size_t pos = 0;
    std::size_t depth = 0;
    std::size_t attributeCount = 0;
    // Indices of elements still waiting for their end tag. Indices stay good when `elements` grows
    // and reallocates, where pointers would not. Its size always equals `depth`.
    std::vector<std::size_t> open;
    const std::size_t firstElement = elements.size();
    std::size_t recorded = 0;
    while (pos < size) {
        // Polled once per piece of markup. This false comes without a diagnostic, so the caller
        // has to tell a cancel from a refusal itself.
        if (cancel && cancel())
            return false;
        const std::size_t lt = source.find('<', pos);
        // Runs before the test for a missing '<' so that text after the last tag is checked too.
        // Comments, CDATA sections and processing instructions are skipped whole, since '&' starts
        // no reference there.
        if (!CheckEntityReferences(source, pos, lt == std::string::npos ? size : lt, diagnostic))
            return false;
        if (lt == std::string::npos)
            return true;
        // The search starts behind the four-byte opener, so the dashes of "<!-->" cannot close the
        // comment they open. The plain "<!" test has to come last of its kind, as it would match
        // the longer openers too.
        if (StartsAt(source, lt, "<!--")) {
            pos = SkipPast(source, lt + 4, "-->");
        } else if (StartsAt(source, lt, "<![CDATA[")) {
            pos = SkipPast(source, lt + 9, "]]>");
        } else if (StartsAt(source, lt, "<?")) {
            pos = SkipPast(source, lt + 2, "?>");
        } else if (StartsAt(source, lt, "<!DOCTYPE")) {
            std::size_t p = lt + 9;
            // Holds the open quote character, or 0 outside quotes, so that a '>' or '[' inside a
            // quoted identifier neither ends the declaration nor counts as an internal subset.
            char quote = 0;
            for (; p < size; ++p) {
                const char c = source[p];
                if (quote) {
                    if (c == quote)
                        quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    break;
                } else if (c == '[') {
                    diagnostic = MakeDiagnosticAt(
                        wxS("svg.source.entity"),
                        wxString(wxTRANSLATE(
                            "Internal DTD declarations and custom XML entities are not supported by source checks.")),
                        &source, static_cast<std::int64_t>(p), 1);
                    return false;
                }
            }
            pos = p < size ? p + 1 : size;
        } else if (StartsAt(source, lt, "<!")) {
            const std::size_t gt = source.find('>', lt + 2);
            pos = gt == std::string::npos ? size : gt + 1;
        } else {
            const bool endTag = StartsAt(source, lt, "</");
            std::size_t p = lt + (endTag ? 2 : 1);
            const std::size_t nameStart = p;
            while (p < size && !IsNameDelimiter(source[p]))
                ++p;
            ScannedElement element;
            element.offset = lt;
            element.name.assign(source, nameStart, p - nameStart);
            for (;;) {
                while (p < size && sw::IsXmlSpace(source[p]))
                    ++p;
                // The element is stored only after its closing '>', so a tag cut off here or at
                // one of the returns below leaves no entry.
                if (p >= size)
                    return true;
                if (source[p] == '>') {
                    ++p;
                    break;
                }
                if (source[p] == '/' && p + 1 < size && source[p + 1] == '>') {
                    p += 2;
                    element.selfClosing = true;
                    break;
                }
                const std::size_t attrStart = p;
                while (p < size && !IsNameDelimiter(source[p]))
                    ++p;
                // No name was read, as with a '/' not followed by '>', so the scan gives up.
                if (p == attrStart)
                    return true;
                ScannedAttribute attribute;
                attribute.nameOffset = attrStart;
                const std::size_t attrNameEnd = p;
                while (p < size && sw::IsXmlSpace(source[p]))
                    ++p;
                if (p >= size || source[p] != '=')
                    return true;
                ++p;
                while (p < size && sw::IsXmlSpace(source[p]))
                    ++p;
                if (p >= size || (source[p] != '"' && source[p] != '\''))
                    return true;
                const char quote = source[p++];
                // Jumping to the matching quote keeps a '>' or '/' inside the value from ending
                // the tag.
                const std::size_t close = source.find(quote, p);
                if (close == std::string::npos)
                    return true;
                if (!CheckEntityReferences(source, p, close, diagnostic))
                    return false;
                // Counts for the whole call, and attributes written on end tags count as well
                // although they are not stored.
                if (++attributeCount > kMaxScannedAttributes) {
                    diagnostic =
                        MakeDiagnosticAt(wxS("svg.source.resource_limit"),
                                         wxString(wxTRANSLATE("Source checks are limited to 200,000 XML attributes.")),
                                         &source, static_cast<std::int64_t>(attrStart), attrNameEnd - attrStart);
                    return false;
                }
                if (!endTag) {
                    attribute.name.assign(source, attrStart, attrNameEnd - attrStart);
                    // Offsets delimit the raw value, references undecoded. For <a b="c"> the name
                    // is at 3, the value runs from 6 to 7 exclusive, and endOffset is 8, past the
                    // quote.
                    attribute.valueOffset = p;
                    attribute.valueEndOffset = close;
                    attribute.endOffset = close + 1;
                    element.attributes.push_back(std::move(attribute));
                }
                p = close + 1;
            }
            pos = p;
            if (endTag) {
                if (depth > 0)
                    --depth;
                // An end tag closes the innermost open element whatever its name, but only a
                // matching name is recorded. In <a><b></a> the end tag pops b, which gets no end
                // offset, and a stays open.
                if (!open.empty()) {
                    ScannedElement& popped = elements[open.back()];
                    open.pop_back();
                    if (popped.name == element.name)
                        popped.endTagNameOffset = static_cast<std::int64_t>(nameStart);
                }
            } else {
                // Tested before the element is stored, so one nested in kMaxScannedDepth open
                // elements is refused even if self-closing.
                if (recorded >= kMaxScannedElements || depth >= kMaxScannedDepth) {
                    diagnostic = MakeDiagnosticAt(
                        wxS("svg.source.resource_limit"),
                        wxString(wxTRANSLATE("Source checks are limited to 100,000 elements and 256 nested levels.")),
                        &source, static_cast<std::int64_t>(lt), p - lt);
                    return false;
                }
                const bool selfClosing = element.selfClosing;
                elements.push_back(std::move(element));
                ++recorded;
                if (!selfClosing) {
                    ++depth;
                    // `elements` may hold entries from before the call: with 3 already there, the
                    // first one recorded gets index 3 + 1 - 1 = 3.
                    open.push_back(firstElement + recorded - 1);
                }
            }
        }
        if (pos == std::string::npos)
            return true;
    }
    return true;
}

SvgSourceDiagnostic MakeAttributeDiagnostic(const wxString& code, const wxString& message, const std::string& source,
                                            const ScannedElement* element, const wxString& attribute)
{
    // Picks the narrowest place available: the attribute from its name through the closing quote,
    // else '<' and the element name (5 bytes for "<rect"), else no position at all.
    if (element) {
        if (const ScannedAttribute* found = element->FindAttribute(attribute))
            return MakeDiagnosticAt(code, message, &source, static_cast<std::int64_t>(found->nameOffset),
                                    found->endOffset - found->nameOffset);
        return MakeDiagnosticAt(code, message, &source, static_cast<std::int64_t>(element->offset),
                                element->name.size() + 1);
    }
    return MakeDiagnosticAt(code, message, nullptr, -1, 0);
}

}  // namespace swsvg
