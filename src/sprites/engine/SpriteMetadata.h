// Byte-range edits of a sprite's names, descriptions and start tags: the
// engine never re-serialises a sprite, it records replacements against the
// loaded bytes so that everything it does not mean to touch survives.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <wx/string.h>

#include "sprites/engine/SpriteXml.h"

class wxXmlNode;

namespace swsprite {

// Offset into the UTF-8 source to (length, replacement), applied from the
// highest offset down so no pending offset moves. Length 0 inserts.
using EditSet = std::map<std::uint64_t, std::pair<std::uint64_t, std::string>, std::greater<>>;

std::string ApplyEditSet(std::string_view source, const EditSet& edits);

bool HasNonBlankText(const wxXmlNode* element);
struct RawAttribute {
    bool found = false;
    std::size_t offset = 0;  // of the value, between the quotes
    std::size_t length = 0;
};
RawAttribute FindRawAttribute(std::string_view tag, std::string_view name);
void SetRawAttribute(std::string& tag, std::string_view name, const wxString& value);
// Stages the text of the one `title` or `desc` child of span `parent`; a
// missing child is appended to `newChildren` for StageStartTag to place.
bool StageMetadataText(const std::vector<XmlSpan>& spans, std::size_t parent, std::string_view localName,
                       const wxString& text, EditSet& edits, std::string& newChildren, wxString* error);
void StageStartTag(const XmlSpan& span, const std::string& startTag, const std::string& newChildren,
                   std::string_view source, EditSet& edits);
// Replaces the target's title, desc, role and aria attributes by the plain
// title and desc of `source` (none: they are only removed).
bool CopyViewMetadata(wxXmlNode* target, const wxXmlNode* source, wxString* error);

}  // namespace swsprite
