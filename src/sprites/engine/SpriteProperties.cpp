/*
 * Reads and edits the title, description and default icon size kept on the document's root
 * element, which is span 0. The size comes from the first source that yields a usable pair: the
 * two marker attributes, the first placement's viewBox, the root's viewBox for a definition
 * library, then 24 by 24. Writing compares the request with what these same readers return, stages
 * just the differences in one edit set and applies them together. The loaded model is not
 * modified; the new document text goes to the caller.
 */
#include <cmath>

#include <wx/translation.h>
#include <wx/xml/xml.h>

#include "common/text/TextConversion.h"
#include "sprites/engine/SpriteEdits.h"
#include "sprites/engine/SpriteImport.h"
#include "sprites/engine/SpriteMetadata.h"
#include "sprites/engine/SpriteModel.h"
#include "sprites/engine/SpriteStructure.h"
#include "sprites/engine/SpriteXml.h"

namespace swsprite {

namespace {


// Written by hand as 1 to 4 ASCII digits: a sign, a unit or a space makes
// the marker meaningless rather than approximately right.
bool ReadSizeMarker(const wxXmlNode* root, const char* name, int& value)
{
    const std::string text = AttributeUtf8(root, name);
    // Four digits cap the number at 9999, so the int arithmetic below cannot overflow. Leading
    // zeros are accepted: "0024" reads as 24.
    if (text.empty() || text.size() > 4)
        return false;
    int number = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        number = number * 10 + (c - '0');
    }
    if (number < kMinIconPixels || number > kMaxIconPixels)
        return false;
    value = number;
    return true;
}

bool SizeFromViewBox(std::string_view text, std::pair<int, int>& size)
{
    std::vector<double> numbers;
    if (!ParseNumberList(text, numbers) || numbers.size() != 4)
        return false;
    const double width = numbers[2];
    const double height = numbers[3];
    // Written as a negated conjunction so that a NaN, which fails every comparison, is refused
    // too. The bounds also keep the later casts to int within range.
    if (!(width >= kMinIconPixels && width <= kMaxIconPixels && height >= kMinIconPixels && height <= kMaxIconPixels))
        return false;
    // Halves round away from zero, so a viewBox of "0 0 23.5 24" gives 24 by 24.
    size = {static_cast<int>(std::round(width)), static_cast<int>(std::round(height))};
    return true;
}

}  // namespace

std::pair<int, int> Source::GetSpriteProperties() const
{
    std::pair<int, int> size{24, 24};
    if (!m_impl || m_impl->spans.empty())
        return size;
    const Impl& m = *m_impl;
    const wxXmlNode* root = m.spans[0].node;
    int width = 0;
    int height = 0;
    // Both markers must be valid. A width without a usable height is dropped, and the search moves
    // on to the viewBoxes.
    if (ReadSizeMarker(root, "data-quorvel-sprite-icon-width", width) &&
        ReadSizeMarker(root, "data-quorvel-sprite-icon-height", height))
        return {width, height};
    if (!m.placements.empty() && SizeFromViewBox(sw::ToUtf8(m.placements[0].viewBox), size))
        return size;
    std::string rootBox;
    if (m.definitionLibrary && EnsureViewBox(root, rootBox) && SizeFromViewBox(rootBox, size))
        return size;
    return {24, 24};
}

SpriteInfo Source::GetSpriteInfo() const
{
    SpriteInfo info;
    if (!m_impl || m_impl->spans.empty())
        return info;
    const wxXmlNode* root = m_impl->spans[0].node;
    info.name = ReadChildText(root, "title");
    info.description = ReadChildText(root, "desc");
    std::tie(info.iconWidth, info.iconHeight) = GetSpriteProperties();
    return info;
}

bool Source::SetSpriteProperties(const SpriteInfo& request, wxString& text, wxString* error) const
{
    if (!m_impl || m_impl->spans.empty()) {
        SetError(error, wxTRANSLATE("No sprite document is loaded."));
        return false;
    }
    const Impl& m = *m_impl;
    const SpriteInfo current = GetSpriteInfo();
    // An unchanged name is kept exactly as stored, surrounding spaces included, so saving another
    // property does not rewrite the title. An edited name is trimmed first and may turn out equal
    // to the current one, which then counts as no change.
    const wxString name = request.name == current.name ? request.name : TrimAsciiSpace(request.name);
    const bool nameChanged = name != current.name;
    const bool descriptionChanged = request.description != current.description;
    // Limits apply to changed texts alone; an overlong title already in the document does not
    // block a new icon size.
    if ((nameChanged && Utf16Length(name) > kMaxSpriteNameUnits) ||
        (descriptionChanged && Utf16Length(request.description) > kMaxDescriptionUnits)) {
        SetError(error,
                 wxTRANSLATE("Use a name of at most 128 characters and a description of at most 2,048 characters."));
        return false;
    }
    if (request.iconWidth < kMinIconPixels || request.iconWidth > kMaxIconPixels || request.iconHeight < kMinIconPixels ||
        request.iconHeight > kMaxIconPixels) {
        SetError(error, wxTRANSLATE("Default icon dimensions must be between 8 and 1,024 pixels."));
        return false;
    }
    const XmlSpan& rootSpan = m.spans[0];
    std::string startTag = m.sourceBytes.substr(rootSpan.openStart, rootSpan.openEnd - rootSpan.openStart);
    EditSet edits;
    std::string insertion;
    if (nameChanged && !StageMetadataText(m.spans, 0, "title", name, edits, insertion, error))
        return false;
    if (descriptionChanged && !StageMetadataText(m.spans, 0, "desc", request.description, edits, insertion, error))
        return false;
    // Both markers are written even if one dimension changed, because GetSpriteProperties ignores
    // a lone marker. Going from 32 by 32 to 48 by 32 stores 48 and 32.
    if (request.iconWidth != current.iconWidth || request.iconHeight != current.iconHeight) {
        SetRawAttribute(startTag, "data-quorvel-sprite-icon-width", wxString::Format("%d", request.iconWidth));
        SetRawAttribute(startTag, "data-quorvel-sprite-icon-height", wxString::Format("%d", request.iconHeight));
    }
    StageStartTag(rootSpan, startTag, insertion, m.sourceBytes, edits);
    // Edits go to a local string, so the caller's text stays as it was when they are refused.
    wxString output;
    if (!ApplyCheckedEdits(*this, m.sourceBytes, edits, output, error))
        return false;
    text = output;
    if (error)
        error->clear();
    return true;
}

}  // namespace swsprite
