#include "svg/optimize/SourceCleanup.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include "common/text/PathDataLexer.h"
#include "common/text/InlineStyleText.h"
#include "common/text/TextConversion.h"
#include "svg/optimize/OptimizerText.h"
#include "svg/optimize/PathDataOptimizer.h"
#include "svg/optimize/XmlTreeWriter.h"
#include "svg/validation/XmlTreeLoader.h"
#include "common/text/StringOutputStream.h"

namespace swsvg {

using optimizetext::IsAsciiDigit;
using optimizetext::IsPatternSpace;
using optimizetext::LowerAscii;
using optimizetext::LowerAsciiCopy;

namespace {

// What the attribute passes need to know of the whole tree to decide that a
// removal cannot change the picture.
struct CleanupContext {
    bool hasStyleSheet = false;           // CSS may set inherited properties anywhere
    std::set<std::string> referencedIds;  // content that may be drawn in another context
    std::set<std::string> usedPrefixes;   // namespace prefixes that stay in use
    // What each ancestor's style attribute gives the inherited properties,
    // read once per element however many descendants ask.
    std::map<std::pair<const wxXmlNode*, std::string>, wxString> styleValues;
};

std::string Utf8Of(const wxString& text) { return sw::ToUtf8(text); }

std::string NodeName(const wxXmlNode* node) { return Utf8Of(node->GetName()); }

bool IsElement(const wxXmlNode* node) { return node && node->GetType() == wxXML_ELEMENT_NODE; }

std::string PrefixOf(std::string_view name)
{
    const std::size_t colon = name.find(':');
    return colon == std::string_view::npos ? std::string() : std::string(name.substr(0, colon));
}

bool StartsWithNoCase(std::string_view text, std::size_t pos, std::string_view lowerWord)
{
    if (pos > text.size() || text.size() - pos < lowerWord.size())
        return false;
    for (std::size_t i = 0; i < lowerWord.size(); ++i) {
        if (LowerAscii(text[pos + i]) != lowerWord[i])
            return false;
    }
    return true;
}

// Cuts a leading "<keyword ...>" (case ignored) with the blanks around it.
void RemoveLeadingMarkup(std::string& text, std::string_view lowerKeyword)
{
    std::size_t p = 0;
    while (p < text.size() && IsPatternSpace(text[p]))
        ++p;
    if (!StartsWithNoCase(text, p, lowerKeyword))
        return;
    const std::size_t gt = text.find('>', p + lowerKeyword.size());
    if (gt == std::string::npos)
        return;
    std::size_t q = gt + 1;
    while (q < text.size() && IsPatternSpace(text[q]))
        ++q;
    text.erase(0, q);
}

std::string RemovePrologAndDoctype(std::string text)
{
    RemoveLeadingMarkup(text, "<?xml");
    RemoveLeadingMarkup(text, "<!doctype");
    return text;
}

void RemoveCommentNodes(wxXmlNode* node)
{
    for (wxXmlNode* child = node->GetChildren(); child;) {
        wxXmlNode* next = child->GetNext();
        if (child->GetType() == wxXML_COMMENT_NODE) {
            node->RemoveChild(child);
            delete child;
        } else {
            RemoveCommentNodes(child);
        }
        child = next;
    }
}

void RemoveMetadataAndEmptyGroups(wxXmlNode* node)
{
    for (wxXmlNode* child = node->GetChildren(); child;) {
        wxXmlNode* next = child->GetNext();
        if (IsElement(child)) {
            const std::string name = NodeName(child);
            if (name == "metadata" || name == "title" || name == "desc") {
                node->RemoveChild(child);
                delete child;
            } else {
                RemoveMetadataAndEmptyGroups(child);
                if (name == "g" && !child->GetAttributes() && !child->GetChildren()) {
                    node->RemoveChild(child);
                    delete child;
                }
            }
        }
        child = next;
    }
}

bool IsZeroNumberText(std::string_view text)
{
    while (!text.empty() && IsPatternSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsPatternSpace(text.back()))
        text.remove_suffix(1);
    if (text.empty() || !std::all_of(text.begin(), text.end(),
                                     [](char c) { return IsAsciiDigit(c) || c == '+' || c == '-' || c == '.'; }))
        return false;
    if (text.front() == '+' || text.front() == '-')
        text.remove_prefix(1);
    if (text.empty() || text.front() == '+' || text.front() == '-')
        return false;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return false;
    return std::fabs(value) < 1e-7;
}

// Finds "url(" references to ids in one text: "url(#id)", and also the quoted
// forms and blanks inside the parentheses that renderers accept as well, so
// that no definition in use is taken for unused.
void CollectUrlReferences(std::string_view text, std::set<std::string>& ids)
{
    // The first ")" at or behind a position, found once for all the
    // references that share it.
    std::size_t nextClose = 0;
    bool closeKnown = false;
    for (std::size_t at = text.find("url("); at != std::string_view::npos; at = text.find("url(", at + 1)) {
        std::size_t p = at + 4;
        while (p < text.size() && IsPatternSpace(text[p]))
            ++p;
        char quote = 0;
        if (p < text.size() && (text[p] == '"' || text[p] == '\''))
            quote = text[p++];
        if (p >= text.size() || text[p] != '#')
            continue;
        const std::size_t idStart = p + 1;
        if (!closeKnown || (nextClose != std::string_view::npos && nextClose < idStart)) {
            nextClose = text.find(')', idStart);
            closeKnown = true;
        }
        const std::size_t close = nextClose;
        if (close == std::string_view::npos)
            return;
        if (close == idStart)
            continue;
        std::string_view id = text.substr(idStart, close - idStart);
        ids.insert(std::string(id));
        while (!id.empty() && IsPatternSpace(id.back()))
            id.remove_suffix(1);
        if (quote && !id.empty() && id.back() == quote)
            id.remove_suffix(1);
        if (!id.empty())
            ids.insert(std::string(id));
    }
}

void CollectReferencedIds(const wxXmlNode* node, std::set<std::string>& ids)
{
    if (!IsElement(node))
        return;
    for (const wxXmlAttribute* a = node->GetAttributes(); a; a = a->GetNext()) {
        const std::string name = Utf8Of(a->GetName());
        const std::string value = Utf8Of(a->GetValue());
        CollectUrlReferences(value, ids);
        if ((name == "href" || name == "xlink:href") && !value.empty() && value.front() == '#')
            ids.insert(value.substr(1));
    }
    // A style sheet refers to definitions as much as attributes do.
    if (NodeName(node) == "style") {
        for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext()) {
            if (child->GetType() == wxXML_TEXT_NODE || child->GetType() == wxXML_CDATA_SECTION_NODE)
                CollectUrlReferences(XmlNodeTextUtf8(child), ids);
        }
    }
    for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
        CollectReferencedIds(child, ids);
}

void CollectTreeFacts(const wxXmlNode* node, CleanupContext& context)
{
    if (!IsElement(node))
        return;
    const std::string name = NodeName(node);
    if (name == "style")
        context.hasStyleSheet = true;
    if (const std::string prefix = PrefixOf(name); !prefix.empty())
        context.usedPrefixes.insert(prefix);
    for (const wxXmlAttribute* a = node->GetAttributes(); a; a = a->GetNext()) {
        const std::string attribute = Utf8Of(a->GetName());
        // Editor attributes go in the same pass as the declarations.
        if (attribute.rfind("xmlns:", 0) == 0 || attribute.rfind("inkscape:", 0) == 0 ||
            attribute.rfind("sodipodi:", 0) == 0)
            continue;
        if (const std::string prefix = PrefixOf(attribute); !prefix.empty())
            context.usedPrefixes.insert(prefix);
    }
    for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
        CollectTreeFacts(child, context);
}

// True when dropping `property` from `element` leaves it inheriting
// `initial`: no style sheet, no ancestor giving the property another value,
// and nothing on the way up that another element draws in its own context.
bool InheritsInitialValue(const wxXmlNode* element, const char* property, const char* initial, CleanupContext& context)
{
    using namespace sw;  // the inline-style reader, wherever it is declared
    if (context.hasStyleSheet)
        return false;
    for (const wxXmlNode* e = element; IsElement(e); e = e->GetParent()) {
        wxString id;
        if (e->GetAttribute("id", &id) && !id.empty() && context.referencedIds.count(Utf8Of(id)) != 0)
            return false;
    }
    const wxString name = wxString::FromUTF8(property);
    for (const wxXmlNode* a = element->GetParent(); IsElement(a); a = a->GetParent()) {
        const auto key = std::make_pair(a, std::string(property));
        auto cached = context.styleValues.find(key);
        if (cached == context.styleValues.end()) {
            wxString style, styled;
            if (a->GetAttribute("style", &style)) {
                styled = FindInlineStyleValue(style, name);
                styled.Trim(true).Trim(false);
            }
            cached = context.styleValues.emplace(key, styled).first;
        }
        if (!cached->second.empty())
            return cached->second == initial;
        wxString value;
        if (a->GetAttribute(name, &value))
            return value == initial;
    }
    return true;
}

bool IsRemovableAttribute(const wxXmlNode* element, const std::string& elementName, const std::string& name,
                          const std::string& value, CleanupContext& context)
{
    if (name.rfind("inkscape:", 0) == 0 || name.rfind("sodipodi:", 0) == 0)
        return true;
    if (name.rfind("xmlns:", 0) == 0 && name != "xmlns:xlink")
        return context.usedPrefixes.count(name.substr(6)) == 0;
    if (name == "version" || name == "baseProfile")
        return true;
    if (name == "opacity")
        return value == "1";
    if (name == "fill-rule") {
        const std::string lower = LowerAsciiCopy(elementName);
        return value == "evenodd" && (lower == "rect" || lower == "circle" || lower == "ellipse" || lower == "line");
    }
    if ((name == "x" || name == "y") && elementName == "rect")
        return IsZeroNumberText(value);
    // Inherited properties: the initial value is only a repetition when the
    // element would inherit it anyway.
    static constexpr std::pair<const char*, const char*> kInheritedInitial[] = {
        {"fill", "black"},          {"stroke", "none"},           {"stroke-width", "1"},
        {"stroke-linecap", "butt"}, {"stroke-linejoin", "miter"},
    };
    for (const auto& [property, initial] : kInheritedInitial) {
        if (name == property)
            return value == initial && InheritsInitialValue(element, property, initial, context);
    }
    return false;
}

void RemoveEditorAndDefaultAttributes(wxXmlNode* element, CleanupContext& context)
{
    if (!IsElement(element))
        return;
    const std::string elementName = NodeName(element);
    std::vector<wxString> doomed;
    for (const wxXmlAttribute* a = element->GetAttributes(); a; a = a->GetNext()) {
        if (IsRemovableAttribute(element, elementName, Utf8Of(a->GetName()), Utf8Of(a->GetValue()), context))
            doomed.push_back(a->GetName());
    }
    for (const wxString& name : doomed)
        element->DeleteAttribute(name);
    for (wxXmlNode* child = element->GetChildren(); child; child = child->GetNext())
        RemoveEditorAndDefaultAttributes(child, context);
}

bool HasXlinkAttribute(const wxXmlNode* node)
{
    if (!IsElement(node))
        return false;
    for (const wxXmlAttribute* a = node->GetAttributes(); a; a = a->GetNext()) {
        if (a->GetName().StartsWith("xlink:"))
            return true;
    }
    for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext()) {
        if (HasXlinkAttribute(child))
            return true;
    }
    return false;
}

void RemoveUnusedDefs(wxXmlNode* root)
{
    std::set<std::string> referenced;
    CollectReferencedIds(root, referenced);
    for (wxXmlNode* defs = root->GetChildren(); defs; defs = defs->GetNext()) {
        if (!IsElement(defs) || NodeName(defs) != "defs")
            continue;
        for (wxXmlNode* child = defs->GetChildren(); child;) {
            wxXmlNode* next = child->GetNext();
            wxString id;
            if (IsElement(child) && child->GetAttribute("id", &id) && !id.empty() &&
                referenced.count(Utf8Of(id)) == 0) {
                defs->RemoveChild(child);
                delete child;
            }
            child = next;
        }
    }
}

// End of the number starting at `i` as the pattern
// "[+-]?(\d+\.\d+|\d+|\.\d+)([eE][+-]?\d+)?" reads it, or `i` for none: the
// grammar's number, except that a point needs a digit behind it ("5." is 5
// and a point).
std::size_t MatchPathNumberAt(std::string_view s, std::size_t i)
{
    const std::size_t length = sw::PathDataLexer::NumberLength(s, i, sw::PathSyntax::Lenient);
    std::size_t k = i < s.size() && (s[i] == '+' || s[i] == '-') ? i + 1 : i;
    const std::size_t digits = k;
    while (k < s.size() && IsAsciiDigit(s[k]))
        ++k;
    if (length > 0 && k > digits && k < s.size() && s[k] == '.' && (k + 1 == s.size() || !IsAsciiDigit(s[k + 1])))
        return k;
    return i + length;
}

std::string FormatPathNumber(std::string_view token, int decimals)
{
    std::string_view digits = token;
    if (!digits.empty() && digits.front() == '+')
        digits.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value))
        return std::string(token);
    if (std::fabs(value) <= 1.7976931348623156e306)
        value = std::round(value * 100) / 100;
    // Fixed-point text of a finite double: at most 309 integer digits, a
    // point and five decimals.
    char buffer[400];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (written.ec != std::errc())
        return std::string(token);
    std::string text(buffer, written.ptr);
    if (text.find('.') != std::string::npos) {
        while (!text.empty() && text.back() == '0')
            text.pop_back();
        if (!text.empty() && text.back() == '.')
            text.pop_back();
    }
    // A zero before the point goes, also behind a minus sign.
    for (std::size_t i = 0; i + 2 < text.size(); ++i) {
        const bool boundary = i == 0 || !optimizetext::IsPatternWordByte(text[i - 1]);
        if (boundary && text[i] == '0' && text[i + 1] == '.' && IsAsciiDigit(text[i + 2])) {
            text.erase(i, 1);
            break;
        }
    }
    return text;
}

// Every number rewritten by FormatPathNumber. Two numbers may touch in the
// source ("11.46.033", "1.9995.99"), and rewritten they could run into one
// ("11.50", "21"): a comma goes between them wherever the new texts would
// merge. The flags of an arc are single digits that may touch what follows
// ("0110" is two flags and 10), so in flag position a lone "0" or "1" is
// kept as a flag, with a separator behind it, rather than read as part of a
// number.
std::string ReplacePathNumbers(std::string_view d, int decimals)
{
    std::string out;
    out.reserve(d.size());
    char command = 0;
    std::size_t argument = 0;
    std::string lastNumber;
    std::size_t lastNumberEnd = std::string_view::npos;
    std::size_t i = 0;
    while (i < d.size()) {
        const char c = d[i];
        if (sw::IsPathCommand(c)) {
            command = c;
            argument = 0;
            lastNumberEnd = std::string_view::npos;
            out += c;
            ++i;
            continue;
        }
        const bool arc = command == 'A' || command == 'a';
        if (arc && (argument % 7 == 3 || argument % 7 == 4) && (c == '0' || c == '1')) {
            // The separator comes out as one comma (or none next to a
            // letter) like every other.
            out += c;
            out += ',';
            ++argument;
            lastNumberEnd = std::string_view::npos;
            ++i;
            continue;
        }
        const std::size_t end = MatchPathNumberAt(d, i);
        if (end > i) {
            std::string number = FormatPathNumber(d.substr(i, end - i), decimals);
            if (i == lastNumberEnd && NeedsNumberSeparator(lastNumber, number))
                out += ',';
            out += number;
            lastNumber = std::move(number);
            lastNumberEnd = end;
            ++argument;
            i = end;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

std::string MinifyPathText(std::string_view d, int decimals)
{
    const std::string numbers = ReplacePathNumbers(d, decimals);
    // Runs of blanks and commas become one comma.
    std::string commas;
    commas.reserve(numbers.size());
    for (std::size_t i = 0; i < numbers.size();) {
        if (numbers[i] == ',' || IsPatternSpace(numbers[i])) {
            while (i < numbers.size() && (numbers[i] == ',' || IsPatternSpace(numbers[i])))
                ++i;
            commas += ',';
        } else {
            commas += numbers[i++];
        }
    }
    // No separator next to a command letter; none at either end.
    std::string joined;
    joined.reserve(commas.size());
    for (std::size_t i = 0; i < commas.size(); ++i) {
        if (commas[i] == ',' && i > 0 && sw::IsPathCommand(commas[i - 1]))
            continue;
        joined += commas[i];
    }
    std::string out;
    out.reserve(joined.size());
    for (std::size_t i = 0; i < joined.size(); ++i) {
        if (joined[i] == ',' && i + 1 < joined.size() && sw::IsPathCommand(joined[i + 1]))
            continue;
        out += joined[i];
    }
    const std::size_t first = out.find_first_not_of(',');
    if (first == std::string::npos)
        return std::string();
    const std::size_t last = out.find_last_not_of(',');
    return out.substr(first, last + 1 - first);
}

void MinifyPathData(wxXmlNode* node, int decimals)
{
    if (!IsElement(node))
        return;
    wxString d;
    if (NodeName(node) == "path" && node->GetAttribute("d", &d) && !d.empty()) {
        const std::string minified = MinifyPathText(Utf8Of(d), decimals);
        node->DeleteAttribute("d");
        node->AddAttribute("d", wxString::FromUTF8(minified));
    }
    for (wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
        MinifyPathData(child, decimals);
}

std::string ShortenHexColor(std::string_view text)
{
    if (text.size() != 7 || text[0] != '#' ||
        !std::all_of(text.begin() + 1, text.end(), [](char c) { return optimizetext::IsHexDigit(c); }))
        return std::string(text);
    const std::string lower = LowerAsciiCopy(text);
    if (lower[1] == lower[2] && lower[3] == lower[4] && lower[5] == lower[6])
        return std::string{'#', lower[1], lower[3], lower[5]};
    return lower;
}

void ShortenColorAttributes(wxXmlNode* node)
{
    if (!IsElement(node))
        return;
    for (wxXmlAttribute* a = node->GetAttributes(); a; a = a->GetNext()) {
        const std::string name = LowerAsciiCopy(Utf8Of(a->GetName()));
        if (name != "fill" && name != "stroke" && name != "stop-color" && name != "color")
            continue;
        const std::string value = Utf8Of(a->GetValue());
        const std::string shorter = ShortenHexColor(value);
        if (shorter != value)
            a->SetValue(wxString::FromUTF8(shorter));
    }
    for (wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
        ShortenColorAttributes(child);
}

// A line break, blanks and tabs, then more line breaks: one line feed.
std::string CollapseBlankLines(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    const std::size_t n = text.size();
    const auto newlineAt = [&](std::size_t p) -> std::size_t {
        if (p < n && text[p] == '\n')
            return 1;
        if (p + 1 < n && text[p] == '\r' && text[p + 1] == '\n')
            return 2;
        return 0;
    };
    std::size_t i = 0;
    while (i < n) {
        if (const std::size_t first = newlineAt(i)) {
            std::size_t p = i + first;
            while (p < n && (text[p] == ' ' || text[p] == '\t'))
                ++p;
            std::size_t q = p;
            while (const std::size_t more = newlineAt(q))
                q += more;
            if (q > p) {
                out += '\n';
                i = q;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

}  // namespace

wxString CleanupSvgSource(const wxString& svgText, int minifyDecimals)
{
    const int decimals = std::clamp(minifyDecimals, 0, 5);
    const std::string input = sw::ToUtf8(svgText);
    if (input.empty())
        return svgText;
    const std::string text = RemovePrologAndDoctype(input);
    wxXmlDocument document;
    // White space inside text elements draws: it stays.
    if (!LoadXmlTreeInOnePass(text, document, false, {}, true))
        return svgText;
    wxXmlNode* root = document.GetRoot();
    if (!root || root->GetName() != "svg")
        return svgText;

    RemoveCommentNodes(root);
    RemoveMetadataAndEmptyGroups(root);
    CleanupContext context;
    CollectTreeFacts(root, context);
    CollectReferencedIds(root, context.referencedIds);
    RemoveEditorAndDefaultAttributes(root, context);
    if (!HasXlinkAttribute(root) && root->HasAttribute("xmlns:xlink"))
        root->DeleteAttribute("xmlns:xlink");
    RemoveUnusedDefs(root);
    MinifyPathData(root, decimals);
    ShortenColorAttributes(root);

    // Written as a page reads it as XML does, and with nothing between the
    // tags: the only white space left there is what a page shows between
    // two elements of its markup ("<b>bold</b> <i>it</i>").
    std::string saved;
    if (!WriteXmlTreeAsUtf8(document, wxXML_NO_INDENTATION, saved))
        return svgText;
    saved = CollapseBlankLines(RemovePrologAndDoctype(std::move(saved)));
    return sw::FromUtf8(saved);
}

}  // namespace swsvg
