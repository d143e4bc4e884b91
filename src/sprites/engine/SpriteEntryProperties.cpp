/*
 * Reads the editable properties of one sprite entry from its XML element, and writes a requested
 * set of changes back as new sprite text. The writer starts from the reader's result, so a field
 * counts as changed only when it differs from what the reader reports. An id change runs first and
 * yields a whole new document, on which the remaining changes are then made; the others are staged
 * as edits to the source bytes and applied together. The loaded source itself is never modified:
 * the caller receives the new text, and only when every step has succeeded.
 */
#include <algorithm>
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


// Splits the value on XML white space and accepts nothing at all, "none" alone, or one alignment
// with an optional "meet" or "slice". The match is case-sensitive, and "none meet" is refused
// because "none" is not among the alignments.
bool IsSupportedAspectRatio(std::string_view value)
{
    static const char* const alignments[] = {"xMinYMin", "xMidYMin", "xMaxYMin", "xMinYMid", "xMidYMid",
                                             "xMaxYMid", "xMinYMax", "xMidYMax", "xMaxYMax"};
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < value.size()) {
        while (i < value.size() && IsXmlSpace(value[i]))
            ++i;
        const std::size_t start = i;
        while (i < value.size() && !IsXmlSpace(value[i]))
            ++i;
        if (i > start)
            words.push_back(value.substr(start, i - start));
    }
    if (words.empty())
        return true;
    if (words.size() == 1 && words[0] == "none")
        return true;
    if (words.size() > 2)
        return false;
    if (std::find(std::begin(alignments), std::end(alignments), words[0]) == std::end(alignments))
        return false;
    return words.size() == 1 || words[1] == "meet" || words[1] == "slice";
}

// Only " \t\r\n": the attribute text is otherwise written as given.
wxString TrimAspectSpace(const wxString& text)
{
    std::size_t begin = 0;
    std::size_t end = text.length();
    const auto space = [](wxUniChar c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (begin < end && space(text[begin]))
        ++begin;
    // Stops at begin, so text made only of spaces gives an empty string.
    while (end > begin && space(text[end - 1]))
        --end;
    return text.Mid(begin, end - begin);
}

}  // namespace

// Fills a local copy and assigns it at the end, so a failed call leaves the caller's properties as
// they were.
bool Source::GetEntryProperties(std::size_t index, EntryProperties& properties, wxString* error) const
{
    if (!m_impl || index >= m_impl->entries.size()) {
        SetError(error, wxTRANSLATE("The requested sprite icon does not exist."));
        return false;
    }
    const Impl& m = *m_impl;
    const Entry& entry = m.entries[index];
    // The entry index also selects from entrySpans and placements, so these must stay parallel to
    // entries; entrySpans then gives the position in spans.
    const wxXmlNode* element = m.spans[m.entrySpans[index]].node;
    EntryProperties read;
    read.id = entry.id;
    read.name = ReadChildText(element, "title");
    read.description = ReadChildText(element, "desc");
    // A missing attribute and an empty one both read as empty text here.
    read.preserveAspectRatio = element->GetAttribute("preserveAspectRatio");
    read.width = element->GetAttribute("width");
    read.height = element->GetAttribute("height");
    std::string viewBox = AttributeUtf8(element, "viewBox");
    // An element without its own viewBox is measured by the one recorded for its placement.
    if (viewBox.empty())
        viewBox = sw::ToUtf8(m.placements[index].viewBox);
    std::vector<double> numbers;
    // Four numbers with a positive width and height are required: "0 0 0 24" leaves hasViewBox
    // unset, and a later resize is then refused.
    if (ParseNumberList(viewBox, numbers) && numbers.size() == 4 && numbers[2] > 0 && numbers[3] > 0) {
        std::copy(numbers.begin(), numbers.end(), read.viewBox);
        read.hasViewBox = true;
    }
    read.editable = entry.editable;
    read.reason = entry.reason;
    properties = read;
    if (error)
        error->clear();
    return true;
}

bool Source::SetEntryProperties(std::size_t index, const EntryPropertyChange& change, wxString& text,
                                wxString* error) const
{
    const auto fail = [error](const wxString& message) {
        SetError(error, message);
        return false;
    };
    EntryProperties current;
    if (!GetEntryProperties(index, current, error))
        return false;
    const Impl& m = *m_impl;
    const Entry& entry = m.entries[index];
    // Written as a negated equality so that NaN counts as a change and reaches the range check
    // instead of being ignored.
    const bool resizing = (change.width && !(*change.width == current.viewBox[2])) ||
                          (change.height && !(*change.height == current.viewBox[3]));
    const bool reshaping = change.preserveAspectRatio && *change.preserveAspectRatio != current.preserveAspectRatio;
    // Only real changes are refused: such an entry can still be renamed or described, even when
    // the request repeats its present size.
    if ((entry.kind == EntryKind::DefsGroupLayer || entry.kind == EntryKind::View) && (resizing || reshaping))
        return fail(wxTRANSLATE("This entry uses an inherited or atlas viewport; its canvas and aspect ratio are "
                                "preserved by the sprite layout."));

    if (change.id && *change.id != current.id) {
        if (change.id->empty())
            return fail(wxTRANSLATE("Choose an unused valid SVG ID."));
        StructureRequest rename;
        rename.kind = static_cast<std::int32_t>(StructureKind::Rename);
        rename.index = index;
        rename.id = *change.id;
        wxString renamed;
        std::vector<std::size_t> origins;
        std::size_t active = 0;
        if (!Transform(rename, renamed, origins, active, error))
            return false;
        Source fresh;
        if (fresh.Load(renamed, error) != LoadResult::Loaded)
            return false;
        // With the id cleared, the second call skips this branch, so the recursion is one level
        // deep. It uses the same index, which relies on a rename keeping the entry order.
        EntryPropertyChange rest = change;
        rest.id.reset();
        return fresh.SetEntryProperties(index, rest, text, error);
    }

    const XmlSpan& span = m.spans[m.entrySpans[index]];
    // A working copy of the opening tag; both attribute changes below are made in it, so they end
    // up in one staged replacement.
    std::string startTag = m.sourceBytes.substr(span.openStart, span.openEnd - span.openStart);
    EditSet edits;
    std::string insertion;
    if (change.name && *change.name != current.name) {
        const wxString name = TrimAsciiSpace(*change.name);
        if (Utf16Length(name) > kMaxIconNameUnits)
            return fail(wxTRANSLATE("Icon names are limited to 512 characters."));
        // Compared again after trimming: " Home " differs from "Home" at first, yet leaves nothing
        // to stage. The description below is not trimmed.
        if (name != current.name &&
            !StageMetadataText(m.spans, m.entrySpans[index], "title", name, edits, insertion, error))
            return false;
    }
    if (change.description && *change.description != current.description) {
        if (Utf16Length(*change.description) > kMaxDescriptionUnits)
            return fail(wxTRANSLATE("Descriptions are limited to 2,048 characters."));
        if (!StageMetadataText(m.spans, m.entrySpans[index], "desc", *change.description, edits, insertion, error))
            return false;
    }
    if (resizing) {
        if (!current.hasViewBox || !current.editable)
            return fail(wxTRANSLATE("This protected icon's canvas cannot be resized safely."));
        const double width = change.width ? *change.width : current.viewBox[2];
        const double height = change.height ? *change.height : current.viewBox[3];
        const auto inRange = [](double v) { return std::isfinite(v) && v >= kMinIconPixels && v <= kMaxIconPixels; };
        // Both sides are checked even when one changes, so an icon with a width below the minimum
        // cannot have its height changed alone.
        if (!inRange(width) || !inRange(height))
            return fail(wxTRANSLATE("Icon dimensions must be between 8 and 1,024 pixels."));
        // The origin is kept and the shapes are not scaled: "0 0 24 24" with a new width of 32
        // becomes "0 0 32 24".
        const std::string viewBox = FormatRoundTripNumber(current.viewBox[0]) + " " +
                                    FormatRoundTripNumber(current.viewBox[1]) + " " + FormatRoundTripNumber(width) +
                                    " " + FormatRoundTripNumber(height);
        SetRawAttribute(startTag, "viewBox", sw::FromUtf8(viewBox));
    }
    if (reshaping) {
        if (!current.editable)
            return fail(wxTRANSLATE("This protected icon's aspect ratio cannot be changed safely."));
        const wxString value = TrimAspectSpace(*change.preserveAspectRatio);
        if (!IsSupportedAspectRatio(sw::ToUtf8(value)))
            return fail(wxTRANSLATE("Choose a supported SVG preserveAspectRatio value."));
        SetRawAttribute(startTag, "preserveAspectRatio", value);
    }
    // Must follow all the steps above, since it takes the finished tag and the insertion text
    // gathered for the title and description.
    StageStartTag(span, startTag, insertion, m.sourceBytes, edits);
    wxString output;
    if (!ApplyCheckedEdits(*this, m.sourceBytes, edits, output, error))
        return false;
    text = output;
    if (error)
        error->clear();
    return true;
}

}  // namespace swsprite
