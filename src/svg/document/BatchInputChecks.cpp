#include "svg/document/BatchInputChecks.h"

#include <cmath>
#include <vector>

#include <wx/xml/xml.h>

#include "common/text/XmlDocumentLoad.h"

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

bool IsSvgSpriteSource(std::string_view bytes)
{
    if (MaxNestingDepth(bytes) > kMaxSpriteCheckDepth)
        return false;
    // The toolkit's tree in one linear pass: its own loader is quadratic in
    // a long text or attribute.
    wxXmlDocument document;
    if (!sw::LoadXmlDocument(bytes, document))
        return false;
    return ContainsSvgSymbolOrView(document.GetRoot());
}

}  // namespace swsvg
