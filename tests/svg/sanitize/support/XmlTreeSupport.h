// Small fixtures of the sanitiser tests: a tree parsed from literal text,
// elements found by id, attributes read as UTF-8.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <wx/xml/xml.h>

#include "svg/sanitize/SvgSanitizer.h"

namespace sanitize_test {

// A failed load is recorded without stopping the test, and the document comes back regardless,
// perhaps with no root.
inline std::unique_ptr<wxXmlDocument> ParseTree(const std::string& text)
{
    auto document = std::make_unique<wxXmlDocument>();
    EXPECT_TRUE(swsvg::LoadXmlWithinLimits(text, *document)) << text;
    return document;
}

// Walks the node, its later siblings and their subtrees in document order, so the first of
// duplicate ids wins. A null start gives null. An element without the attribute reads as an empty
// id.
inline wxXmlNode* FindById(wxXmlNode* node, const std::string& id)
{
    for (; node; node = node->GetNext()) {
        if (node->GetType() != wxXML_ELEMENT_NODE)
            continue;
        if (node->GetAttribute("id", wxString()).utf8_string() == id)
            return node;
        if (wxXmlNode* found = FindById(node->GetChildren(), id))
            return found;
    }
    return nullptr;
}

inline wxXmlNode* ById(const wxXmlDocument& document, const std::string& id)
{
    // A miss fails the test but still returns null, which AttrOf and HasAttr accept.
    wxXmlNode* node = FindById(document.GetRoot(), id);
    EXPECT_NE(node, nullptr) << "no element " << id;
    return node;
}

// An absent attribute and an empty one both read as empty; HasAttr tells them apart.
inline std::string AttrOf(const wxXmlNode* node, const char* name)
{
    return node ? node->GetAttribute(name, wxString()).utf8_string() : std::string();
}

inline bool HasAttr(const wxXmlNode* node, const char* name) { return node && node->HasAttribute(name); }

// Attribute names in list order, joined by blanks.
inline std::string AttributeOrder(const wxXmlNode* node)
{
    // The node must not be null here. Attributes x and y give "x y".
    std::string names;
    for (const wxXmlAttribute* a = node->GetAttributes(); a; a = a->GetNext())
        names += (names.empty() ? "" : " ") + a->GetName().utf8_string();
    return names;
}

inline std::string TextOf(const wxXmlDocument& document)
{
    return swsvg::SerializeXmlDocumentToString(document).utf8_string();
}

}  // namespace sanitize_test
