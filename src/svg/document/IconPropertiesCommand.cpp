// The icon's own properties (explicit size, title, description, id and
// preserveAspectRatio) and the undoable command that changes them.
#include <algorithm>
#include <cmath>
#include <locale>
#include <sstream>
#include <stdexcept>

#include <wx/intl.h>

#include "common/text/TextConversion.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/StructureElements.h"
#include "svg/normalize/AttributeEdits.h"

using namespace wxlunasvg;
using namespace swsvg;

namespace swsvg {

namespace {

// What SVG takes for an absent preserveAspectRatio; ApplyIconProperties parses it before the
// root's own value.
constexpr char kDefaultPreserveAspectRatio[] = "xMidYMid meet";

wxString FormatDimensionNumber(float value)
{
    // The classic locale keeps the decimal sign a point whatever the user's language, and nine
    // significant digits are enough to tell any two floats apart: 24 gives "24", 0.1f gives
    // "0.100000001".
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out.precision(9);
    out << value;
    return wxString::FromUTF8(out.str());
}

// The first entry with the id in list order (newest first, so from the back
// of storage).
const AttributeEntry* FirstEntry(const AttributeList& list, PropertyID id)
{
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (it->id == id)
            return &*it;
    return nullptr;
}

// Two absent entries are equal, one absent entry is a difference. The specificity counts as well
// as the text, so the same value written at another specificity is a change.
bool SameEntry(const AttributeList& a, const AttributeList& b, PropertyID id)
{
    const AttributeEntry* x = FirstEntry(a, id);
    const AttributeEntry* y = FirstEntry(b, id);
    if (!x || !y)
        return !x && !y;
    return x->specificity == y->specificity && x->value == y->value;
}

wxString Stripped(const wxString& text)
{
    wxString copy = text;
    copy.Trim(true).Trim(false);
    return copy;
}

const char kChangedDocument[] = "The SVG document changed after preparing the responsive command.";

}  // namespace

// Without content just the four size texts are compared, because such a capture leaves the rest
// empty. With content, the root's id and preserveAspectRatio are the two attributes looked at; a
// difference in another root attribute does not make the states unequal.
bool IconProperties::Equals(const IconProperties& a, const IconProperties& b, bool withContent)
{
    if (a.width != b.width || a.height != b.height || a.lastWidth != b.lastWidth || a.lastHeight != b.lastHeight)
        return false;
    if (!withContent)
        return true;
    return a.title == b.title && a.description == b.description &&
           SameEntry(a.rootAttributes, b.rootAttributes, PropertyID::Id) &&
           SameEntry(a.rootAttributes, b.rootAttributes, PropertyID::PreserveAspectRatio);
}

}  // namespace swsvg

IconProperties qvSvgDocument::CaptureIconProperties(bool withContent) const
{
    IconProperties state;
    state.width = widthText;
    state.height = heightText;
    state.lastWidth = lastWidthText;
    state.lastHeight = lastHeightText;
    if (withContent) {
        state.title = sw::FromUtf8(title);
        state.description = sw::FromUtf8(description);
        // The whole list is taken, not the two entries a command changes, because
        // ApplyIconProperties uses an entry's index in it to put that entry back in its place.
        if (document && document->rootElement())
            state.rootAttributes = document->rootElement()->attributes();
    }
    return state;
}

qvSvgDocument::RootTexts qvSvgDocument::GetRootTexts() const
{
    return {widthText, heightText, lastWidthText, lastHeightText, title, description};
}

// Sets the stored texts alone; the element model's root and its attributes stay as they are.
void qvSvgDocument::SetRootTexts(const RootTexts& texts)
{
    widthText = texts.width;
    heightText = texts.height;
    lastWidthText = texts.lastWidth;
    lastHeightText = texts.lastHeight;
    title = texts.title;
    description = texts.description;
}

// Tries three sources in turn: the stated size, the last stated size, then the canvas. One filled
// side is enough to choose a source, and the pair is never mixed: a stated width "24" with no
// height gives "24" and an empty height, even when a last height is known.
bool qvSvgDocument::GetExplicitDimensions(wxString& width, wxString& height, wxString* error) const
{
    width.clear();
    height.clear();
    if (error)
        error->clear();
    if (!document || !document->rootElement()) {
        if (error)
            *error = _("No SVG icon is open.");
        return false;
    }
    if (!widthText.empty() || !heightText.empty()) {
        width = widthText;
        height = heightText;
        return true;
    }
    if (!lastWidthText.empty() || !lastHeightText.empty()) {
        width = lastWidthText;
        height = lastHeightText;
        return true;
    }
    const float w = GetWidth();
    const float h = GetHeight();
    // Infinity would pass the test for a positive number, so finiteness is asked separately.
    if (std::isfinite(w) && std::isfinite(h) && w > 0 && h > 0) {
        width = FormatDimensionNumber(w);
        height = FormatDimensionNumber(h);
        return true;
    }
    if (error)
        *error = _("Explicit SVG dimensions require a finite, positive canvas width and height.");
    return false;
}

// True with an empty slot means there is nothing to change, so a caller has to test the slot
// before running it. False comes with a message when `error` is given.
bool qvSvgDocument::PrepareExplicitDimensionsCommand(bool remove, std::unique_ptr<sw::Command>& slot, wxString* error,
                                                     std::function<void()> onRefresh)
{
    slot.reset();
    if (error)
        error->clear();
    if (!document) {
        if (error)
            *error = _("No SVG icon is open.");
        return false;
    }
    const bool hasSize = !widthText.empty() || !heightText.empty();
    // Leaves when asked to remove a size that is not there, or to add one that is: remove false
    // with width "24" stated compares false with true.
    if (remove != hasSize)
        return true;  // nothing would change
    IconProperties state = CaptureIconProperties(false);
    if (remove) {
        // The removed size is kept as the last one, so that adding a size later finds it in
        // GetExplicitDimensions before the canvas size is considered.
        state.lastWidth = state.width;
        state.lastHeight = state.height;
        state.width.clear();
        state.height.clear();
    } else {
        wxString w, h;
        if (!GetExplicitDimensions(w, h, error))
            return false;
        state.width = state.lastWidth = w;
        state.height = state.lastHeight = h;
    }
    slot = std::make_unique<SvgPropertiesCommand>(*this, std::move(state), std::move(onRefresh), false);
    return true;
}

// The six requests are, in order: width, height, id, title, description, preserveAspectRatio. As
// with the size command, true with an empty slot means no change.
bool qvSvgDocument::PrepareIconPropertiesCommand(const wxString request[6], std::unique_ptr<sw::Command>& slot,
                                                 wxString* error, std::function<void()> onRefresh)
{
    slot.reset();
    if (error)
        error->clear();
    if (!document || !document->rootElement()) {
        if (error)
            *error = _("No SVG icon is open.");
        return false;
    }
    const IconProperties before = CaptureIconProperties(true);
    IconProperties state = before;
    const wxString current[6] = {widthText,         heightText, GetRootId(), GetTitle(), GetDescription(),
                                 GetPreserveAspectRatio()};
    wxString value[6];
    // A field left as it was is taken untrimmed, so that blanks already in the document do not
    // turn into an edit: a title " a " requested again stays " a ", while a new " b " becomes "b".
    for (int i = 0; i < 6; ++i)
        value[i] = request[i] == current[i] ? request[i] : Stripped(request[i]);

    state.width = value[0];
    state.height = value[1];
    // Clearing both sides leaves the last size alone, so it can still be brought back. If one side
    // is given, both are stored: "24" and an empty height replace the whole earlier pair.
    if (!value[0].empty() || !value[1].empty()) {
        state.lastWidth = value[0];
        state.lastHeight = value[1];
    }
    state.title = value[3];
    state.description = value[4];
    const std::pair<PropertyID, int> rootItems[] = {{PropertyID::Id, 2}, {PropertyID::PreserveAspectRatio, 5}};
    for (const auto& [id, index] : rootItems) {
        if (value[index] == current[index])
            continue;
        AttributeList& list = state.rootAttributes;
        // Each entry with this id goes, not just the newest; otherwise an older duplicate would
        // take effect in its place.
        if (value[index].empty()) {
            list.erase(
                std::remove_if(list.begin(), list.end(), [id = id](const AttributeEntry& e) { return e.id == id; }),
                list.end());
            continue;
        }
        // The newest entry, nearest the back of storage, is the one that lookups find, so it is
        // changed where it stands and keeps its position.
        AttributeEntry* first = nullptr;
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            if (it->id == id) {
                first = &*it;
                break;
            }
        if (first) {
            first->value = sw::ToUtf8(value[index]);
            first->specificity = kSpecificityProgram;
        } else {
            // Appended to the list as the model reads it: the oldest end.
            list.insert(list.begin(), AttributeEntry{kSpecificityProgram, id, sw::ToUtf8(value[index])});
        }
    }
    // A request may come down to the current state once trimmed; no undo step is made for it.
    if (IconProperties::Equals(state, before, true))
        return true;
    slot = std::make_unique<SvgPropertiesCommand>(*this, std::move(state), std::move(onRefresh), true);
    return true;
}

void qvSvgDocument::ApplyIconProperties(const IconProperties& state, bool withContent)
{
    AttributeList newList;
    SVGRootElement* root = document ? document->rootElement() : nullptr;
    if (withContent && root) {
        // The other attributes come from the live root rather than from `state`, so running or
        // undoing the command does not bring back old values for them.
        for (const AttributeEntry& e : root->attributes())
            if (e.id != PropertyID::Id && e.id != PropertyID::PreserveAspectRatio)
                newList.push_back(e);
        for (std::size_t i = 0; i < state.rootAttributes.size(); ++i) {
            const AttributeEntry& e = state.rootAttributes[i];
            if (e.id != PropertyID::Id && e.id != PropertyID::PreserveAspectRatio)
                continue;
            // The index in the captured list is the place to return to, limited to the present
            // length. With viewBox, id, fill captured, id has index 1 and goes between the live
            // viewBox and fill; an index of 4 with one attribute present is cut to 1, the end.
            const std::size_t at = std::min(i, newList.size());
            newList.insert(newList.begin() + static_cast<std::ptrdiff_t>(at), e);
        }
    }
    widthText = state.width;
    heightText = state.height;
    lastWidthText = state.lastWidth;
    lastHeightText = state.lastHeight;
    if (!withContent || !root)
        return;
    title = sw::ToUtf8(state.title);
    description = sw::ToUtf8(state.description);
    // Read before the list is replaced, as the old id is needed below to take the root out of the
    // id map.
    const std::string oldId = root->getAttribute(PropertyID::Id);
    swsvg::ReplaceAttributeList(root, newList);
    const AttributeEntry* idEntry = root->findAttribute(PropertyID::Id);
    // An id that is gone is parsed as empty text, so the root is told of its removal too.
    root->parseAttribute(PropertyID::Id, idEntry ? std::string_view(idEntry->value) : std::string_view());
    // The default goes first, so that an absent or empty attribute ends at the default instead of
    // at the value parsed before.
    root->parseAttribute(PropertyID::PreserveAspectRatio, kDefaultPreserveAspectRatio);
    if (const AttributeEntry* par = root->findAttribute(PropertyID::PreserveAspectRatio); par && !par->value.empty())
        root->parseAttribute(PropertyID::PreserveAspectRatio, par->value);
    // The id map follows the root's id.
    if (!oldId.empty())
        root->removeElementById(oldId, root);
    if (idEntry && !idEntry->value.empty())
        root->addElementById(idEntry->value, root);
}

// The state to return to is captured here, at preparation, with the same content flag as the new
// state. The model pointer and generation are noted so that later runs can tell whether the
// document was replaced.
qvSvgDocument::SvgPropertiesCommand::SvgPropertiesCommand(qvSvgDocument& target, IconProperties state,
                                                          std::function<void()> refresh, bool content)
    : document(&target), elementModel(target.document.get()), documentGeneration(target.documentGeneration),
      before(target.CaptureIconProperties(content)), after(std::move(state)), onRefresh(std::move(refresh)),
      withContent(content)
{
}

// The pointer alone would not do: a new model can be allocated at the address of a freed one, so
// the generation has to match as well.
void qvSvgDocument::SvgPropertiesCommand::CheckSameDocument() const
{
    if (!elementModel || document->document.get() != elementModel || document->documentGeneration != documentGeneration)
        throw std::runtime_error(kChangedDocument);
}

void qvSvgDocument::SvgPropertiesCommand::execute()
{
    if (applied)
        return;
    CheckSameDocument();
    // Checked on the first run only, before anything is changed: edits made since preparation
    // would be lost on undo, as they are not in `before`. A redo skips this.
    if (!verified && !IconProperties::Equals(document->CaptureIconProperties(withContent), before, withContent))
        throw std::runtime_error("The icon's properties changed after preparing the command.");
    document->ApplyIconProperties(after, withContent);
    verified = true;
    applied = true;
}

// `verified` stays set, so the next execute goes straight to applying.
void qvSvgDocument::SvgPropertiesCommand::undo()
{
    if (!applied)
        return;
    CheckSameDocument();
    document->ApplyIconProperties(before, withContent);
    applied = false;
}

void qvSvgDocument::SvgPropertiesCommand::refresh()
{
    if (onRefresh)
        onRefresh();
}
