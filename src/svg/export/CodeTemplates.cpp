#include "svg/export/CodeTemplates.h"

#include <algorithm>
#include <utility>

#include "common/text/XmlText.h"
#include "svg/export/SwiftUIShapeExporter.h"
#include "svg/model/Parser.h"
#include "svg/model/wxlunasvg.h"

namespace swsvg {

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string LowerText(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = Lower(c);
    return out;
}

bool IsWordChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The words JavaScript (strict, as a module is) does not take as a
// function's name.
constexpr std::string_view kJsReservedWords[] = {
    "arguments", "await",      "break",     "case",   "catch",    "class",  "const",      "continue",
    "debugger",  "default",    "delete",    "do",     "else",     "enum",   "eval",       "export",
    "extends",   "false",      "finally",   "for",    "function", "if",     "implements", "import",
    "in",        "instanceof", "interface", "let",    "new",      "null",   "package",    "private",
    "protected", "public",     "return",    "static", "super",    "switch", "this",       "throw",
    "true",      "try",        "typeof",    "var",    "void",     "while",  "with",       "yield",
};

// The React component's function name: the icon name with its blanks
// turned into "_" as ever, and every other character an identifier cannot
// hold too (a character outside ASCII as one "_"), so that nothing of the
// name is read as code; "_" before a leading digit, and after a reserved
// word.
std::string JsFunctionName(std::string_view name)
{
    std::string result;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (c >= 0x80) {
            while (i + 1 < name.size() && (static_cast<unsigned char>(name[i + 1]) & 0xC0) == 0x80)
                ++i;
            result += '_';
        } else {
            result += IsWordChar(static_cast<char>(c)) || c == '$' ? static_cast<char>(c) : '_';
        }
    }
    if (result.empty() || (result[0] >= '0' && result[0] <= '9'))
        result.insert(0, 1, '_');
    for (std::string_view word : kJsReservedWords)
        if (result == word)
            result += '_';
    return result;
}

// The Vue component's name between single quotes in its script: the icon
// name with its blanks turned into "_", and what would end the string or
// the script block written as escapes of the same characters.
std::string JsStringText(std::string_view name)
{
    std::string result;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c == ' ')
            result += '_';
        else if (c == '\\' || c == '\'')
            (result += '\\') += c;
        else if (c == '\n')
            result += "\\n";
        else if (c == '\r')
            result += "\\r";
        else if (c == '<')
            result += "\\x3C";
        else if (name.substr(i, 3) == "\xE2\x80\xA8" || name.substr(i, 3) == "\xE2\x80\xA9") {
            result += name[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
            i += 2;
        } else
            result += c;
    }
    return result;
}

// The white space of the classic locale, as the attribute grammar sees it.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

bool StartsWithNoCase(std::string_view text, std::size_t at, std::string_view word)
{
    if (at > text.size() || text.size() - at < word.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (Lower(text[at + i]) != word[i])
            return false;
    return true;
}

std::size_t SkipSpace(std::string_view text, std::size_t at)
{
    while (at < text.size() && IsSpace(text[at]))
        ++at;
    return at;
}

// Where a removable attribute starting with white space at `at` ends, or 0:
// white space, one of the names, "=", a quote and the text up to the same
// quote on the same line.
std::size_t RemovableAttributeEnd(std::string_view attributes, std::size_t at)
{
    std::size_t pos = SkipSpace(attributes, at);
    if (pos == at)
        return 0;
    static constexpr std::string_view kNames[] = {"xmlns", "width", "height", "xml:space"};
    for (std::string_view name : kNames) {
        if (!StartsWithNoCase(attributes, pos, name))
            continue;
        std::size_t cursor = SkipSpace(attributes, pos + name.size());
        if (cursor >= attributes.size() || attributes[cursor] != '=')
            continue;
        cursor = SkipSpace(attributes, cursor + 1);
        if (cursor >= attributes.size() || (attributes[cursor] != '"' && attributes[cursor] != '\''))
            continue;
        const char quote = attributes[cursor];
        for (std::size_t end = cursor + 1; end < attributes.size() && !IsLineEnd(attributes[end]); ++end)
            if (attributes[end] == quote)
                return end + 1;
    }
    return 0;
}

bool HasIdAttribute(std::string_view attributes)
{
    for (std::size_t at = 0; at + 2 <= attributes.size(); ++at) {
        if (Lower(attributes[at]) != 'i' || Lower(attributes[at + 1]) != 'd')
            continue;
        if (at > 0 && IsWordChar(attributes[at - 1]))
            continue;
        const std::size_t cursor = SkipSpace(attributes, at + 2);
        if (cursor < attributes.size() && attributes[cursor] == '=')
            return true;
    }
    return false;
}

// The first "<svg" not followed by a word character, and the ">" after it.
bool FindSvgStartTag(std::string_view text, std::size_t& begin, std::size_t& end)
{
    for (std::size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1)) {
        if (!StartsWithNoCase(text, at + 1, "svg"))
            continue;
        if (at + 4 < text.size() && IsWordChar(text[at + 4]))
            continue;
        const std::size_t close = text.find('>', at + 4);
        if (close == std::string_view::npos)
            return false;
        begin = at;
        end = close + 1;
        return true;
    }
    return false;
}

// Calls `text` for each run of character data and `tag` for each tag,
// comment, CDATA section or other markup item, in order; a ">" inside a
// quoted value does not end a tag.
template <typename Text, typename Tag>
void ForEachMarkupPart(std::string_view svg, Text text, Tag tag)
{
    std::size_t at = 0;
    while (at < svg.size()) {
        const std::size_t lt = svg.find('<', at);
        if (lt == std::string_view::npos) {
            text(svg.substr(at));
            return;
        }
        if (lt > at)
            text(svg.substr(at, lt - at));
        std::size_t end = svg.size();
        if (svg.substr(lt, 4) == "<!--") {
            const std::size_t close = svg.find("-->", lt + 4);
            end = close == std::string_view::npos ? svg.size() : close + 3;
        } else if (svg.substr(lt, 9) == "<![CDATA[") {
            const std::size_t close = svg.find("]]>", lt + 9);
            end = close == std::string_view::npos ? svg.size() : close + 3;
        } else if (svg.substr(lt, 2) == "<?") {
            const std::size_t close = svg.find("?>", lt + 2);
            end = close == std::string_view::npos ? svg.size() : close + 2;
        } else {
            char quote = 0;
            for (std::size_t i = lt + 1; i < svg.size(); ++i) {
                const char c = svg[i];
                if (quote) {
                    quote = c == quote ? 0 : quote;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    end = i + 1;
                    break;
                }
            }
        }
        tag(svg.substr(lt, end - lt));
        at = end;
    }
}

// An attribute name that the template compiler reads as a directive.
bool HoldsDirectiveName(std::string_view tag)
{
    if (tag.size() < 2 || tag[1] == '!' || tag[1] == '/' || tag[1] == '?')
        return false;
    char quote = 0;
    for (std::size_t i = 1; i < tag.size(); ++i) {
        const char c = tag[i];
        if (quote) {
            quote = c == quote ? 0 : quote;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (IsSpace(c) && i + 1 < tag.size()) {
            const std::string_view name = tag.substr(i + 1);
            if (name.front() == ':' || name.front() == '@' || name.front() == '#' || name.front() == '.' ||
                (name.size() > 2 && Lower(name[0]) == 'v' && name[1] == '-'))
                return true;
        }
    }
    return false;
}

// Whether the template compiler would read any of the text as code: an
// interpolation anywhere, or a directive.
bool VueReadsCode(std::string_view svg)
{
    if (svg.find("{{") != std::string_view::npos)
        return true;
    bool directive = false;
    ForEachMarkupPart(
        svg, [](std::string_view) {}, [&](std::string_view tag) { directive = directive || HoldsDirectiveName(tag); });
    return directive;
}

enum class TagKind { Start, Empty, End, Other };

// A start tag, an empty-element tag, an end tag, or anything else
// (comments, CDATA sections, processing instructions, declarations).
TagKind KindOfTag(std::string_view tag)
{
    if (tag.size() < 2 || tag[1] == '!' || tag[1] == '?')
        return TagKind::Other;
    if (tag[1] == '/')
        return TagKind::End;
    return tag.size() >= 3 && tag[tag.size() - 2] == '/' && tag.back() == '>' ? TagKind::Empty : TagKind::Start;
}

// The element name of a start or end tag as written.
std::string_view TagName(std::string_view tag)
{
    const std::size_t begin = tag.size() > 1 && tag[1] == '/' ? 2 : 1;
    std::size_t end = begin;
    while (end < tag.size() && !IsSpace(tag[end]) && tag[end] != '/' && tag[end] != '>')
        ++end;
    return tag.substr(begin, end - begin);
}

// One attribute of a start tag: the white space before it, its name, and
// the "=" and quoted value after the name.
struct TagAttribute {
    std::string_view space;
    std::string_view name;
    std::string_view assignment;
    std::string_view value;  // without its quotes, undecoded
};

// Calls `attribute` for each attribute of a start or empty-element tag, in
// order, and returns what follows the last one ("/>", ">", white space).
template <typename Attribute> std::string_view ForEachAttribute(std::string_view tag, Attribute attribute)
{
    std::size_t at = 1 + TagName(tag).size();
    while (at < tag.size()) {
        const std::size_t nameStart = SkipSpace(tag, at);
        if (nameStart >= tag.size() || tag[nameStart] == '/' || tag[nameStart] == '>')
            break;
        std::size_t nameEnd = nameStart;
        while (nameEnd < tag.size() && !IsSpace(tag[nameEnd]) && tag[nameEnd] != '=' && tag[nameEnd] != '/' &&
               tag[nameEnd] != '>')
            ++nameEnd;
        std::size_t end = SkipSpace(tag, nameEnd);
        std::string_view value;
        if (end < tag.size() && tag[end] == '=') {
            end = SkipSpace(tag, end + 1);
            if (end < tag.size() && (tag[end] == '"' || tag[end] == '\'')) {
                const std::size_t close = tag.find(tag[end], end + 1);
                const std::size_t valueEnd = close == std::string_view::npos ? tag.size() : close;
                value = tag.substr(end + 1, valueEnd - end - 1);
                end = close == std::string_view::npos ? tag.size() : close + 1;
            }
        } else {
            end = nameEnd;
        }
        end = std::max(end, nameStart + 1);
        attribute(TagAttribute{tag.substr(at, nameStart - at), tag.substr(nameStart, nameEnd - nameStart),
                               tag.substr(nameEnd, end - nameEnd), value});
        at = end;
    }
    return tag.substr(std::min(at, tag.size()));
}

// The decoded value of the tag's attribute of that name; empty when absent.
std::string AttributeText(std::string_view tag, std::string_view name)
{
    std::string found;
    ForEachAttribute(tag, [&](const TagAttribute& attribute) {
        if (attribute.name == name && !wxlunasvg::decodeXmlText(attribute.value, found))
            found.assign(attribute.value);
    });
    return found;
}

// JSX reads a tag name as a JavaScript value (a variable, a member, a call
// target) unless it begins with a lower-case letter and holds no dot or
// namespace; "this" is read as the value too.
bool IsJsxTagName(std::string_view name)
{
    if (name.empty() || name[0] < 'a' || name[0] > 'z' || name == "this")
        return false;
    for (const char c : name)
        if (!IsWordChar(c) && c != '-')
            return false;
    return true;
}

// The namespace attributes React writes with their namespace, by the
// camel-case names it knows them by.
constexpr std::pair<std::string_view, std::string_view> kJsxNamespaceAttributes[] = {
    {"xlink:actuate", "xlinkActuate"}, {"xlink:arcrole", "xlinkArcrole"}, {"xlink:href", "xlinkHref"},
    {"xlink:role", "xlinkRole"},       {"xlink:show", "xlinkShow"},       {"xlink:title", "xlinkTitle"},
    {"xlink:type", "xlinkType"},       {"xml:base", "xmlBase"},           {"xml:lang", "xmlLang"},
    {"xml:space", "xmlSpace"},         {"xmlns:xlink", "xmlnsXlink"},
};

// The attribute's name in JSX; empty for a name JSX cannot read as an
// attribute (another namespace, a dot), which is left out: none of them
// draws.
std::string_view JsxAttributeName(std::string_view name)
{
    if (name.find(':') != std::string_view::npos) {
        for (const auto& [xml, jsx] : kJsxNamespaceAttributes)
            if (name == xml)
                return jsx;
        return {};
    }
    if (name.empty() || !((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= 'A' && name[0] <= 'Z') || name[0] == '_'))
        return {};
    for (const char c : name)
        if (!IsWordChar(c) && c != '-')
            return {};
    return name;
}

// Text between JSX tags: braces would open an expression and ">" is not
// allowed, so they are written as references, which JSX reads back.
void AppendJsxText(std::string& out, std::string_view text)
{
    for (const char c : text) {
        if (c == '{')
            out += "&#123;";
        else if (c == '}')
            out += "&#125;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
}

// A style sheet's text between JSX tags. Where a page's markup is made from
// the component on a server, the sheet is written into the page as it
// stands, and inside a drawing a page reads "<" there as a tag: "<" is
// written as the CSS escape of the same character, and the rest as JSX
// text.
void AppendJsxStyleText(std::string& out, std::string_view xmlText)
{
    std::string css;
    if (!wxlunasvg::decodeXmlText(xmlText, css))
        css.assign(xmlText);
    std::string text;
    for (const char c : css) {
        if (c == '<')
            text += "\\3C ";
        else if (c == '&')
            text += "&amp;";
        else
            text += c;
    }
    AppendJsxText(out, text);
}

void AppendJsxStartTag(std::string& out, std::string_view tag)
{
    out += '<';
    out.append(TagName(tag));
    const std::string_view rest = ForEachAttribute(tag, [&](const TagAttribute& attribute) {
        const std::string_view name = JsxAttributeName(attribute.name);
        if (name.empty())
            return;
        out.append(attribute.space);
        out.append(name);
        out.append(attribute.assignment);
    });
    out.append(rest);
}

// The icon as JSX, the one place where its markup meets JSX's reading: the
// drawing's tags, attributes and text as JSX reads them back, and nothing
// that JSX would read as code. An element JSX would take for a value is
// left out with all it holds (it is none SVG draws); comments and
// processing instructions, which JSX cannot hold, are left out; CDATA
// sections become text.
void AppendJsxMarkup(std::string& out, std::string_view svg)
{
    int leftOut = 0;  // depth inside an element that is left out
    bool inStyle = false;
    ForEachMarkupPart(
        svg,
        [&](std::string_view text) {
            if (leftOut > 0)
                return;
            if (inStyle)
                AppendJsxStyleText(out, text);
            else
                AppendJsxText(out, text);
        },
        [&](std::string_view tag) {
            const TagKind kind = KindOfTag(tag);
            if (leftOut > 0) {
                leftOut += kind == TagKind::Start ? 1 : kind == TagKind::End ? -1 : 0;
                return;
            }
            switch (kind) {
            case TagKind::Other:
                if (tag.substr(0, 9) == "<![CDATA[" && tag.size() >= 12) {
                    const std::string text = sw::kXmlTextEscaper(tag.substr(9, tag.size() - 12));
                    if (inStyle)
                        AppendJsxStyleText(out, text);
                    else
                        AppendJsxText(out, text);
                }
                return;
            case TagKind::Start:
            case TagKind::Empty:
                if (!IsJsxTagName(TagName(tag))) {
                    leftOut = kind == TagKind::Start ? 1 : 0;
                    return;
                }
                inStyle = kind == TagKind::Start && TagName(tag) == "style";
                AppendJsxStartTag(out, tag);
                return;
            case TagKind::End:
                inStyle = false;
                out.append(tag);
                return;
            }
        });
}

// A style sheet as a Vue component's style block holds it: nothing in it
// ends the block ("</" is written "<\/", a CSS escape of the same "/") and
// nothing in it binds a value of the component ("v-bind" is written
// "v\-bind", the same name to CSS).
void AppendVueStyleText(std::string& out, std::string_view css)
{
    for (std::size_t i = 0; i < css.size(); ++i) {
        const char c = css[i];
        out += c;
        if (c == '<' && i + 1 < css.size() && css[i + 1] == '/')
            out += '\\';
        else if (Lower(c) == 'v' && StartsWithNoCase(css, i + 1, "-bind"))
            out += '\\';
    }
}

// The icon's style sheets, which a Vue template leaves out, taken from the
// markup: `markup` gets the text without its style elements, `css` their
// sheets in order as the component's style block holds them (a sheet for
// other media inside an @media rule; one of another type, which never
// applied, left out). False, with `markup` untouched, when there is none.
bool TakeStyleSheets(std::string_view svg, std::string& markup, std::string& css)
{
    bool found = false;
    std::string out;
    int inStyle = 0;  // element depth inside a style element
    std::string sheet;
    std::string media;
    bool applies = true;
    auto finish = [&] {
        if (applies && !sw::TrimXmlSpace(sheet).empty()) {
            const bool wrapped = !media.empty() && LowerText(media) != "all";
            if (wrapped) {
                css += "@media ";
                css += media;
                css += " {\n";
            }
            AppendVueStyleText(css, sheet);
            css += wrapped ? "\n}\n" : "\n";
        }
        sheet.clear();
    };
    ForEachMarkupPart(
        svg,
        [&](std::string_view text) {
            if (inStyle == 0) {
                out.append(text);
                return;
            }
            std::string decoded;
            if (inStyle == 1)
                sheet += wxlunasvg::decodeXmlText(text, decoded) ? decoded : std::string(text);
        },
        [&](std::string_view tag) {
            const TagKind kind = KindOfTag(tag);
            if (inStyle > 0) {
                if (kind == TagKind::Start)
                    ++inStyle;
                else if (kind == TagKind::End && --inStyle == 0)
                    finish();
                else if (inStyle == 1 && kind == TagKind::Other && tag.substr(0, 9) == "<![CDATA[" && tag.size() >= 12)
                    sheet.append(tag.substr(9, tag.size() - 12));
                return;
            }
            if ((kind == TagKind::Start || kind == TagKind::Empty) && TagName(tag) == "style") {
                found = true;
                const std::string type = LowerText(std::string(sw::TrimXmlSpace(AttributeText(tag, "type"))));
                media = std::string(sw::TrimXmlSpace(AttributeText(tag, "media")));
                // A media text that would end or open a rule of its own
                // leaves the sheet out rather than let it apply elsewhere.
                applies = (type.empty() || type == "text/css") && media.find_first_of("{};<>\\@") == std::string::npos;
                if (kind == TagKind::Start)
                    inStyle = 1;
                return;
            }
            out.append(tag);
        });
    if (inStyle > 0)
        finish();
    if (found)
        markup = std::move(out);
    return found;
}

// The raw string's closing delimiter. Wherever the text holds it, the
// literal ends just before its quote and a new one begins with the quote,
// so the adjacent literals join into the text exactly as written and no
// part of it is ever read as code.
constexpr std::string_view kCppRawEnd = ")SVG\"";
constexpr std::string_view kCppRawStart = "R\"SVG(";

void AppendCppRawText(std::string& out, std::string_view text)
{
    std::size_t at = 0;
    for (std::size_t end = text.find(kCppRawEnd); end != std::string_view::npos; end = text.find(kCppRawEnd, at)) {
        const std::size_t quote = end + kCppRawEnd.size() - 1;
        out.append(text.substr(at, quote - at));
        out += kCppRawEnd;
        out += ' ';
        out += kCppRawStart;
        at = quote;
    }
    out.append(text.substr(at));
}

// A start tag with each double-quoted value that begins with "url" or ends
// with ")" written between single quotes, both of them, so that no ")\""
// stands in it; a single quote inside such a value becomes its reference,
// and the value reads the same.
void AppendRequotedTag(std::string& out, std::string_view tag)
{
    if (tag.size() < 2 || tag[1] == '!' || tag[1] == '/' || tag[1] == '?') {
        out.append(tag);
        return;
    }
    std::size_t at = 0;
    while (at < tag.size()) {
        const std::size_t open = tag.find_first_of("\"'", at);
        if (open == std::string_view::npos)
            break;
        const std::size_t close = tag.find(tag[open], open + 1);
        if (close == std::string_view::npos)
            break;
        const std::string_view value = tag.substr(open + 1, close - open - 1);
        out.append(tag.substr(at, open - at));
        if (tag[open] == '"' && (value.substr(0, 3) == "url" || (!value.empty() && value.back() == ')'))) {
            out += '\'';
            for (const char c : value) {
                if (c == '\'')
                    out += "&apos;";
                else
                    out += c;
            }
            out += '\'';
        } else {
            out.append(tag.substr(open, close - open + 1));
        }
        at = close + 1;
    }
    out.append(tag.substr(at));
}

std::string RequoteUrlValues(std::string_view svg)
{
    std::string out;
    out.reserve(svg.size());
    ForEachMarkupPart(
        svg, [&](std::string_view text) { out.append(text); },
        [&](std::string_view tag) { AppendRequotedTag(out, tag); });
    return out;
}

}  // namespace

std::string MakeVueTsSource(std::string_view svg, std::string_view iconName)
{
    // A template drops its style elements: their sheets go to the
    // component's scoped style block, which applies them to this drawing
    // alone, as the sheet inside the icon does.
    std::string withoutSheets;
    std::string css;
    if (TakeStyleSheets(svg, withoutSheets, css))
        svg = withoutSheets;
    std::string out;
    out.reserve(svg.size() + css.size() + 160);
    out += "<template>\n  ";
    std::size_t begin = 0;
    std::size_t end = 0;
    if (VueReadsCode(svg) && FindSvgStartTag(svg, begin, end)) {
        // Left uncompiled, the drawing and all inside it stay as written:
        // its text shows, its attributes stay plain.
        std::size_t close = end - 1;
        if (close > begin && svg[close - 1] == '/')
            --close;
        out.append(svg.substr(0, close));
        out += " v-pre";
        out.append(svg.substr(close));
    } else {
        out += svg;
    }
    out += "</template>\n\n<script lang=\"ts\">\n  export default {\n    name: '";
    out += JsStringText(iconName);
    out += "'\n  }\n</script>\n";
    if (!css.empty()) {
        out += "\n<style scoped>\n";
        out += css;
        out += "</style>\n";
    }
    return out;
}

std::string MakeReactTsSource(std::string_view svg, std::string_view iconName)
{
    std::string out;
    out.reserve(svg.size() + 128);
    out += "export function ";
    out += JsFunctionName(iconName);
    out += "(props: SVGProps<SVGSVGElement>) {\n  return (\n    ";
    AppendJsxMarkup(out, svg);
    out += "\n  )\n}\n";
    return out;
}

std::string MakeCppSource(std::string_view svg, std::string_view /*iconName*/)
{
    std::string out;
    out.reserve(svg.size() + 1024);
    out += "static const std::string kSvg = R\"SVG(\n";
    AppendCppRawText(out, RequoteUrlValues(svg));
    out += "\n)SVG\"; \n\n";
    out += "/* sample code to render the SVG to bitmap using lunaSVG https://github.com/sammycage/lunasvg */\n"
           "#include <lunasvg.h>\n"
           "\n"
           "using namespace lunasvg;\n"
           "\n"
           "int main()\n"
           "{\n"
           "    // 1. Parse the SVG text.\n"
           "    auto document = Document::loadFromData(kSvg);\n"
           "    if (!document)\n"
           "        return -1;\n"
           "\n"
           "    // 2. Render it at the size the SVG declares.\n"
           "    auto bitmap = document->renderToBitmap();\n"
           "    if (bitmap.isNull())\n"
           "        return -2;\n"
           "\n"
           "    // 3. Save the pixels as a PNG file.\n"
           "    bitmap.writeToPng(\"output.png\");\n"
           "    return 0;\n"
           "}\n";
    return out;
}

std::string ConvertSvgToSymbol(std::string_view svg, std::string_view symbolId)
{
    std::size_t begin = 0;
    std::size_t end = 0;
    if (!FindSvgStartTag(svg, begin, end))
        return std::string(svg);
    std::string_view rawAttributes = svg.substr(begin + 4, end - 1 - (begin + 4));
    bool selfClosing = false;
    if (!rawAttributes.empty() && rawAttributes.back() == '/') {
        rawAttributes.remove_suffix(1);
        selfClosing = true;
    }
    std::string attributes;
    attributes.reserve(rawAttributes.size() + symbolId.size() + 8);
    for (std::size_t at = 0; at < rawAttributes.size();) {
        const std::size_t removedEnd = IsSpace(rawAttributes[at]) ? RemovableAttributeEnd(rawAttributes, at) : 0;
        if (removedEnd != 0) {
            at = removedEnd;
            continue;
        }
        attributes += rawAttributes[at++];
    }
    if (!symbolId.empty() && !HasIdAttribute(attributes)) {
        attributes += " id=\"";
        attributes += symbolId;
        attributes += '"';
    }
    std::string out;
    out.reserve(svg.size() + symbolId.size() + 16);
    out.append(svg.substr(0, begin));
    out += "<symbol";
    out += attributes;
    out += selfClosing ? "/>" : ">";
    std::string_view rest = svg.substr(end);
    if (!selfClosing) {
        // The closing tag at the very end, white space after it kept.
        std::size_t trailing = rest.size();
        while (trailing > 0 && IsSpace(rest[trailing - 1]))
            --trailing;
        if (trailing > 0 && rest[trailing - 1] == '>') {
            std::size_t close = trailing - 1;
            while (close > 0 && IsSpace(rest[close - 1]))
                --close;
            if (close >= 5 && StartsWithNoCase(rest, close - 5, "</svg")) {
                out.append(rest.substr(0, close - 5));
                out += "</symbol>";
                out.append(rest.substr(trailing));
                return out;
            }
        }
    }
    out.append(rest);
    return out;
}

std::string GetSwiftUIShapeText(const wxlunasvg::Document* document, int precision)
{
    if (!document || !document->rootElement())
        return std::string();
    return SwiftUIShapeExporter::Export(document, precision < 0 ? 0 : precision);
}

}  // namespace swsvg
