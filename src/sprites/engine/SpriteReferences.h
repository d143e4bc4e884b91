// Serialising element subtrees, their canonical text, and the rewriting and
// collection of id references the sprite engine understands.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include <wx/string.h>

class wxXmlNode;

namespace swsprite {

// Parent before children, siblings from last to first; children added by
// the callback below the visited element are visited too.
void ForEachElement(wxXmlNode* root, const std::function<void(wxXmlNode*)>& callback);
// Takes ownership of a detached element; empty text when writing fails.
std::string SerializeXmlSubtree(wxXmlNode* element);
std::string SerializeWithoutDeclaration(wxXmlNode* element);
std::string EscapeAttributeText(const wxString& text);
std::string EscapeXmlText(const wxString& text);
std::string CanonicalElementText(const wxXmlNode* element);
void RewriteIdReferences(wxXmlNode* root, const std::map<std::string, std::string>& ids);
// A CSS value with every local url reference whose id is a key of the map
// rewritten as "url(#" + new id + ")".
std::string RewriteCssUrlReferences(std::string_view value, const std::map<std::string, std::string>& ids);
bool IsIdReferenceAttribute(std::string_view name);
std::set<std::string> FindHashReferences(std::string_view text, const std::set<std::string>& knownIds);

}  // namespace swsprite
