// The editing session of one open symbol sprite. The sprite text itself is
// held by a committed Source; every icon is edited as an ordinary document
// of its own (its workspace), built from the icon's projection on first use.
// Edits stay in the workspaces until the whole sprite is needed: then
// EffectiveSource composes them into one sprite text, byte for byte outside
// the edited icons.
//
// Callers may rely on:
// - a session is owned through shared pointers only; workspaces and the
//   carrier refer back to it weakly, so a workspace never keeps it alive;
// - entries carry identities 1, 2, ... from a per-session counter that never
//   reuses one; 0 means none;
// - the sprite is modified exactly while it is marked modified or its state
//   identity differs from the saved one, so undoing back to the saved state
//   makes it clean again;
// - nothing here throws for bad input except SetActiveEntry, as documented.
// Everything runs on the user-interface thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <wx/string.h>

#include "commands/SpriteWrappers.h"
#include "sprites/engine/SpriteSource.h"
#include "svg/document/DocumentServices.h"

class qvSvgDocument;
class wxXmlNode;

namespace swsprite {

// The canvas view of one icon, restored when the icon is shown again.
struct EntryView {
    float zoom = 1.0f;
    std::int32_t scrollX = 0;
    std::int32_t scrollY = 0;
    bool stored = false;  // false: the canvas fits the icon instead
};

// The answer for a file about an IDE's inline editing; none until the IDE
// integration installs its own.
class InlineSvgContextFinder {
public:
    virtual ~InlineSvgContextFinder() = default;
    virtual std::optional<swsvg::InlineSvgContext> FindInlineSvgContextForFile(const wxString& path) const;
};
InlineSvgContextFinder& CurrentInlineSvgContextFinder();
// Null restores the default; the previous finder goes back to the caller.
std::unique_ptr<InlineSvgContextFinder> InstallInlineSvgContextFinder(std::unique_ptr<InlineSvgContextFinder> finder);

// The sprite's own properties: its name and description (the root's title
// and desc) and the default size of new icons.
struct SpriteProperties {
    wxString name;
    wxString description;
    std::int32_t defaultWidth = 0;
    std::int32_t defaultHeight = 0;
};

// An absent member keeps the icon's current value.
using EntryPropertyChanges = EntryPropertyChange;

struct ResizeOptions {
    double width = 0;
    double height = 0;
    bool resizeArtwork = true;        // scale the drawing with the icon
    bool preserveAspectRatio = true;  // keep the drawing's aspect when scaled
};

// One drawing to insert into an icon: placed as one group named after
// `name`, or as its top-level paths one by one.
struct ArtworkDrawing {
    wxString svg;
    wxString name;
    bool fitToIcon = false;
    bool asGroup = true;
};

// An id stem made of a text: ASCII letters, digits, "-", "." and "_" kept,
// any run of other bytes one "-", at most 80 characters, starting with a
// letter or "_" ("artwork" for nothing left).
std::string MakeArtworkIdStem(const wxString& text);
// Every id of a drawing made private ("-paste", free in `reserved`, which
// takes it) and its href and url() paint references rewritten to match;
// false with the message when a reference leaves the drawing.
bool MakeArtworkIdsPrivate(wxXmlNode* root, std::set<std::string>& reserved, wxString& message);

class Session : public swsvg::SpriteSession,
                public sw::SpriteEditingSession,
                public std::enable_shared_from_this<Session> {
public:
    // The carrier document that hands the new session to whoever installs
    // it: it shows entry 0 (or a blank "Sprite" icon for an empty sprite)
    // and owns the session. Null when the text is no sprite (`isSprite`
    // false, no message) or cannot be opened as one (`isSprite` true, the
    // reason in `error`). `precision` 0 to 5 rounds the icons' geometry on
    // load, which marks the sprite modified when anything was rounded.
    // A snapshot of the session's structure: the loaded source and the
    // workspace documents themselves (shared, so undo puts back the very
    // documents with their pending edits), with the per-entry texts, views
    // and identities. Never changed once handed out, except that a workspace
    // the session builds later is recorded into its current state.
    struct StructureState : public sw::SpriteStructureState {
        Source source;
        std::vector<std::shared_ptr<qvSvgDocument>> workspaces;
        std::vector<wxString> baselineTexts;
        std::vector<wxString> workspaceFailures;
        std::vector<EntryView> entryViews;
        std::vector<std::uint64_t> entryIds;
        std::size_t activeEntry = 0;
        std::uint64_t stateId = 0;
        std::vector<std::uint64_t> invalidatedEntryIds;
        std::uint64_t sharedEntryId = 0;

        bool InvalidatesEntries() const override { return !invalidatedEntryIds.empty(); }
    };

    static std::unique_ptr<qvSvgDocument> Create(const wxString& text, const wxString& path, wxString* error,
                                                 bool* isSprite, int precision = -1);

    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    const std::vector<Entry>& Entries() const { return m_source.Entries(); }
    std::size_t EntryCount() const { return m_source.Entries().size(); }
    const Source& CommittedSource() const { return m_source; }

    // The workspace of an entry, built on first use; an entry that cannot be
    // represented faithfully gets a protected placeholder.
    std::shared_ptr<qvSvgDocument> PrepareEntryWorkspace(std::size_t index, wxString* error);
    std::shared_ptr<qvSvgDocument> PrepareEntryWorkspace(std::size_t index) override;

    bool IsEntryEditable(std::size_t index) const override;
    bool CanProjectEntry(std::size_t index) const;
    wxString EntryUnavailableReason(std::size_t index) const;
    bool IsSharedEditingActive() const;
    bool IsSharedEditingEntry(std::size_t index) const override;

    std::size_t ActiveEntry() const { return m_activeEntry; }
    // Throws swsvg::PreservationError when shared-symbol editing cannot be
    // left for another entry.
    void SetActiveEntry(std::size_t index);
    std::vector<EntryView>& EntryViews() { return m_entryViews; }

    // The committed text plus every pending workspace edit; empty with the
    // composer's message on failure. Computed afresh on every call.
    wxString ComposeWorkspaceEdits(wxString* error = nullptr) const;
    wxString EffectiveSource(wxString* error) const;
    std::string EffectiveSource(std::string& reason) const override;
    // Whether EffectiveSource is the committed text as it stands: no
    // workspace edit is pending and no changed shared workspace either.
    // Then CommittedSource is the model a load of that text would build.
    bool IsCommittedEffective() const;

    std::shared_ptr<StructureState> CaptureStructureState() const;
    // `markStale`: the entries the state invalidated are to be refreshed;
    // otherwise the entry list itself may have changed.
    bool RestoreStructureState(const std::shared_ptr<const StructureState>& state, bool markStale, wxString* error);
    // Prepares an add, duplicate, rename, remove, move or sort of icons on
    // the sprite with its pending edits, as two states; the session is not
    // changed until the after-state is restored.
    bool ManageEntries(const StructureRequest& request, std::shared_ptr<StructureState>& before,
                       std::shared_ptr<StructureState>& after, wxString* error);
    // A shared gradient or class of the sprite with its pending edits
    // replaced, as two states; every workspace is rebuilt afterwards, since a
    // shared resource can change the look of any icon.
    bool EditSharedGradient(const std::string& gradientId, const std::string& markup,
                            std::shared_ptr<const sw::SpriteStructureState>& before,
                            std::shared_ptr<const sw::SpriteStructureState>& after, std::string& error) override;
    bool EditSharedStyle(const std::string& className, const std::string& declarations,
                         std::shared_ptr<const sw::SpriteStructureState>& before,
                         std::shared_ptr<const sw::SpriteStructureState>& after, std::string& error) override;
    // The same question as ManageEntries asks, on the sprite with its
    // pending edits; nothing is prepared.
    StructureQualification QualifyPendingManagement(const StructureRequest& request, wxString* error = nullptr) const;
    // The shared resources of the sprite with its pending edits; empty (an
    // empty record) with the failing step's message when it cannot be read.
    std::vector<SharedResource> SharedGradientUsers(wxString* error = nullptr) const;
    std::vector<SharedStyle> SharedStyleUsers(wxString* error = nullptr) const;
    SharedResource QualifySharedSymbol(std::size_t index, wxString* error = nullptr) const;
    // Asked of the committed source.
    bool CanEditSharedSymbol(std::size_t index) const;

    // Shared-symbol editing: the icon is edited in a retained workspace of
    // its own and every committed drawing step is written into the symbol
    // for all its users. Leaving refuses while a drawing step is pending.
    bool EnterSharedSymbolEditing(std::size_t index, wxString* error = nullptr);
    bool LeaveSharedSymbolEditing(wxString* error = nullptr);
    bool CommitSharedSymbolEdit(std::shared_ptr<StructureState>& before, std::shared_ptr<StructureState>& after,
                                wxString* error = nullptr);

    // A complete replacement text as the states before and after it: every
    // workspace that stays valid is carried over, `rebuildEntry` gets a new
    // one at once, and `privateIds` (inserted artwork) must be found in it as
    // groups or paths, whose serials go to `elementIds`. With a non-empty
    // `invalidate` every icon must keep its id and kind.
    bool PrepareSourceReplacement(const wxString& newSource, std::optional<std::size_t> rebuildEntry,
                                  std::shared_ptr<StructureState>& before, std::shared_ptr<StructureState>& after,
                                  wxString* error, const std::vector<wxString>& privateIds = {},
                                  std::vector<std::int32_t>* elementIds = nullptr,
                                  const std::vector<std::size_t>& invalidate = {});

    // Properties and resizing, prepared as two states; true without states
    // when nothing would change.
    SpriteProperties GetSpriteInfo(wxString* error = nullptr) const;
    bool SetSpriteProperties(const SpriteProperties& properties, std::shared_ptr<StructureState>& before,
                             std::shared_ptr<StructureState>& after, wxString* error = nullptr);
    bool SetEntryProperties(std::size_t index, const EntryPropertyChanges& changes,
                            std::shared_ptr<StructureState>& before, std::shared_ptr<StructureState>& after,
                            wxString* error = nullptr);
    bool ResizeEntries(std::size_t index, const ResizeOptions& options, std::shared_ptr<StructureState>& before,
                       std::shared_ptr<StructureState>& after, wxString* error = nullptr);

    // Outside drawings into one icon (at most 1,000, 16 MiB together), each
    // with private ids and references kept inside it; `elementIds` receives
    // the serials of the inserted groups and paths.
    bool InsertArtwork(std::size_t index, const std::vector<ArtworkDrawing>& drawings,
                       std::shared_ptr<StructureState>& before, std::shared_ptr<StructureState>& after,
                       std::vector<std::int32_t>& elementIds, wxString* error = nullptr);
    // The whole drawing of an icon replaced, keeping its id, viewBox, aspect,
    // overflow, title and description; the shared form writes it into the
    // symbol for every user. True without states when nothing changes.
    bool ReplaceEntryArtwork(std::size_t index, const wxString& svg, std::shared_ptr<StructureState>& before,
                             std::shared_ptr<StructureState>& after, wxString* error = nullptr);
    bool ReplaceSharedSymbolArtwork(std::size_t index, const wxString& svg, std::shared_ptr<StructureState>& before,
                                    std::shared_ptr<StructureState>& after, wxString* error = nullptr);
    bool ReplaceArtwork(std::size_t index, const wxString& svg, bool shared, std::shared_ptr<StructureState>& before,
                        std::shared_ptr<StructureState>& after, wxString* error = nullptr);

    // Every id the sprite and every workspace the session ever built (that
    // still exists, so that an undo cannot bring back a clashing one) use.
    bool CollectUsedIds(std::set<std::string>& ids, wxString* error);
    std::uint64_t InventoryRevision() const { return m_inventoryRevision; }
    std::uint64_t StaleRevision() const { return m_staleRevision; }
    const std::set<std::uint64_t>& StaleEntryIds() const { return m_staleEntryIds; }
    // The stale identities, ascending, and the set emptied: whoever shows
    // the entries refreshes each once.
    std::vector<std::uint64_t> TakeStaleEntryIds()
    {
        std::vector<std::uint64_t> ids(m_staleEntryIds.begin(), m_staleEntryIds.end());
        m_staleEntryIds.clear();
        return ids;
    }

    bool RequestEntryActivation(std::size_t index);
    void SetCanvasSessionCallback(std::function<bool(std::size_t)> handler);

    std::uint64_t EntryIdentity(std::size_t index) const;
    std::uint64_t ChangeCount() const { return editCounter; }

    // Every id in use (CollectUsedIds), so that what the style features
    // create takes none of them; each value is "id", as no kind is read.
    bool CollectSharedResources(std::map<std::string, std::string>& inventory, std::string& reason) const override;

    // sw::SpriteEditingSession
    std::vector<sw::SpriteEntryKey> EntryKeys() const override;
    std::optional<std::size_t> EntryIndexOf(const qvSvgDocument& workspace) const override;
    bool IsEntryViewAvailable(std::size_t index) const override;
    std::size_t ActiveEntryIndex() const override { return m_activeEntry; }
    bool PrepareEntrySwitch(std::size_t index, std::string& error) override;
    void SetActiveEntryIndex(std::size_t index) override;
    bool StoredEntryView(std::size_t index, float& zoom, std::int32_t& scrollX, std::int32_t& scrollY) const override;
    void StoreEntryView(std::size_t index, float zoom, std::int32_t scrollX, std::int32_t scrollY) override;
    bool CommitSharedSymbolEdit(std::shared_ptr<const sw::SpriteStructureState>& before,
                                std::shared_ptr<const sw::SpriteStructureState>& after, std::string& error) override;
    bool RestoreStructureState(const std::shared_ptr<const sw::SpriteStructureState>& state, bool inventory,
                               std::string& error) override;
    std::uint64_t CurrentRevision() const override { return currentRevision; }
    void SetCurrentRevision(std::uint64_t revision) override { currentRevision = revision; }
    std::uint64_t NewRevision() override { return ++nextRevision; }
    void CountChange() override { ++editCounter; }

private:
    Session() = default;

    bool EditSharedResource(bool gradient, const wxString& name, const wxString& replacement,
                            std::shared_ptr<const sw::SpriteStructureState>& before,
                            std::shared_ptr<const sw::SpriteStructureState>& after, wxString& error);
    bool BuildWorkspace(std::size_t index, std::shared_ptr<qvSvgDocument>& workspace, wxString& baseline,
                        wxString& failure);
    std::size_t IndexOfEntryId(std::uint64_t id) const;
    // The workspace edits ComposeWorkspaceEdits writes into the sprite.
    std::vector<EntryEdit> PendingWorkspaceEdits() const;
    // The ids of every live workspace this session built (CollectUsedIds),
    // pruning the expired ones.
    void CollectWorkspaceIds(std::set<std::string>& ids);
    // The state after carries the session's vectors over; `slot` empties one.
    std::shared_ptr<StructureState> CopyIntoState(Source source) const;
    static void DropSlot(StructureState& state, std::size_t slot);
    // The text of a change loaded as the same sprite (as many icons as now);
    // refused with a message otherwise, never silently.
    bool LoadSameSprite(const wxString& text, Source& loaded, wxString* error) const;
    // Loads a source for the operations that start from the pending text.
    bool LoadEffective(Source& pending, wxString* error, wxString* text = nullptr) const;
    void Install(std::size_t index, const std::shared_ptr<qvSvgDocument>& workspace, const wxString& baseline);

    // The base's containers and counters are this session's state: the
    // workspaces (entryWorkspaces), the state identities (currentRevision,
    // savedRevision, nextRevision), the change count (editCounter), the file
    // identity and the modified mark.
    Source m_source;
    std::vector<std::weak_ptr<qvSvgDocument>> m_builtWorkspaces;
    std::vector<wxString> m_baselineTexts;
    std::vector<wxString> m_workspaceFailures;
    std::vector<EntryView> m_entryViews;
    std::vector<std::uint64_t> m_entryIds;
    std::uint64_t m_lastEntryId = 0;
    std::uint64_t m_inventoryRevision = 0;
    std::uint64_t m_staleRevision = 0;
    std::set<std::uint64_t> m_staleEntryIds;
    std::uint64_t m_sharedEntryId = 0;
    std::shared_ptr<qvSvgDocument> m_sharedWorkspace;
    std::shared_ptr<StructureState> m_currentState;
    std::function<bool(std::size_t)> m_activationHandler;
    std::size_t m_activeEntry = 0;
};

}  // namespace swsprite
