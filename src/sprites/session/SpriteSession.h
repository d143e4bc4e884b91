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
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <wx/string.h>

#include "commands/SpriteWrappers.h"
#include "sprites/engine/SpriteSource.h"
#include "svg/document/DocumentServices.h"

class qvSvgDocument;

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

    bool RequestEntryActivation(std::size_t index);
    void SetCanvasSessionCallback(std::function<bool(std::size_t)> handler);

    std::uint64_t EntryIdentity(std::size_t index) const;
    std::uint64_t ChangeCount() const { return editCounter; }

    // sw::SpriteEditingSession
    std::vector<sw::SpriteEntryKey> EntryKeys() const override;
    std::optional<std::size_t> EntryIndexOf(const qvSvgDocument& workspace) const override;
    bool IsEntryViewAvailable(std::size_t index) const override;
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

    bool BuildWorkspace(std::size_t index, std::shared_ptr<qvSvgDocument>& workspace, wxString& failure);
    void Install(std::size_t index, const std::shared_ptr<qvSvgDocument>& workspace);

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
    std::uint64_t m_sharedEntryId = 0;
    std::shared_ptr<qvSvgDocument> m_sharedWorkspace;
    std::function<bool(std::size_t)> m_activationHandler;
    std::size_t m_activeEntry = 0;
};

}  // namespace swsprite
