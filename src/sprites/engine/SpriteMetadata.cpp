/*
 * Changes the text of a sprite as replacements of byte ranges, and copies title and desc nodes
 * between parsed elements. A caller edits a copy of a start tag with SetRawAttribute, then has
 * StageMetadataText record new title or desc text. A child that does not exist yet goes into
 * newChildren, which StageStartTag writes behind the start tag, so StageStartTag has to run last
 * for a span. Both only fill an EditSet; ApplyEditSet builds the new text from it and leaves the
 * source as it was. CopyViewMetadata works on the node tree and uses no edit set.
 */
#include "sprites/engine/SpriteMetadata.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include <wx/translation.h>
#include <wx/xml/xml.h>

#include "common/text/TextConversion.h"
#include "sprites/engine/SpriteReferences.h"

namespace swsprite {

namespace {

bool IsTagSpace(char c) { return IsXmlSpace(c); }

std::size_t SkipSpace(std::string_view text, std::size_t i)
{
    while (i < text.size() && IsTagSpace(text[i]))
        ++i;
    return i;
}

// The closing ">" of a start tag: the first one outside quoted values.
std::size_t TagEnd(std::string_view tag)
{
    // Holds the character that opened the current value, or 0 between values: with title="a>b" the
    // ">" in the value is passed over, and an apostrophe inside double quotes does not end the
    // value.
    char quote = 0;
    for (std::size_t i = 0; i < tag.size(); ++i) {
        if (quote) {
            if (tag[i] == quote)
                quote = 0;
        } else if (tag[i] == '"' || tag[i] == '\'') {
            quote = tag[i];
        } else if (tag[i] == '>') {
            return i;
        }
    }
    return std::string_view::npos;
}

}  // namespace

std::string ApplyEditSet(std::string_view source, const EditSet& edits)
{
    // Edits that stand apart, as every caller makes them, are written in one
    // pass from the front: replacing them in place from the back moves the
    // rest of the text once per edit that changes a length.
    std::size_t size = source.size();
    // The map sorts offsets downwards, so walking it in reverse visits them upwards, and end is
    // where the previous edit stopped. With 10 source bytes, an edit of length 3 at 2 that writes
    // 1 byte and an insertion of 2 bytes at 5 stand apart (5 >= 5), and size goes 10, 8, 10.
    std::uint64_t end = 0;
    bool apart = true;
    for (auto it = edits.rbegin(); it != edits.rend() && apart; ++it) {
        const std::uint64_t offset = it->first;
        const std::uint64_t length = it->second.first;
        // The length is compared with the bytes left after offset, not added to it first, so a
        // huge length cannot wrap round. The offset check before it keeps that subtraction from
        // going below zero.
        apart = offset >= end && offset <= source.size() && length <= source.size() - offset;
        end = offset + length;
        size = size - length + it->second.second.size();
    }
    if (!apart) {
        std::string out(source);
        // Edits that overlap are applied in map order, highest offset first, each against the text
        // the earlier ones left. An offset past the end makes replace throw.
        for (const auto& [offset, edit] : edits)
            out.replace(offset, edit.first, edit.second);
        return out;
    }
    std::string out;
    out.reserve(size);
    // The first source byte not yet written or replaced. An insertion has length 0, so the byte at
    // its offset is still copied afterwards.
    std::uint64_t cursor = 0;
    for (auto it = edits.rbegin(); it != edits.rend(); ++it) {
        out.append(source, cursor, it->first - cursor);
        out += it->second.second;
        cursor = it->first + it->second.first;
    }
    out.append(source, cursor, std::string_view::npos);
    return out;
}

// Looks only at direct text and CDATA children; text inside a child element does not count. The
// element must not be null.
bool HasNonBlankText(const wxXmlNode* element)
{
    // Read in place: the white space between the elements of every icon
    // passes through here.
    for (const wxXmlNode* child = element->GetChildren(); child; child = child->GetNext()) {
        if (child->GetType() != wxXML_TEXT_NODE && child->GetType() != wxXML_CDATA_SECTION_NODE)
            continue;
        const wxString& content = child->GetContent();
        const wchar_t* wide = content.wc_str();
        for (std::size_t i = 0, n = content.length(); i < n; ++i)
            if (wide[i] != L' ' && wide[i] != L'\t' && wide[i] != L'\r' && wide[i] != L'\n')
                return true;
    }
    return false;
}

// Walks the attributes from behind the tag name; tag has to start with its "<". Offsets count from
// the start of tag, not of the sprite. The walk gives up as not found at the end of the tag, at a
// name without "=" and at a value that is not closed. Names are compared whole, so "href" does not
// match "xlink:href".
RawAttribute FindRawAttribute(std::string_view tag, std::string_view name)
{
    std::size_t i = tag.empty() ? std::string_view::npos : tag.find_first_of(" \t\r\n/>", 1);
    while (i != std::string_view::npos) {
        i = SkipSpace(tag, i);
        if (i >= tag.size() || tag[i] == '/' || tag[i] == '>')
            return {};
        const std::size_t nameEnd = std::min(tag.find_first_of(" \t\r\n=", i), tag.size());
        const std::string_view attribute = tag.substr(i, nameEnd - i);
        i = SkipSpace(tag, nameEnd);
        if (i >= tag.size() || tag[i] != '=')
            return {};
        i = SkipSpace(tag, i + 1);
        if (i >= tag.size())
            return {};
        // The character found here must also close the value, so either kind of quote works and
        // the other kind may stand inside.
        const char quote = tag[i];
        const std::size_t close = tag.find(quote, i + 1);
        if (close == std::string_view::npos)
            return {};
        if (attribute == name)
            return {true, i + 1, close - i - 1};
        i = close + 1;
    }
    return {};
}

void SetRawAttribute(std::string& tag, std::string_view name, const wxString& value)
{
    const std::string escaped = EscapeXmlText(value);
    const RawAttribute found = FindRawAttribute(tag, name);
    if (found.found) {
        // Only the bytes between the quotes change, so the attribute keeps its place and its
        // quotes.
        tag.replace(found.offset, found.length, escaped);
        return;
    }
    std::size_t end = TagEnd(tag);
    if (end == std::string::npos)
        end = tag.size();
    // In a self-closing tag the new attribute has to go before the slash.
    if (end > 0 && tag[end - 1] == '/')
        --end;
    tag.insert(end, " " + std::string(name) + "=\"" + escaped + "\"");
}

bool StageMetadataText(const std::vector<XmlSpan>& spans, std::size_t parent, std::string_view localName,
                       const wxString& text, EditSet& edits, std::string& newChildren, wxString* error)
{
    const XmlSpan* found = nullptr;
    // Relies on spans being in document order: descendants follow their parent, and the scan ends
    // at the first span that opens at or behind the parent's end. Grandchildren are passed over by
    // the parent test.
    for (std::size_t i = parent + 1; i < spans.size() && spans[i].openStart < spans[parent].closeEnd; ++i) {
        if (spans[i].parent != parent || LocalName(spans[i].name) != localName)
            continue;
        if (found) {
            SetError(error, wxTRANSLATE("Repeated SVG metadata cannot be changed safely."));
            return false;
        }
        found = &spans[i];
    }
    const std::string escaped = EscapeXmlText(text);
    if (found) {
        // Replacing the content would drop nested elements or comments, so a child that holds them
        // is refused before anything is staged.
        for (const wxXmlNode* child = found->node->GetChildren(); child; child = child->GetNext())
            if (child->GetType() != wxXML_TEXT_NODE && child->GetType() != wxXML_CDATA_SECTION_NODE) {
                SetError(error, wxTRANSLATE("Structured SVG metadata cannot be changed safely."));
                return false;
            }
        // A self-closing child has no content range to fill, so its last two bytes, "/>", are
        // replaced by ">", the text and a closing tag. With openEnd at 40 the edit covers bytes 38
        // and 39.
        if (found->selfClosing)
            edits[found->openEnd - 2] = {2, ">" + escaped + "</" + found->name + ">"};
        else
            edits[found->openEnd] = {found->closeStart - found->openEnd, escaped};
        return true;
    }
    // Empty text creates no child, whereas a child that exists is emptied above and stays.
    if (text.empty())
        return true;
    // The new child takes over the parent's prefix: below "svg:symbol" a title becomes
    // "svg:title".
    const std::string& parentName = spans[parent].name;
    const std::size_t colon = parentName.find(':');
    const std::string name =
        (colon == std::string::npos ? std::string() : parentName.substr(0, colon + 1)) + std::string(localName);
    newChildren += "<" + name + ">" + escaped + "</" + name + ">";
    return true;
}

void StageStartTag(const XmlSpan& span, const std::string& startTag, const std::string& newChildren,
                   std::string_view source, EditSet& edits)
{
    std::string result = startTag;
    // A self-closing element must be opened to hold children, and then needs its own closing tag.
    if (span.selfClosing && !newChildren.empty() && result.size() >= 2) {
        result.replace(result.size() - 2, 2, ">");
        result += newChildren + "</" + span.name + ">";
    } else {
        result += newChildren;
    }
    // A tag that comes out byte for byte the same leaves no edit.
    if (source.substr(span.openStart, span.openEnd - span.openStart) != result)
        edits[span.openStart] = {span.openEnd - span.openStart, result};
}

// All of the source is read and checked before the target is touched, so a refusal leaves the
// target as it was.
bool CopyViewMetadata(wxXmlNode* target, const wxXmlNode* source, wxString* error)
{
    std::vector<std::pair<wxString, wxString>> records;
    if (source) {
        bool seenTitle = false;
        bool seenDesc = false;
        for (const wxXmlNode* child = source->GetChildren(); child; child = child->GetNext()) {
            if (child->GetType() != wxXML_ELEMENT_NODE)
                continue;
            const std::string local = LocalName(child);
            if (local != "title" && local != "desc")
                continue;
            bool& seen = local == "title" ? seenTitle : seenDesc;
            if (!IsSvgNamespaceElement(child) || seen) {
                SetError(error, wxTRANSLATE("Repeated or foreign view metadata remains protected."));
                return false;
            }
            seen = true;
            // These three attributes are accepted but not copied; another one causes a refusal, so
            // nothing is lost unnoticed.
            for (const wxXmlAttribute* a = child->GetAttributes(); a; a = a->GetNext())
                if (a->GetName() != "id" && a->GetName() != "lang" && a->GetName() != "xml:lang") {
                    SetError(error, wxTRANSLATE("Active or opaque view metadata attributes remain protected."));
                    return false;
                }
            wxString text;
            for (const wxXmlNode* node = child->GetChildren(); node; node = node->GetNext()) {
                if (node->GetType() != wxXML_TEXT_NODE) {
                    SetError(error, wxTRANSLATE("Structured view metadata remains protected."));
                    return false;
                }
                text += node->GetContent();
            }
            records.emplace_back(sw::FromUtf8(local), text);
        }
    }
    for (wxXmlNode* child = target->GetChildren(); child;) {
        wxXmlNode* next = child->GetNext();
        if (child->GetType() == wxXML_ELEMENT_NODE) {
            const std::string local = LocalName(child);
            if (local == "title" || local == "desc") {
                target->RemoveChild(child);
                delete child;
            }
        }
        child = next;
    }
    // Names are gathered first because DeleteAttribute frees the attribute the walk would be
    // standing on.
    std::vector<wxString> removed;
    for (const wxXmlAttribute* a = target->GetAttributes(); a; a = a->GetNext())
        if (a->GetName() == "role" || a->GetName().StartsWith("aria-"))
            removed.push_back(a->GetName());
    for (const wxString& name : removed)
        target->DeleteAttribute(name);
    // Inserting each record before this same node keeps their order: title, desc, then the old
    // first child.
    wxXmlNode* first = target->GetChildren();
    for (const auto& [name, text] : records) {
        auto* element = new wxXmlNode(wxXML_ELEMENT_NODE, name);
        element->AddChild(new wxXmlNode(wxXML_TEXT_NODE, wxString(), text));
        if (first)
            target->InsertChild(element, first);
        else
            target->AddChild(element);
    }
    return true;
}

}  // namespace swsprite
