// Edits of a sprite: the session as the commands see it and the two wrappers
// that confine a submitted edit to the sprite entry it was made for.
//
// The sprite session implements SpriteEditingSession; the history builds
// these wrappers only for documents that belong to one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "commands/core/Command.h"

class qvSvgDocument;

namespace sw {

// A snapshot of the sprite's structure (entries, keys, sources); commands only
// hold it and hand it back.
class SpriteStructureState {
public:
    virtual ~SpriteStructureState() = default;
    // Applying the state drops workspaces of entries that must be refreshed.
    virtual bool InvalidatesEntries() const { return false; }
};

using SpriteEntryKey = std::uint64_t;

class SpriteEditingSession {
public:
    virtual ~SpriteEditingSession() = default;

    // One identity per entry, in entry order; the index of a key is the
    // entry index.
    virtual std::vector<SpriteEntryKey> EntryKeys() const = 0;
    // The entry whose editing workspace the document still is; none when it
    // is no entry's workspace (any more).
    virtual std::optional<std::size_t> EntryIndexOf(const qvSvgDocument& workspace) const = 0;
    virtual bool IsEntryEditable(std::size_t index) const = 0;
    virtual bool IsSharedEditingEntry(std::size_t index) const = 0;
    virtual std::shared_ptr<qvSvgDocument> PrepareEntryWorkspace(std::size_t index) = 0;
    virtual bool IsEntryViewAvailable(std::size_t index) const = 0;
    // Writes the shared symbol edited in the retained workspace into every
    // user of it; false with the reason when it cannot.
    virtual bool CommitSharedSymbolEdit(std::shared_ptr<const SpriteStructureState>& before,
                                        std::shared_ptr<const SpriteStructureState>& after, std::string& error) = 0;
    virtual bool RestoreStructureState(const std::shared_ptr<const SpriteStructureState>& state, bool inventory,
                                       std::string& error) = 0;
    // The entry the editor shows.
    virtual std::size_t ActiveEntryIndex() const { return 0; }
    // The editor is about to show entry `index`: shared-symbol editing of
    // another entry is left first; false with the reason when it cannot be.
    virtual bool PrepareEntrySwitch(std::size_t /*index*/, std::string& error)
    {
        error.clear();
        return true;
    }
    // The editor shows entry `index` from now on.
    virtual void SetActiveEntryIndex(std::size_t /*index*/) {}
    // The canvas view kept for an entry (zoom and scroll position); false
    // when none is kept, and the canvas fits the icon instead.
    virtual bool StoredEntryView(std::size_t /*index*/, float& /*zoom*/, std::int32_t& /*scrollX*/,
                                 std::int32_t& /*scrollY*/) const
    {
        return false;
    }
    virtual void StoreEntryView(std::size_t /*index*/, float /*zoom*/, std::int32_t /*scrollX*/,
                                std::int32_t /*scrollY*/)
    {
    }
    // A shared gradient replaced by new markup, or the declarations of a
    // shared CSS class replaced, worked out as the states before and after;
    // the session itself is not changed. By default there is nothing shared.
    virtual bool EditSharedGradient(const std::string& /*gradientId*/, const std::string& /*markup*/,
                                    std::shared_ptr<const SpriteStructureState>& /*before*/,
                                    std::shared_ptr<const SpriteStructureState>& /*after*/, std::string& error)
    {
        error = "The shared gradient does not exist.";
        return false;
    }
    virtual bool EditSharedStyle(const std::string& /*className*/, const std::string& /*declarations*/,
                                 std::shared_ptr<const SpriteStructureState>& /*before*/,
                                 std::shared_ptr<const SpriteStructureState>& /*after*/, std::string& error)
    {
        error = "The shared CSS class does not exist.";
        return false;
    }

    // Revisions: the sprite counts as modified while the current revision
    // differs from the saved one.
    virtual std::uint64_t CurrentRevision() const = 0;
    virtual void SetCurrentRevision(std::uint64_t revision) = 0;
    // A fresh number from the session's revision counter.
    virtual std::uint64_t NewRevision() = 0;
    // Adds one to the session's change count.
    virtual void CountChange() = 0;
};

// The entry index of the document when it is an entry the session lets edit;
// none otherwise.
std::optional<std::size_t> EditableEntryIndex(const SpriteEditingSession& session, const qvSvgDocument& document);

// An edit of one sprite entry: refuses to run once the entry is gone, its
// view closed or the entry protected, and moves the session's revision with
// the edit.
class SpriteEntryCommand : public sw::Command {
public:
    SpriteEntryCommand(std::shared_ptr<SpriteEditingSession> session, std::size_t entryIndex,
                       std::unique_ptr<Command> inner);

    void execute() override;
    void undo() override;
    void refresh() override;

private:
    // The index of the entry now; throws when its context is gone.
    std::size_t CheckContext() const;

    std::shared_ptr<SpriteEditingSession> m_session;
    std::optional<SpriteEntryKey> m_entryKey;
    std::unique_ptr<Command> m_inner;
    std::uint64_t m_previousRevision = 0;
    std::uint64_t m_newRevision = 0;
    bool m_executed = false;
};

// An edit made while a shared symbol is edited in its retained workspace,
// with the sprite states before and after the symbol was written into its
// users.
class SpriteSharedGeometryCommand : public sw::Command {
public:
    SpriteSharedGeometryCommand(std::shared_ptr<SpriteEditingSession> session, std::size_t entryIndex,
                                std::shared_ptr<qvSvgDocument> workspace, std::unique_ptr<Command> inner);

    void execute() override;
    void undo() override;
    void refresh() override;

private:
    std::size_t CheckWorkspace() const;
    void Restore(const std::shared_ptr<const SpriteStructureState>& state);

    std::shared_ptr<SpriteEditingSession> m_session;
    std::optional<SpriteEntryKey> m_entryKey;
    std::shared_ptr<qvSvgDocument> m_workspace;
    std::unique_ptr<Command> m_inner;
    std::shared_ptr<const SpriteStructureState> m_before;
    std::shared_ptr<const SpriteStructureState> m_after;
    bool m_executed = false;
};

// One change of the sprite's structure (its icons, shared resources or
// properties) as the states before and after it: execute applies the
// after-state, undo the before-state, and the selection follows when one was
// given for each side.
class SpriteStructureCommand : public sw::Command {
public:
    SpriteStructureCommand(std::shared_ptr<SpriteEditingSession> session,
                           std::shared_ptr<const SpriteStructureState> before,
                           std::shared_ptr<const SpriteStructureState> after,
                           std::optional<std::vector<std::uint32_t>> selectionBefore = std::nullopt,
                           std::optional<std::vector<std::uint32_t>> selectionAfter = std::nullopt);

    void execute() override;
    void undo() override;
    void refresh() override;

private:
    void Apply(const std::shared_ptr<const SpriteStructureState>& state);
    void CheckView(const std::optional<std::vector<std::uint32_t>>& selection) const;

    std::shared_ptr<SpriteEditingSession> m_session;
    std::shared_ptr<const SpriteStructureState> m_before;
    std::shared_ptr<const SpriteStructureState> m_after;
    std::optional<std::vector<std::uint32_t>> m_selectionBefore;
    std::optional<std::vector<std::uint32_t>> m_selectionAfter;
    bool m_executed = false;
};

}  // namespace sw
