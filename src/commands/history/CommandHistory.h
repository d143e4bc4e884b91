// The main window's record of edits to the active document: undo and redo
// stacks of owned commands, at most one open named transaction and the depth
// of running single-step actions. Submit is the only way an edit enters the
// document: it wraps the command (styles, sprite entry), runs it through
// Command::Run and records it. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "commands/core/Command.h"
#include "commands/SpriteWrappers.h"

namespace sw {

class CommandHistory {
public:
    // The transaction a single-step action opens when none is open.
    static constexpr char kSingleStepTransaction[] = "icon-action";

    CommandHistory() = default;
    ~CommandHistory();
    CommandHistory(const CommandHistory&) = delete;
    CommandHistory& operator=(const CommandHistory&) = delete;

    // Takes ownership in every case; a failed command is destroyed and the
    // history is unchanged. A command that changed nothing in the document
    // is not recorded (no undo step, no change counted) and lives until the
    // next submission. Throws what the command threw.
    void Submit(std::unique_ptr<Command> command);
    void Undo();
    void Redo();
    bool CanUndo() const { return !m_undo.empty(); }
    bool CanRedo() const { return !m_redo.empty(); }
    std::size_t UndoCount() const { return m_undo.size(); }
    std::size_t RedoCount() const { return m_redo.size(); }
    // Bytes held by the change sets of the recorded steps on both stacks.
    std::size_t ChangeSetBytes() const;
    // Drops every command and the open transaction without undoing anything.
    void Clear();

    bool BeginTransaction(const std::string& name, const std::string& label);
    bool CommitTransaction(const std::string& name);
    // Undoes the transaction's commands, newest first, and drops them. When an
    // undo fails, what was already undone is executed again, the transaction
    // stays open with all its commands executed, and the failure propagates.
    bool RollbackTransaction(const std::string& name);
    bool HasOpenTransaction() const { return m_transaction != nullptr; }
    std::string GetTransactionName() const;
    std::string GetTransactionLabel() const;

    // Runs an action that submits any number of commands and records them as
    // one step; a failed action (false or an exception) has all of them
    // undone, the change count and the layer selection restored. Rethrows
    // what the action threw.
    bool RunAsSingleStep(const std::string& label, const std::function<bool()>& action);
    int SingleStepDepth() const { return m_singleStepDepth; }

    // Sprite structure changes, each one undoable step. The session prepares
    // the change as a before- and an after-state (`prepare`, which the
    // sprite workspace gives: the history knows no sprite library); false
    // with the reason, nothing recorded, when it refuses or the change
    // cannot be applied.
    using PrepareSpriteStates = std::function<bool(std::shared_ptr<const SpriteStructureState>& before,
                                                   std::shared_ptr<const SpriteStructureState>& after,
                                                   std::string& error)>;
    bool SubmitSpriteStructureChange(const std::shared_ptr<SpriteEditingSession>& session,
                                     const PrepareSpriteStates& prepare, std::string& error);
    bool SubmitSharedGradientEdit(const std::shared_ptr<SpriteEditingSession>& session, const std::string& gradientId,
                                  const std::string& markup, std::string& error);
    bool SubmitSharedStyleEdit(const std::shared_ptr<SpriteEditingSession>& session, const std::string& className,
                               const std::string& declarations, std::string& error);
    bool SubmitPreparedSpriteTransaction(const std::shared_ptr<SpriteEditingSession>& session,
                                         std::shared_ptr<const SpriteStructureState> before,
                                         std::shared_ptr<const SpriteStructureState> after, std::string& error,
                                         std::optional<std::vector<std::uint32_t>> selectionBefore = std::nullopt,
                                         std::optional<std::vector<std::uint32_t>> selectionAfter = std::nullopt);

private:
    struct Transaction {
        std::string name;
        std::string label;
        std::vector<std::unique_ptr<Command>> commands;
    };

    void PushUndoDroppingRedo(std::unique_ptr<Command> command);
    bool RecordSpriteStructureCommand(std::unique_ptr<Command> command, std::string& error);
    bool SharedResourceEditAllowed(const std::shared_ptr<SpriteEditingSession>& session, std::string& error) const;

    std::vector<std::unique_ptr<Command>> m_undo;
    std::vector<std::unique_ptr<Command>> m_redo;
    // The last submitted command that changed nothing and so was not
    // recorded: kept until the next submission, as callers read a
    // submitted command's results (the elements it made) right after.
    std::unique_ptr<Command> m_unrecorded;
    std::unique_ptr<Transaction> m_transaction;
    int m_singleStepDepth = 0;
};

}  // namespace sw
