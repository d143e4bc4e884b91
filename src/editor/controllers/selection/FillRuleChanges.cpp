/*
 * Works out which attribute edits give an element a fill rule, without changing the element
 * itself. The element form reads the inline style and hands it to the text form, which drops any
 * fill-rule declaration there, because a declaration in the style would win over the attribute.
 * The caller gets name and value pairs to apply.
 */
#include "editor/controllers/selection/FillRuleChanges.h"

#include <algorithm>
#include <cctype>

#include "svg/model/wxlunasvg.h"

namespace sw {

namespace {

std::string TrimAsciiBlanks(const std::string& text)
{
    std::size_t first = 0, last = text.size();
    while (first < last && std::isspace(static_cast<unsigned char>(text[first])))
        ++first;
    while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1])))
        --last;
    return text.substr(first, last - first);
}

std::string LowerAscii(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> FillRuleStyleChanges(const std::string& style, const std::string& rule)
{
    const std::string effective = LowerAscii(TrimAsciiBlanks(rule)) == "evenodd" ? "evenodd" : "nonzero";
    std::string rebuilt;
    std::size_t start = 0;
    // When no semicolon is left, end is the text's size and start moves one past it, which ends
    // the loop. An empty style makes one pass that adds nothing.
    while (start <= style.size()) {
        const std::size_t end = std::min(style.find(';', start), style.size());
        const std::string piece = TrimAsciiBlanks(style.substr(start, end - start));
        start = end + 1;
        const std::size_t colon = piece.find(':');
        if (piece.empty() || colon == std::string::npos)
            continue;
        if (LowerAscii(TrimAsciiBlanks(piece.substr(0, colon))) == "fill-rule")
            continue;
        if (!rebuilt.empty())
            rebuilt += ';';
        rebuilt += piece;
    }
    std::vector<std::pair<std::string, std::string>> changes;
    // "fill:red; fill-rule:evenodd" is rebuilt as "fill:red" and gives a style change; "fill:red"
    // comes back the same and gives none.
    if (rebuilt != style)
        changes.emplace_back("style", rebuilt);
    changes.emplace_back("fill-rule", effective);
    return changes;
}

std::vector<std::pair<std::string, std::string>> FillRuleAttributeChanges(wxlunasvg::SVGElement* element,
                                                                          const std::string& rule)
{
    const std::string style = element ? wxlunasvg::Element(element).getAttribute("style") : std::string();
    return FillRuleStyleChanges(style, rule);
}

}  // namespace sw
