// Whole-sprite replacements of a session as two structure states, and the
// sprite and icon properties and resizing prepared through them.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <wx/log.h>
#include <wx/sstream.h>
#include <wx/translation.h>
#include <wx/xml/xml.h>

#include "common/text/TextConversion.h"
#include "sprites/engine/SpriteXml.h"
#include "sprites/session/SpriteSession.h"
#include "sprites/session/SpriteWorkspaceText.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/model/wxlunasvg.h"
#include "svg/sanitize/SvgImport.h"

namespace swsprite {

namespace {

const char* const kReplacementUnvalidated = wxTRANSLATE("The sprite operation could not be validated safely.");
const char* const kReplacementMissingIcon = wxTRANSLATE("The requested sprite icon does not exist.");

// Returns false in each case, so that a caller can refuse in one statement. An empty message is
// replaced by the general sentence.
bool RefusedWithMessage(wxString* error, const wxString& message)
{
    SetError(error, message.empty() ? wxString(kReplacementUnvalidated) : message);
    return false;
}

}  // namespace

// Compares the number of icons only; ids, kinds and order may differ and are left to the caller.
// The equal count is what lets PrepareSourceReplacement walk old and new entries by one index.
bool Session::LoadSameSprite(const wxString& text, Source& loaded, wxString* error) const
{
    wxString message;
    // Without a message of its own the caller would show an empty box, or a
    // refusal that looks done.
    if (loaded.Load(text, &message) != Source::LoadResult::Loaded)
        return RefusedWithMessage(error, message);
    if (loaded.Entries().size() != EntryCount())
        return RefusedWithMessage(error, wxString());
    return true;
}

// Pairs a new source with the session's present slots. The workspaces are shared pointers, so the
// state refers to the same open documents and not to copies. The caller still has to give the
// state its stateId.
std::shared_ptr<Session::StructureState> Session::CopyIntoState(Source source) const
{
    auto state = std::make_shared<StructureState>();
    state->source = std::move(source);
    state->workspaces = entryWorkspaces;
    state->baselineTexts = m_baselineTexts;
    state->workspaceFailures = m_workspaceFailures;
    state->entryViews = m_entryViews;
    state->entryIds = m_entryIds;
    state->activeEntry = m_activeEntry;
    return state;
}

// Empties what was derived from the icon's text but keeps its view and id. With the workspace
// gone, PrepareEntryWorkspace builds it again from the state's source once that state is
// installed.
void Session::DropSlot(StructureState& state, std::size_t slot)
{
    if (slot >= state.workspaces.size())
        return;
    state.workspaces[slot].reset();
    state.baselineTexts[slot].clear();
    state.workspaceFailures[slot].clear();
}

// Prepares the two states without installing either: the session's source and slots stay as they
// are until RestoreStructureState is given `after`. The icon in `rebuildEntry` gets its workspace
// here at once, while the slots in `invalidate` are emptied to be built later. On failure both
// states are null.
bool Session::PrepareSourceReplacement(const wxString& newSource, std::optional<std::size_t> rebuildEntry,
                                       std::shared_ptr<StructureState>& before, std::shared_ptr<StructureState>& after,
                                       wxString* error, const std::vector<wxString>& privateIds,
                                       std::vector<std::int32_t>* elementIds,
                                       const std::vector<std::size_t>& invalidate)
{
    before.reset();
    after.reset();
    if (elementIds)
        elementIds->clear();
    Source loaded;
    wxString message;
    if (!LoadSameSprite(newSource, loaded, error))
        return false;
    std::shared_ptr<StructureState> next = CopyIntoState(loaded);
    const std::vector<Entry>& entries = next->source.Entries();
    for (std::size_t i = 0; i < EntryCount(); ++i) {
        const Entry& was = Entries()[i];
        const Entry& now = entries[i];
        // Ids and kinds are compared only when slots are invalidated. A property change passes
        // none, and so may give an icon a new id without being refused here.
        if (!invalidate.empty() && (now.id != was.id || now.kind != was.kind)) {
            SetError(error, wxTRANSLATE("The replacement changed the sprite inventory."));
            return false;
        }
        // Moves the baseline up to the workspace's present text. Had the user changed A to B and
        // newSource already held B, the old baseline A would make PendingWorkspaceEdits report the
        // same edit again, against a source that contains it.
        if (now.editable == was.editable && now.previewable == was.previewable) {
            // The new text already holds what the workspace shows.
            if (next->workspaces[i])
                next->baselineTexts[i] = next->workspaces[i]->GetSvgText();
        } else {
            DropSlot(*next, i);
        }
    }
    for (std::size_t slot : invalidate) {
        if (slot >= EntryCount()) {
            SetError(error, kReplacementMissingIcon);
            return false;
        }
        DropSlot(*next, slot);
        next->invalidatedEntryIds.push_back(m_entryIds[slot]);
    }
    // Both states carry the same invalidated ids, so undo can mark the same icons stale as redo
    // does.
    std::shared_ptr<StructureState> previous = CaptureStructureState();
    previous->invalidatedEntryIds = next->invalidatedEntryIds;

    std::shared_ptr<qvSvgDocument> rebuilt;
    if (rebuildEntry) {
        const std::size_t v = *rebuildEntry;
        if (v >= EntryCount()) {
            SetError(error, kReplacementMissingIcon);
            return false;
        }
        // Built now and not at the next visit, so that a changed icon the editor cannot hold
        // refuses the whole operation while nothing has been installed. An icon that is not
        // editable just gets an empty slot.
        DropSlot(*next, v);
        if (entries[v].editable) {
            wxString projection;
            if (!next->source.BuildEntrySource(v, projection, &message))
                return RefusedWithMessage(error, message);
            rebuilt = LoadWorkspaceDocument(projection, filePath, false, message);
            if (!rebuilt) {
                SetError(error,
                         message.empty()
                             ? wxString(wxTRANSLATE("The changed icon cannot be represented safely by the editor."))
                             : message);
                return false;
            }
            RoundWorkspacePathData(*rebuilt);
            rebuilt->AttachSpriteWorkspace(shared_from_this(), v);
            // Listed as well, so that CollectWorkspaceIds finds this document's ids even while
            // neither state is installed.
            m_builtWorkspaces.push_back(rebuilt);
            next->workspaces[v] = rebuilt;
            next->baselineTexts[v] = rebuilt->GetSvgText();
        }
    }
    std::vector<std::int32_t> serials;
    if (!privateIds.empty()) {
        if (!rebuilt || !rebuilt->GetElementModel()) {
            SetError(error, wxTRANSLATE("The inserted artwork has no validated editing workspace."));
            return false;
        }
        for (const wxString& id : privateIds) {
            const wxlunasvg::Element found = rebuilt->GetElementModel()->getElementById(sw::ToUtf8(id));
            const wxlunasvg::SVGElement* element = found ? found.element() : nullptr;
            // The serials are returned in the order of privateIds, so one unresolved id refuses
            // the lot. A serial of 0 counts as no identity, and groups and paths are the only
            // accepted elements.
            if (!element || element->serial() == 0 ||
                (element->id() != wxlunasvg::ElementID::G && element->id() != wxlunasvg::ElementID::Path)) {
                SetError(error, wxTRANSLATE("The inserted artwork could not retain its private identity."));
                return false;
            }
            serials.push_back(element->serial());
        }
    }
    // Taken after the last refusal, so a failed attempt uses up no state number. With nextRevision
    // at 7, `after` becomes 8 while `before` keeps currentRevision from its capture.
    next->stateId = ++nextRevision;
    before = std::move(previous);
    after = std::move(next);
    if (elementIds)
        *elementIds = std::move(serials);
    SetError(error, wxString());
    return true;
}

SpriteProperties Session::GetSpriteInfo(wxString* error) const
{
    SpriteProperties properties;
    Source pending;
    if (!LoadEffective(pending, error))
        return properties;
    const SpriteInfo info = pending.GetSpriteInfo();
    properties.name = info.name;
    properties.description = info.description;
    const std::pair<int, int> size = pending.GetSpriteProperties();
    properties.defaultWidth = size.first;
    properties.defaultHeight = size.second;
    return properties;
}

// Succeeds with both states still null when the text would not change, so a caller must test
// `after` before recording an undo step.
bool Session::SetSpriteProperties(const SpriteProperties& properties, std::shared_ptr<StructureState>& before,
                                  std::shared_ptr<StructureState>& after, wxString* error)
{
    SetError(error, wxString());
    before.reset();
    after.reset();
    if (IsSharedEditingActive()) {
        SetError(error, wxTRANSLATE("Finish shared-symbol editing before changing sprite properties."));
        return false;
    }
    Source pending;
    wxString effective;
    if (!LoadEffective(pending, error, &effective))
        return false;
    SpriteInfo info;
    info.name = properties.name;
    info.description = properties.description;
    info.iconWidth = properties.defaultWidth;
    info.iconHeight = properties.defaultHeight;
    wxString changed;
    wxString message;
    if (!pending.SetSpriteProperties(info, changed, &message))
        return RefusedWithMessage(error, message);
    if (changed == effective)
        return true;
    return PrepareSourceReplacement(changed, std::nullopt, before, after, error);
}

bool Session::SetEntryProperties(std::size_t index, const EntryPropertyChanges& changes,
                                 std::shared_ptr<StructureState>& before, std::shared_ptr<StructureState>& after,
                                 wxString* error)
{
    SetError(error, wxString());
    before.reset();
    after.reset();
    if (IsSharedEditingActive()) {
        SetError(error, wxTRANSLATE("Finish shared-symbol editing before changing icon properties."));
        return false;
    }
    Source pending;
    wxString effective;
    if (!LoadEffective(pending, error, &effective))
        return false;
    wxString changed;
    wxString message;
    if (!pending.SetEntryProperties(index, changes, changed, &message))
        return RefusedWithMessage(error, message);
    if (changed == effective)
        return true;
    // Asked only for the icons whose content refers to this one; they are
    // projected again with the new id when next shown.
    StructureRequest rename;
    rename.kind = static_cast<std::int32_t>(StructureKind::Rename);
    rename.index = index;
    // Asked of the text before the change, where the references still name the old id; only the
    // list of users is taken from the answer.
    const std::vector<std::size_t> affected = pending.QualifyStructureChange(rename).users;
    if (!PrepareSourceReplacement(changed, index, before, after, error))
        return false;
    // Emptied in `after` alone: `before` keeps their workspaces, so undo returns to the same
    // documents.
    for (std::size_t user : affected)
        DropSlot(*after, user);
    return true;
}

bool Session::ResizeEntries(std::size_t index, const ResizeOptions& options, std::shared_ptr<StructureState>& before,
                            std::shared_ptr<StructureState>& after, wxString* error)
{
    SetError(error, wxString());
    before.reset();
    after.reset();
    if (IsSharedEditingActive()) {
        SetError(error, wxTRANSLATE("Finish shared-symbol editing before resizing sprite icons."));
        return false;
    }
    Source pending;
    wxString effective;
    if (!LoadEffective(pending, error, &effective))
        return false;
    wxString message;
    EntryProperties current;
    if (!pending.GetEntryProperties(index, current, &message))
        return RefusedWithMessage(error, message);
    EntryPropertyChanges size;
    size.width = options.width;
    size.height = options.height;
    wxString resized;
    // The size is first changed alone. This shows whether there is anything to do, and it is
    // already the whole result when the drawing is not to be scaled. A request that leaves the
    // text as it was succeeds with null states.
    if (!pending.SetEntryProperties(index, size, resized, &message))
        return RefusedWithMessage(error, message);
    if (resized == effective)
        return true;
    if (!options.resizeArtwork)
        return PrepareSourceReplacement(resized, index, before, after, error);

    // The session is asked first because a workspace failure is recorded there; the pending source
    // is then asked for itself, as it is the text to be rewritten.
    if (!IsEntryEditable(index)) {
        SetError(error, EntryUnavailableReason(index));
        return false;
    }
    if (index >= pending.Entries().size()) {
        SetError(error, wxTRANSLATE("The sprite icon does not exist."));
        return false;
    }
    if (!pending.Entries()[index].editable) {
        SetError(error, pending.Entries()[index].reason);
        return false;
    }
    wxString projection;
    if (!pending.BuildEntrySource(index, projection, &message))
        return RefusedWithMessage(error, message);
    // Ids of the whole sprite and not just of this icon, so that ids written while scaling can be
    // kept apart from those of its neighbours.
    std::set<std::string> reserved;
    {
        wxXmlDocument document;
        wxLogNull quiet;
        if (!swsvg::ParseSvgForRewrite(sw::ToUtf8(effective), document) || !document.GetRoot()) {
            SetError(error, wxTRANSLATE("The sprite's identifiers could not be reserved safely."));
            return false;
        }
        CollectElementIdsUtf8(document.GetRoot(), reserved);
    }
    wxString scaled;
    if (!swsvg::ResizeDrawingOfIcon(projection, options.width, options.height, options.preserveAspectRatio, &reserved,
                                    scaled, &message))
        return RefusedWithMessage(error, message);
    wxString composed;
    // The third value is the text the edit started from, here the projection just scaled. The
    // composition starts from `pending` and not from `resized`, so the new size arrives as part of
    // the scaled drawing.
    if (!pending.Compose({EntryEdit{index, scaled, projection}}, composed, &message))
        return RefusedWithMessage(error, message);
    return PrepareSourceReplacement(composed, index, before, after, error);
}

}  // namespace swsprite
