// Ties the element records of the prescan to the nodes of the XML tree
// parsed from its working copy, so that an operation knows, for every
// element it inspects, the byte range of its start tag and of the whole
// element in the caller's source and can edit the text in place.
#pragma once

#include <vector>

#include "svg/validation/PrologChecks.h"

class wxXmlNode;

namespace swsvg {

// One start tag of a source with its offsets, parent and bound node.
using SourceElementRecord = ElementSpan;

// Walks the tree from `root` in document order (elements only) and stores
// the i-th element in record i. True only when every element's UTF-8 name
// equals its record's name byte for byte and the counts agree; on false the
// records may be partly bound and must not be used.
bool BindElementRecords(wxXmlNode* root, std::vector<SourceElementRecord>& records);

}  // namespace swsvg
