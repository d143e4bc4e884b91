#include "svg/document/BatchInputChecks.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <expat.h>

#include <wx/xml/xml.h>

#include "common/text/XmlDocumentLoad.h"
#include "svg/validation/OutputValidation.h"

namespace swsvg {

namespace {

constexpr char kBatchSvgNamespace[] = "http://www.w3.org/2000/svg";

wxString LocalName(const wxString& name) { return name.AfterLast(':'); }

// Deepest element nesting of the text, found without parsing: the XML tree
// is freed recursively, so input deeper than the stack allows must never be
// built into one.
int MaxNestingDepth(std::string_view text)
{
    int depth = 0;
    int deepest = 0;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while ((i = text.find('<', i)) != std::string_view::npos) {
        if (text.compare(i, 4, "<!--") == 0) {
            const std::size_t close = text.find("-->", i + 4);
            i = close == std::string_view::npos ? n : close + 3;
        } else if (text.compare(i, 9, "<![CDATA[") == 0) {
            const std::size_t close = text.find("]]>", i + 9);
            i = close == std::string_view::npos ? n : close + 3;
        } else if (text.compare(i, 2, "<?") == 0 || text.compare(i, 2, "<!") == 0) {
            const std::size_t close = text.find('>', i + 2);
            i = close == std::string_view::npos ? n : close + 1;
        } else if (text.compare(i, 2, "</") == 0) {
            depth = depth > 0 ? depth - 1 : 0;
            const std::size_t close = text.find('>', i + 2);
            i = close == std::string_view::npos ? n : close + 1;
        } else {
            char quote = 0;
            std::size_t j = i + 1;
            for (; j < n; ++j) {
                if (quote) {
                    if (text[j] == quote)
                        quote = 0;
                } else if (text[j] == '"' || text[j] == '\'') {
                    quote = text[j];
                } else if (text[j] == '>') {
                    break;
                }
            }
            if (j >= n)
                break;
            if (text[j - 1] != '/' && ++depth > deepest)
                deepest = depth;
            i = j + 1;
        }
        if (i >= n)
            break;
    }
    return deepest;
}

}  // namespace

}  // namespace swsvg

bool sw::IconExplorerBatchOverlayOptions::IsValid() const
{
    return static_cast<std::uint32_t>(anchor) <= 8 && std::isfinite(sizePercent) && sizePercent > 0 &&
           sizePercent <= 100 && std::isfinite(margin) && margin >= 0 && std::isfinite(clearance) && clearance >= 0;
}

namespace swsvg {

bool IsInSvgNamespace(const wxXmlNode* element)
{
    if (!element)
        return false;
    const wxString name = element->GetName();
    const int colon = name.Find(':');
    const bool prefixed = colon != wxNOT_FOUND;
    const wxString declaring = prefixed ? "xmlns:" + name.Left(colon) : wxString("xmlns");
    for (const wxXmlNode* node = element; node; node = node->GetParent()) {
        if (node->GetType() != wxXML_ELEMENT_NODE)
            continue;
        wxString value;
        if (node->GetAttribute(declaring, &value))
            return value == kBatchSvgNamespace;
    }
    return !prefixed;
}

bool ContainsSvgSymbolOrView(const wxXmlNode* root)
{
    if (!root)
        return false;
    std::vector<const wxXmlNode*> stack{root};
    while (!stack.empty()) {
        const wxXmlNode* node = stack.back();
        stack.pop_back();
        if (node->GetType() != wxXML_ELEMENT_NODE)
            continue;
        const wxString local = LocalName(node->GetName());
        if (local == "metadata" || local == "title" || local == "desc" || local == "foreignObject")
            continue;
        if ((local == "symbol" || local == "view") && IsInSvgNamespace(node))
            return true;
        for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
            stack.push_back(child);
    }
    return false;
}

namespace {

// ContainsSvgSymbolOrView over the text as the parser reads it, with no tree:
// each open element keeps only its namespace declarations, so that a
// description or path of megabytes is never copied (the batch export asks
// this of every input).
struct SpriteSourceScan : PlainSvgVisitor {
    struct Open {
        std::vector<std::pair<std::string, std::string>> declarations;  // xmlns and xmlns:p, with values
    };
    std::vector<Open> open;
    std::size_t skipped = 0;  // open elements of a subtree not looked into
    bool found = false;

    // As IsInSvgNamespace: the declaration of the name's prefix nearest the
    // element (itself first) decides.
    bool InSvgNamespace(std::string_view name) const
    {
        const std::size_t colon = name.find(':');
        const bool prefixed = colon != std::string_view::npos;
        const std::string declaring = prefixed ? "xmlns:" + std::string(name.substr(0, colon)) : "xmlns";
        for (auto element = open.rbegin(); element != open.rend(); ++element)
            for (const auto& [attribute, value] : element->declarations)
                if (attribute == declaring)
                    return value == kBatchSvgNamespace;
        return !prefixed;
    }

    bool OnStartTag(std::string_view name, const Attributes& attributes) override
    {
        Start(name, attributes);
        return true;
    }

    void OnEndTag() override { End(); }

    void Start(std::string_view tag, const Attributes& attributes);
    void End();
};

void SpriteSourceScan::Start(std::string_view tag, const Attributes& attributes)
{
    SpriteSourceScan& scan = *this;
    if (scan.found)
        return;
    if (scan.skipped > 0) {
        ++scan.skipped;
        return;
    }
    const std::size_t colon = tag.rfind(':');
    const std::string_view local = colon == std::string_view::npos ? tag : tag.substr(colon + 1);
    if (local == "metadata" || local == "title" || local == "desc" || local == "foreignObject") {
        scan.skipped = 1;
        return;
    }
    SpriteSourceScan::Open element;
    for (const auto& [attribute, value] : attributes)
        if (attribute == "xmlns" || attribute.rfind("xmlns:", 0) == 0)
            element.declarations.emplace_back(attribute, value);
    scan.open.push_back(std::move(element));
    if ((local == "symbol" || local == "view") && scan.InSvgNamespace(tag))
        scan.found = true;
}

void SpriteSourceScan::End()
{
    if (found)
        return;
    if (skipped > 0)
        --skipped;
    else if (!open.empty())
        open.pop_back();
}

void XMLCALL OnSpriteScanStart(void* data, const XML_Char* name, const XML_Char** attributes)
{
    auto& scan = *static_cast<SpriteSourceScan*>(data);
    PlainSvgVisitor::Attributes pairs;
    for (const XML_Char** a = attributes; a[0] && a[1]; a += 2)
        pairs.emplace_back(a[0], a[1]);
    scan.Start(name, pairs);
}

void XMLCALL OnSpriteScanEnd(void* data, const XML_Char*) { static_cast<SpriteSourceScan*>(data)->End(); }

}  // namespace

bool IsSvgSpriteSource(std::string_view bytes)
{
    if (MaxNestingDepth(bytes) > kMaxSpriteCheckDepth)
        return false;
    // A text of the program's own form is read in place (no copy of a long
    // attribute into the parser); any other by the parser the toolkit's tree
    // is loaded with, which accepts and refuses what that load does. The
    // whole text is read, a symbol found early or not.
    {
        SpriteSourceScan plain;
        if (VisitPlainSvgText(bytes, plain))
            return plain.found;
    }
    XML_Parser parser = sw::CreateToolkitLikeXmlParser();
    if (!parser)
        return false;
    SpriteSourceScan scan;
    XML_SetUserData(parser, &scan);
    XML_SetElementHandler(parser, OnSpriteScanStart, OnSpriteScanEnd);
    const bool parsed = sw::ParseXmlInPieces(parser, bytes);
    XML_ParserFree(parser);
    return parsed && scan.found;
}

}  // namespace swsvg
