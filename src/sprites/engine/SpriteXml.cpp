/*
 * Reads a sprite once as raw text and once as a tree, and ties the two together so that each
 * element has both its byte offsets and its node. ScanXmlSpans must run first; ParseScannedSprite
 * then loads the same bytes, and MatchParsedTree walks both in document order and fails if they
 * disagree. The remaining functions read attributes, numbers, lengths, transforms and CSS text.
 * They use the classic locale for numbers and report a failure for forms they do not handle.
 */
#include "sprites/engine/SpriteXml.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <locale>
#include <sstream>

#include <wx/translation.h>
#include <wx/xml/xml.h>

#include "common/text/TagScan.h"
#include "common/text/TextConversion.h"
#include "svg/validation/SourceDecoding.h"
#include "svg/validation/SourceValidation.h"
#include "common/text/XmlDocumentLoad.h"

namespace swsprite {

const char* const kSvgNamespace = "http://www.w3.org/2000/svg";
const char* const kXlinkNamespace = "http://www.w3.org/1999/xlink";

namespace {

bool IsNameEnd(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '/' || c == '>'; }

bool IsFiniteInRange(double v) { return std::isfinite(v) && std::fabs(v) <= kMaxSpriteNumber; }

}  // namespace

// Built once on first use; the transparent comparison lets a string_view be looked up without
// making a string.
const std::set<std::string, std::less<>>& InheritablePaintProperties()
{
    static const std::set<std::string, std::less<>> names = {
        "fill",           "stroke",          "color",           "fill-opacity",     "stroke-opacity",
        "stroke-width",   "stroke-linecap",  "stroke-linejoin", "stroke-miterlimit", "stroke-dasharray",
        "stroke-dashoffset", "fill-rule",    "clip-rule",       "visibility",       "shape-rendering"};
    return names;
}

void SetError(wxString* error, const wxString& message)
{
    // Callers that do not need the reason pass null.
    if (error)
        *error = message;
}

// Spans come out in the order of the opening tags, so a parent precedes its children and the root
// is span 0. `symbolOrView` is only ever set, so the caller must initialize it. `parseCopy` stays
// empty unless a declaration had to be blanked. After a failure the spans are incomplete.
bool ScanXmlSpans(std::string_view source, std::vector<XmlSpan>& spans, bool& symbolOrView, std::string& parseCopy,
                  wxString* error)
{
    spans.clear();
    parseCopy.clear();
    // Room for every element up front: a large sprite would otherwise move
    // its spans several times over. Closing tags and comments are counted
    // too, so this errs high, within the element limit.
    spans.reserve(std::min<std::size_t>(std::count(source.begin(), source.end(), '<'), kMaxSpriteElements));
    // Holds the indices of the open elements, innermost last.
    std::vector<std::size_t> stack;
    bool customEntities = false;
    std::size_t p = 0;
    while (true) {
        const std::size_t lt = source.find('<', p);
        if (lt == std::string_view::npos)
            break;
        const std::string_view rest = source.substr(lt);
        const char* terminator = nullptr;
        std::size_t openLength = 0;
        // Comments and CDATA also begin with "<!", so they must be recognized before declarations.
        // Their content may hold angle brackets that are not tags, so they are skipped whole.
        if (rest.substr(0, 4) == "<!--") {
            terminator = "-->";
            openLength = 4;
        } else if (rest.substr(0, 9) == "<![CDATA[") {
            terminator = "]]>";
            openLength = 9;
        } else if (rest.substr(0, 2) == "<?") {
            terminator = "?>";
            openLength = 2;
        }
        if (terminator) {
            // Searching behind the opener keeps "<!-->" from closing itself with its own dashes.
            const std::size_t end = source.find(terminator, lt + openLength);
            if (end == std::string_view::npos) {
                SetError(error, wxTRANSLATE("The SVG contains an unfinished XML construct."));
                return false;
            }
            p = end + std::char_traits<char>::length(terminator);
            continue;
        }
        // A declaration ends at the first '>' outside quotes and brackets.
        if (rest.substr(0, 2) == "<!") {
            int depth = 0;
            char quote = 0;
            std::size_t end = std::string_view::npos;
            for (std::size_t i = lt + 2; i < source.size(); ++i) {
                const char c = source[i];
                if (quote != 0) {
                    if (c == quote)
                        quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '[') {
                    ++depth;
                    // Any unquoted '[' counts as an internal subset. The refusal waits until the
                    // scan is over, so structural errors are reported first.
                    customEntities = true;
                } else if (c == ']') {
                    if (depth > 0)
                        --depth;
                } else if (c == '>' && depth == 0) {
                    end = i;
                    break;
                }
            }
            if (end == std::string_view::npos) {
                SetError(error, wxTRANSLATE("The SVG declaration is unfinished."));
                return false;
            }
            // The copy is made at the first declaration and reused for later ones. Spaces replace
            // the bytes one for one, so offsets in the copy still fit the source.
            if (parseCopy.empty())
                parseCopy.assign(source);
            for (std::size_t i = lt; i <= end; ++i)
                parseCopy[i] = ' ';
            p = end + 1;
            continue;
        }
        const bool closing = rest.size() > 1 && rest[1] == '/';
        const std::size_t nameStart = lt + (closing ? 2 : 1);
        std::size_t nameEnd = nameStart;
        while (nameEnd < source.size() && !IsNameEnd(source[nameEnd]))
            ++nameEnd;
        // Catches "<>" and a blank after the bracket, as in "< g>".
        if (nameEnd == nameStart) {
            SetError(error, wxTRANSLATE("An SVG element name is missing."));
            return false;
        }
        const std::string_view name = source.substr(nameStart, nameEnd - nameStart);
        if (!closing) {
            // Prefixes are ignored, so "svg:view" counts as a view.
            const std::string_view local = LocalName(name);
            if (local == "symbol" || local == "view")
                symbolOrView = true;
        }
        const std::size_t gt = sw::FindTagClose(source, nameEnd);
        if (gt == std::string_view::npos) {
            SetError(error, wxTRANSLATE("An SVG opening tag is unfinished."));
            return false;
        }
        if (closing) {
            // A closing tag must match the innermost open element by its full name, prefix
            // included.
            if (stack.empty() || spans[stack.back()].name != name) {
                SetError(error, wxTRANSLATE("The SVG element nesting is invalid."));
                return false;
            }
            spans[stack.back()].closeStart = lt;
            spans[stack.back()].closeEnd = gt + 1;
            stack.pop_back();
            p = gt + 1;
            continue;
        }
        // Checked before the element is added. A self-closing element is refused too when the
        // stack is full, although it would never be pushed.
        if (spans.size() >= kMaxSpriteElements || stack.size() >= kMaxSpriteDepth) {
            SetError(error, wxTRANSLATE("The sprite exceeds XML element or nesting limits."));
            return false;
        }
        XmlSpan span;
        span.name = name;
        span.openStart = lt;
        span.openEnd = gt + 1;
        span.parent = stack.empty() ? kNoSpan : stack.back();
        if (gt > lt && source[gt - 1] == '/') {
            // For "<g/>" at offset 10 the '>' is at 13: closeStart is 12, the slash, and openEnd
            // and closeEnd are both 14. The element has no content and stays off the stack.
            span.selfClosing = true;
            span.closeStart = gt - 1;
            span.closeEnd = span.openEnd;
            spans.push_back(std::move(span));
        } else {
            spans.push_back(std::move(span));
            stack.push_back(spans.size() - 1);
        }
        p = gt + 1;
    }
    if (!stack.empty()) {
        SetError(error, wxTRANSLATE("An SVG element is not closed."));
        return false;
    }
    if (customEntities) {
        SetError(error, wxTRANSLATE("Custom XML entities are not supported in sprite documents."));
        return false;
    }
    return true;
}

// Walks the tree in document order, the order of the spans, and pairs them by name. The nodes
// belong to the document, so the span pointers are valid only as long as its tree is. A false
// result may leave some spans already paired.
bool MatchParsedTree(wxXmlNode* root, std::vector<XmlSpan>& spans)
{
    std::size_t k = 0;
    // Iterative walk: deep trees must not recurse.
    wxXmlNode* node = root;
    while (node) {
        // Text and comments have no span and are passed over.
        if (node->GetType() == wxXML_ELEMENT_NODE) {
            if (k >= spans.size() || sw::ToUtf8(node->GetName()) != spans[k].name)
                return false;
            spans[k++].node = node;
            if (node->GetChildren()) {
                node = node->GetChildren();
                continue;
            }
        }
        // Climbs to the nearest ancestor with a next sibling, but never above the root, so nodes
        // beside the root are not visited.
        while (node && node != root && !node->GetNext())
            node = node->GetParent();
        if (!node || node == root)
            break;
        node = node->GetNext();
    }
    // Left-over spans mean that the parser saw fewer elements than the scan.
    return k == spans.size();
}

// `spans` and `parseCopy` must come from ScanXmlSpans on the same bytes. The copy is used up here
// and comes back empty unless validation fails.
bool ParseScannedSprite(const std::string& bytes, std::vector<XmlSpan>& spans, std::string& parseCopy,
                        wxXmlDocument& document, wxString* error)
{
    swsvg::SvgSourceValidationOptions options;
    options.checkSemantics = false;
    options.maxDiagnostics = 100;
    // Matches the whitespace flag of the load below, so a tree taken over has the same nodes as
    // one parsed here.
    options.keepWhitespaceInTree = true;
    // The check parses the whole text into a tree; when that tree stands for
    // exactly the text this parse would read, it is taken over instead of
    // parsing the sprite a second time.
    swsvg::LoadedXmlTree checked;
    // The bytes are the text's UTF-8 form: checking them spares the check a
    // second whole-text conversion, and a NUL or a lone surrogate fails both
    // forms alike.
    const swsvg::SvgSourceValidationResult check = swsvg::ValidateSvgSourceUtf8(bytes, {}, options, &checked);
    if (!check.valid) {
        SetError(error, check.diagnostic.message);
        return false;
    }
    // The declared encoding is renamed to UTF-8, which the copy is; a copy
    // that already says so (or says nothing) is parsed as it stands, sparing
    // two whole-text conversions of a large sprite.
    const std::string& copy = parseCopy.empty() ? bytes : parseCopy;
    const std::string declared = AsciiLowercase(swsvg::FindDeclaredEncoding(copy).value);
    const bool renamed = !declared.empty() && declared != "utf-8";
    bool parsed = false;
    // The checked tree may stand in only if nothing was blanked, the encoding needs no renaming
    // and it was read from exactly these bytes.
    if (parseCopy.empty() && !renamed && checked.Holds(bytes)) {
        // Detaching hands over ownership; otherwise both documents would delete the same nodes.
        document.SetDocumentNode(checked.document.DetachDocumentNode());
        parsed = true;
    } else {
        const std::string converted =
            renamed ? sw::ToUtf8(swsvg::DecodeSourceAsUtf8(sw::FromUtf8(copy))) : std::string();
        const std::string& decoded = renamed ? converted : copy;
        parsed = sw::LoadXmlDocument(decoded, document, wxXMLDOC_KEEP_WHITESPACE_NODES);
    }
    // Cleared only now, because `copy` may refer to it during the parse.
    parseCopy.clear();
    if (!parsed || !document.GetRoot() || !MatchParsedTree(document.GetRoot(), spans)) {
        SetError(error, wxTRANSLATE("The sprite XML could not be indexed without changing its source."));
        return false;
    }
    return true;
}

bool ParseSpriteUtf8(const std::string& bytes, std::vector<XmlSpan>& spans, wxXmlDocument& document, bool& symbolOrView,
                     wxString* error)
{
    std::string parseCopy;
    // The order counts: the parse needs the spans and copy filled by the scan, and does not run if
    // that fails.
    return ScanXmlSpans(bytes, spans, symbolOrView, parseCopy, error) &&
           ParseScannedSprite(bytes, spans, parseCopy, document, error);
}

bool ParseAndIndexSprite(const wxString& text, std::vector<XmlSpan>& spans, wxXmlDocument& document, bool& symbolOrView,
                         wxString* error)
{
    const std::string bytes = sw::ToUtf8(text);
    // The limit applies to UTF-8 bytes, so text with non-ASCII characters reaches it with fewer
    // characters. ParseSpriteUtf8 does not check the size itself.
    if (bytes.size() > kMaxSpriteBytes) {
        SetError(error, wxTRANSLATE("Sprite source is limited to 16 MiB."));
        return false;
    }
    return ParseSpriteUtf8(bytes, spans, document, symbolOrView, error);
}

// Cuts after the first colon: "svg:g" gives "g". The result points into the argument and must not
// outlive it.
std::string_view LocalName(std::string_view qualified)
{
    const std::size_t colon = qualified.find(':');
    return colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
}

std::string QualifiedName(const wxXmlNode* element) { return element ? sw::ToUtf8(element->GetName()) : std::string(); }

// Returns a copy, because the name it is cut from is a temporary.
std::string LocalName(const wxXmlNode* element) { return std::string(LocalName(QualifiedName(element))); }

// The names are ASCII literals: read as such, not through the locale.
bool HasAttribute(const wxXmlNode* element, const char* name)
{
    return element && element->HasAttribute(wxString::FromAscii(name));
}

// Missing and empty attributes both give an empty string; HasAttribute tells them apart.
std::string AttributeUtf8(const wxXmlNode* element, const char* name)
{
    wxString value;
    if (!element || !element->GetAttribute(wxString::FromAscii(name), &value))
        return {};
    return sw::ToUtf8(value);
}

// Adds to what the set already holds, and repeated ids collapse into one. The queue grows during
// the loop, so it is walked by index, which survives a reallocation.
void CollectElementIdsUtf8(const wxXmlNode* root, std::set<std::string>& ids)
{
    if (root == nullptr)
        return;
    std::vector<const wxXmlNode*> queue{root};
    for (std::size_t q = 0; q < queue.size(); ++q) {
        if (queue[q]->HasAttribute("id"))
            ids.insert(sw::ToUtf8(queue[q]->GetAttribute("id")));
        for (const wxXmlNode* child = queue[q]->GetChildren(); child; child = child->GetNext())
            if (child->GetType() == wxXML_ELEMENT_NODE)
                queue.push_back(child);
    }
}

bool IsSvgNamespaceElement(const wxXmlNode* element)
{
    if (!element)
        return false;
    // Asked of every element of every icon: the names are compared as
    // toolkit text, without a conversion per ancestor.
    static const wxString xmlns = wxS("xmlns");
    static const wxString svgNamespace = wxString::FromUTF8(kSvgNamespace);
    const wxString& name = element->GetName();
    const int colon = name.Find(':');
    // "svg:g" looks for "xmlns:svg", plain "g" for "xmlns". The nearest declaration decides, even
    // if it names another namespace.
    const wxString declaring = colon == wxNOT_FOUND ? xmlns : xmlns + wxS(':') + name.Left(colon);
    wxString value;
    for (const wxXmlNode* node = element; node && node->GetType() == wxXML_ELEMENT_NODE; node = node->GetParent())
        if (node->GetAttribute(declaring, &value))
            return value == svgNamespace;
    // With no declaration found, an unprefixed name is accepted as SVG and a prefixed one is not.
    return colon == wxNOT_FOUND;
}

// The element itself counts as well as its ancestors, so a title element is inside descriptive
// content.
bool IsInsideDescriptiveContent(const std::vector<XmlSpan>& spans, std::size_t index)
{
    for (std::uint64_t i = index; i != kNoSpan && i < spans.size(); i = spans[i].parent) {
        const std::string_view local = LocalName(spans[i].name);
        if (local == "metadata" || local == "title" || local == "desc" || local == "foreignObject")
            return true;
    }
    return false;
}

// Changes single bytes and never the length, so positions found in the result also fit the
// original text.
std::string AsciiLowercase(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Returns a view into the same storage, so the text passed in must outlive it.
std::string_view TrimXmlSpace(std::string_view text)
{
    while (!text.empty() && IsXmlSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsXmlSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// Appends to `out` without clearing it, and adds nothing on failure. Blank text succeeds with no
// numbers, so callers must check the count. "0,0 24 24" gives four numbers.
bool ParseNumberList(std::string_view text, std::vector<double>& out)
{
    std::string copy(text);
    for (char& c : copy)
        if (c == ',')
            c = ' ';
    std::istringstream stream(copy);
    stream.imbue(std::locale::classic());
    std::vector<double> numbers;
    double value = 0;
    while (stream >> value) {
        if (!IsFiniteInRange(value))
            return false;
        numbers.push_back(value);
    }
    // The loop also stops at text that is no number: in "24px" the stream halts at the 'p' before
    // the end, and the list is rejected.
    if (!stream.eof())
        return false;
    out.insert(out.end(), numbers.begin(), numbers.end());
    return true;
}

bool ReadViewBox(const wxXmlNode* element, std::string& text)
{
    // Written before the check, so `text` holds the raw attribute even when the result is false.
    text = AttributeUtf8(element, "viewBox");
    std::vector<double> numbers;
    return ParseNumberList(text, numbers) && numbers.size() == 4 && numbers[2] > 0 && numbers[3] > 0;
}

// Takes plain numbers only; "24px" fails here but passes ReadLengthAttribute. The fallback is used
// unchecked, so callers can pass -1 to detect a missing attribute. On failure `value` is
// unchanged.
bool ReadNumberAttribute(const wxXmlNode* element, const char* name, double& value, double fallback)
{
    if (!HasAttribute(element, name)) {
        value = fallback;
        return true;
    }
    std::vector<double> numbers;
    if (!ParseNumberList(AttributeUtf8(element, name), numbers) || numbers.size() != 1)
        return false;
    value = numbers[0];
    return true;
}

// `reference` is what 100% stands for and matters only for percentages.
bool ReadLengthAttribute(const wxXmlNode* element, const char* name, double& value, double fallback, double reference)
{
    if (!HasAttribute(element, name)) {
        value = fallback;
        return true;
    }
    return ReadLengthText(AttributeUtf8(element, name), value, reference);
}

// Accepts a plain number, "px" or '%'; other units stay in the text and make the number list fail.
// `value` is written only on success.
bool ReadLengthText(std::string_view raw, double& value, double reference)
{
    std::string_view text = TrimXmlSpace(raw);
    bool percent = false;
    if (!text.empty() && text.back() == '%') {
        percent = true;
        text.remove_suffix(1);
    } else if (text.size() >= 3 && text.substr(text.size() - 2) == "px") {
        text.remove_suffix(2);
    }
    std::vector<double> numbers;
    if (!ParseNumberList(text, numbers) || numbers.size() != 1)
        return false;
    double result = numbers[0];
    if (percent) {
        // Without a positive reference even "0%" is refused.
        if (!std::isfinite(reference) || reference <= 0)
            return false;
        // With a reference of 48, "50%" gives 48 / 100 * 50 = 24. The range is checked again
        // below, as a large percentage can exceed it.
        result = reference / 100.0 * numbers[0];
    }
    if (!IsFiniteInRange(result))
        return false;
    value = result;
    return true;
}

// Starts at the parent and takes the nearest svg or symbol with a valid viewBox, passing over
// those with a broken one. The full name is compared, so prefixed elements are skipped. The
// numbers are appended, so `out` should be empty.
bool FindAncestorViewBox(const wxXmlNode* element, std::vector<double>& out)
{
    for (const wxXmlNode* node = element ? element->GetParent() : nullptr; node && node->GetType() == wxXML_ELEMENT_NODE;
         node = node->GetParent()) {
        const std::string name = QualifiedName(node);
        std::string text;
        if ((name == "svg" || name == "symbol") && ReadViewBox(node, text)) {
            ParseNumberList(text, out);
            return true;
        }
    }
    return false;
}

// Stricter than ReadLengthText: "0", "-0" and "0px" are zero, but "0%" and "0 px" are not.
bool IsZeroLength(std::string_view text)
{
    text = TrimXmlSpace(text);
    if (text.size() >= 2 && text.substr(text.size() - 2) == "px")
        text.remove_suffix(2);
    if (text.empty() || IsXmlSpace(text.back()) || IsXmlSpace(text.front()))
        return false;
    std::istringstream stream{std::string(text)};
    stream.imbue(std::locale::classic());
    double value = 1;
    stream >> std::noskipws >> value;
    // Anything left after the number makes the text something other than a plain zero.
    if (stream.fail() || stream.peek() != std::char_traits<char>::eof())
        return false;
    return std::isfinite(value) && value == 0;
}

std::string FormatRoundTripNumber(double value)
{
    // What a classic-locale stream writes at precision 17 ("%.17g"), without
    // building a stream and its locale for each number: expansion writes one
    // per positioned copy. Infinities and NaN keep the stream's spelling.
    if (!std::isfinite(value)) {
        std::ostringstream stream;
        stream.imbue(std::locale::classic());
        stream.precision(17);
        stream << value;
        return stream.str();
    }
    // The longest result is 24 characters: a sign, 17 digits, a point and an exponent such as
    // "e-308". The text has no terminating null, so the string is built from the end pointer.
    char text[32];
    const std::to_chars_result written =
        std::to_chars(text, text + sizeof text, value, std::chars_format::general, 17);
    // Seventeen significant digits bring back the same double, at the price of forms like
    // 0.10000000000000001 for 0.1.
    return std::string(text, written.ptr);
}

// Falls back to the size if the viewBox is missing or invalid: width 24 and height 16 give "0 0 24
// 16". Both must be plain positive numbers; otherwise `text` is unchanged.
bool EnsureViewBox(const wxXmlNode* element, std::string& text)
{
    std::string viewBox;
    if (ReadViewBox(element, viewBox)) {
        text = viewBox;
        return true;
    }
    double width = -1;
    double height = -1;
    if (!ReadNumberAttribute(element, "width", width, -1) || !ReadNumberAttribute(element, "height", height, -1) ||
        !(width > 0) || !(height > 0))
        return false;
    text = "0 0 " + FormatRoundTripNumber(width) + " " + FormatRoundTripNumber(height);
    return true;
}

// True means the transform is at most a shift, and `identity` tells whether it shifts by nothing.
// Rotations, scalings and lists of several transforms give false, even where they would have no
// effect.
bool ClassifyTranslation(std::string_view transform, bool& identity)
{
    const std::string_view text = TrimXmlSpace(transform);
    identity = false;
    if (text.empty() || text == "none") {
        identity = true;
        return true;
    }
    auto inner = [&](std::string_view prefix, std::vector<double>& numbers) {
        // The length test guarantees room for the prefix and the closing bracket, so the length
        // taken for the inner text cannot wrap below zero.
        if (text.size() < prefix.size() + 1 || text.substr(0, prefix.size()) != prefix || text.back() != ')')
            return false;
        return ParseNumberList(text.substr(prefix.size(), text.size() - prefix.size() - 1), numbers);
    };
    std::vector<double> numbers;
    if (inner("translate(", numbers)) {
        if (numbers.size() != 1 && numbers.size() != 2)
            return false;
        // A missing second number means no vertical shift.
        identity = numbers[0] == 0 && (numbers.size() == 1 || numbers[1] == 0);
        return true;
    }
    numbers.clear();
    if (inner("matrix(", numbers)) {
        if (numbers.size() != 6 || numbers[0] != 1 || numbers[1] != 0 || numbers[2] != 0 || numbers[3] != 1)
            return false;
        identity = numbers[4] == 0 && numbers[5] == 0;
        return true;
    }
    return false;
}

// The first child element with this local name decides. If it has no text the result is empty and
// later ones are not tried. Only its first text or CDATA piece is returned.
wxString ReadChildText(const wxXmlNode* element, std::string_view localName)
{
    if (!element)
        return {};
    for (const wxXmlNode* child = element->GetChildren(); child; child = child->GetNext()) {
        if (child->GetType() != wxXML_ELEMENT_NODE || LocalName(child) != localName)
            continue;
        for (const wxXmlNode* text = child->GetChildren(); text; text = text->GetNext())
            if (text->GetType() == wxXML_TEXT_NODE || text->GetType() == wxXML_CDATA_SECTION_NODE)
                return text->GetContent();
        return {};
    }
    return {};
}

// A sheet is read only when its whole content is one text or CDATA node:
// with a comment or a second piece between rules, later rules would be
// unseen here and lost when the sheet's content is rewritten.
bool ReadSingleSheetText(const wxXmlNode* style, std::string& text)
{
    const wxXmlNode* only = nullptr;
    for (const wxXmlNode* child = style->GetChildren(); child; child = child->GetNext()) {
        if (only)
            return false;
        only = child;
    }
    text.clear();
    // An empty style element succeeds with empty text.
    if (!only)
        return true;
    if (only->GetType() != wxXML_TEXT_NODE && only->GetType() != wxXML_CDATA_SECTION_NODE)
        return false;
    text = sw::ToUtf8(only->GetContent());
    return true;
}

// False means that the value holds something whose references cannot be read here, such as an
// escape, var() or a link outside the document. Ids found before the failure stay in the set.
bool CollectCssUrlIds(std::string_view value, std::set<std::string>& ids)
{
    const std::string lower = AsciiLowercase(value);
    if (lower.find("var(") != std::string::npos || lower.find("calc(") != std::string::npos ||
        lower.find('\\') != std::string::npos)
        return false;
    std::size_t pos = 0;
    while ((pos = lower.find("url(", pos)) != std::string::npos) {
        const std::size_t start = pos + 4;
        // The bracket is sought in the original text, at a position taken from the lowercase copy,
        // so ids keep their case.
        const std::size_t close = start < value.size() ? value.find(')', start) : std::string_view::npos;
        if (close == std::string_view::npos)
            return false;
        std::string_view reference = TrimXmlSpace(value.substr(start, close - start));
        // Quotes are removed only as a matching pair: "url('#a')" leaves "#a", and the id is "a".
        if (reference.size() >= 2 && (reference.front() == '\'' || reference.front() == '"') &&
            reference.back() == reference.front())
            reference = reference.substr(1, reference.size() - 2);
        if (reference.size() < 2 || reference[0] != '#' ||
            reference.find_first_of(" \t\r\n()\\") != std::string_view::npos)
            return false;
        ids.insert(std::string(reference.substr(1)));
        pos = close + 1;
    }
    return true;
}

namespace {

// Drops spaces inside the text as well, so the result serves only for comparison with fixed forms.
std::string WithoutXmlSpace(const wxString& text)
{
    std::string out;
    for (char c : sw::ToUtf8(text))
        if (!IsXmlSpace(c))
            out += c;
    return out;
}

// Expects lowercase input, so capitals are not listed. Bytes from 128 up belong to UTF-8
// sequences, which may be part of an identifier.
bool IsIdentifierByte(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c >= 128;
}

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

}  // namespace

bool IsAbsolutePositionStyle(const wxString& text)
{
    const std::string compact = WithoutXmlSpace(text);
    return compact == "position:absolute" || compact == "position:absolute;";
}

// Accepts a sheet only if, apart from whitespace, it is one of the forms built here, such as
// ":root>g{display:none}:root>g:target{display:inline}". An extra rule, a comment or another
// letter case makes it fail, and `element` is then left alone.
bool MatchDisplayStackSheet(const wxString& text, std::string& element)
{
    const std::string compact = WithoutXmlSpace(text);
    for (const char* e : {"svg", "g"})
        for (const char* d : {"block", "inline"})
            for (const char* s1 : {"", ";"})
                for (const char* s2 : {"", ";"}) {
                    const std::string form = std::string(":root>") + e + "{display:none" + s1 + "}:root>" + e +
                                             ":target{display:" + d + s2 + "}";
                    if (compact == form) {
                        element = e;
                        return true;
                    }
                }
    return false;
}

// Looks for the exact pseudo-class: "g:target" counts, but "::target-text" has a double colon and
// ":target-within" goes on as a longer name. The search continues behind such a hit.
bool ContainsTargetPseudoClass(std::string_view selector)
{
    const std::string lower = AsciiLowercase(selector);
    std::size_t pos = 0;
    while ((pos = lower.find(":target", pos)) != std::string::npos) {
        const bool doubleColon = pos > 0 && lower[pos - 1] == ':';
        const std::size_t after = pos + 7;
        const bool identifierFollows = after < lower.size() && IsIdentifierByte(static_cast<unsigned char>(lower[after]));
        if (!doubleColon && !identifierFollows)
            return true;
        pos = after;
    }
    return false;
}

// Scans the sheet one character at a time. `prelude` gathers the text since the last brace or
// semicolon, which at an opening brace is the selector or at-rule. An unfinished comment or string
// ends the scan with false.
bool SheetUsesTargetSelector(const wxString& text)
{
    const std::string bytes = sw::ToUtf8(text);
    // Rules is the sheet or a group such as @media, Declarations the body of a style rule, and
    // Opaque a custom property's braces, whose content is never read as selectors.
    enum Kind { Rules = 0, Declarations = 1, Opaque = 2 };
    std::vector<Kind> stack{Rules};
    std::string prelude;
    int parens = 0;
    int brackets = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '/' && i + 1 < bytes.size() && bytes[i + 1] == '*') {
            const std::size_t end = bytes.find("*/", i + 2);
            if (end == std::string::npos)
                return false;
            // A comment becomes a space, so the text on its two sides does not join into one word.
            prelude += ' ';
            i = end + 1;
        } else if (c == '\\') {
            std::size_t k = i + 1;
            int digits = 0;
            while (k < bytes.size() && digits < 6 && IsHex(bytes[k])) {
                ++k;
                ++digits;
            }
            // An escape is a backslash with up to six hex digits and one optional space, or with
            // any single other character.
            if (k < bytes.size() && (digits == 0 || IsXmlSpace(bytes[k])))
                ++k;
            // The placeholder is an identifier letter, so ":target\31" becomes ":targetx" and does
            // not count as the pseudo-class.
            prelude += 'x';
            i = k - 1;
        } else if (c == '\'' || c == '"') {
            std::size_t k = i + 1;
            // An escaped character is stepped over together with its backslash, which can carry k
            // past the end; hence the >= test below.
            while (k < bytes.size() && bytes[k] != c)
                k += bytes[k] == '\\' ? 2 : 1;
            if (k >= bytes.size())
                return false;
            // String content is dropped, so [a=":target"] is no match.
            prelude += ' ';
            i = k;
        } else if (c == '(' || c == '[') {
            // Bracketed text stays in the prelude, so ":not(:target)" is found. Braces and
            // semicolons inside brackets are plain text, as in a data URL, and do not end the
            // prelude.
            prelude += c;
            (c == '(' ? parens : brackets)++;
        } else if (c == ')' || c == ']') {
            prelude += c;
            int& depth = c == ')' ? parens : brackets;
            // A stray closing bracket must not make the depth negative, or later opening ones
            // would be miscounted.
            if (depth > 0)
                --depth;
        } else if (parens > 0 || brackets > 0) {
            prelude += c;
        } else if (c == '{') {
            const std::string trimmed(TrimXmlSpace(prelude));
            const std::string lower = AsciiLowercase(trimmed);
            const Kind top = stack.back();
            bool atGroup = false;
            for (const char* at : {"@media", "@supports", "@layer", "@container", "@scope", "@document",
                                   "@starting-style", "@keyframes"})
                if (lower.rfind(at, 0) == 0)
                    atGroup = true;
            // The order matters: opaque content stays opaque however deep it nests, and "--x:{"
            // inside a rule opens it. Groups come next, then the selector test, which also runs
            // for rules nested in a declaration block.
            if (top == Opaque || (top == Declarations && trimmed.rfind("--", 0) == 0))
                stack.push_back(Opaque);
            else if (atGroup)
                stack.push_back(Rules);
            else if (!trimmed.empty() && trimmed[0] != '@' && ContainsTargetPseudoClass(trimmed))
                return true;
            else
                stack.push_back(Declarations);
            prelude.clear();
        } else if (c == '}') {
            // The bottom level is never removed, so surplus closing braces leave a valid top for
            // the next opening one.
            if (stack.size() > 1)
                stack.pop_back();
            prelude.clear();
        } else if (c == ';') {
            // Ends a declaration, so in "color:red;&:target{" only "&:target" is tested as a
            // selector.
            prelude.clear();
        } else {
            prelude += c;
        }
    }
    return false;
}

}  // namespace swsprite
