/*
 * Makes a parentless "g" node on the heap; the caller must attach or delete it.
 */
#include "commands/XmlGroupNode.h"

namespace sw {

wxXmlNode* NewGroupXmlNode(wxXmlNodeType type) { return new wxXmlNode(nullptr, type, wxS("g"), wxEmptyString); }

}  // namespace sw
