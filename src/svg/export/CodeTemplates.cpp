#include "svg/export/CodeTemplates.h"

#include "svg/export/SwiftUIShapeExporter.h"
#include "svg/model/wxlunasvg.h"

namespace swsvg {

namespace {

std::string CodeName(std::string_view name)
{
    std::string result(name);
    for (char& c : result)
        if (c == ' ')
            c = '_';
    return result;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsWordChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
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
// comment or other markup item, in order; a ">" inside a quoted value does
// not end a tag.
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

}  // namespace

std::string MakeVueTsSource(std::string_view svg, std::string_view iconName)
{
    std::string out;
    out.reserve(svg.size() + 128);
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
    out += CodeName(iconName);
    out += "'\n  }\n</script>\n";
    return out;
}

std::string MakeReactTsSource(std::string_view svg, std::string_view iconName)
{
    std::string out;
    out.reserve(svg.size() + 128);
    out += "export function ";
    out += CodeName(iconName);
    out += "(props: SVGProps<SVGSVGElement>) {\n  return (\n    ";
    // Braces in text open an expression: written as references, they show.
    ForEachMarkupPart(
        svg,
        [&](std::string_view text) {
            for (const char c : text) {
                if (c == '{')
                    out += "&#123;";
                else if (c == '}')
                    out += "&#125;";
                else
                    out += c;
            }
        },
        [&](std::string_view tag) { out.append(tag); });
    out += "\n  )\n}\n";
    return out;
}

std::string MakeCppSource(std::string_view svg, std::string_view /*iconName*/)
{
    std::string out;
    out.reserve(svg.size() + 1024);
    out += "static const std::string kSvg = R\"SVG(\n";
    for (std::size_t i = 0; i < svg.size(); ++i) {
        const char c = svg[i];
        if (c == '"' && svg.substr(i + 1, 3) == "url")
            out += '\'';
        else if (c == '"' && i > 0 && svg[i - 1] == ')')
            out += '\'';
        else
            out += c;
    }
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
