// Group nodes of the toolkit's XML tree.
#pragma once

#include <wx/xml/xml.h>

namespace sw {

// A new heap node named "g", without content.
wxXmlNode* NewGroupXmlNode(wxXmlNodeType type);

}  // namespace sw
