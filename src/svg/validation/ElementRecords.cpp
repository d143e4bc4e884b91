/*
 * Pairs prescan records with tree nodes by position, checking each name on the way, so the first
 * difference ends the walk.
 */
#include "svg/validation/ElementRecords.h"

#include <wx/xml/xml.h>

namespace swsvg {

bool BindElementRecords(wxXmlNode* root, std::vector<SourceElementRecord>& records)
{
    std::size_t visited = 0;
    // An explicit stack: the tree may be as deep as the parser allowed.
    std::vector<wxXmlNode*> stack;
    if (root)
        stack.push_back(root);
    while (!stack.empty()) {
        wxXmlNode* node = stack.back();
        stack.pop_back();
        if (node->GetType() != wxXML_ELEMENT_NODE)
            continue;
        // The tree has more elements than there are records.
        if (visited == records.size())
            return false;
        const wxScopedCharBuffer name = node->GetName().utf8_str();
        if (std::string_view(name.data(), name.length()) != records[visited].name)
            return false;
        records[visited].node = node;
        ++visited;
        std::vector<wxXmlNode*> children;
        for (wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
            children.push_back(child);
        // Pushed in reverse so that the first child is popped next, which gives document order.
        stack.insert(stack.end(), children.rbegin(), children.rend());
    }
    // Fewer elements than records also fails.
    return visited == records.size();
}

}  // namespace swsvg
