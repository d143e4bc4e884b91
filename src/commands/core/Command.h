// The interface of every undoable edit of an open icon. A command applies
// itself, reverts exactly what it applied (leaving the same element objects in
// the same places, so pointers held by older commands stay valid) and brings
// the views in line afterwards. Failure is reported by throwing; the command
// history owns submitted commands.
#pragma once

namespace sw {

class Command {
public:
    virtual ~Command() = default;
    virtual void execute() = 0;
    virtual void undo() = 0;
    // Changes no document content.
    virtual void refresh() = 0;
    // Called after the history undid this step by playing back what its run
    // recorded, instead of calling undo(): state the command keeps outside
    // the document (a tool's working path) follows the undo here.
    virtual void AfterRecordedUndo() {}
    // The same after the history redid this step by playing its record
    // forward, instead of calling execute().
    virtual void AfterRecordedRedo() {}
    // Called once before the first execute() when the history records the
    // run and takes it back, on any undo or failure, by playing that record
    // backward. The record stays playable unless the run replaces the
    // element model or takes out a node that cannot be copied; a command
    // that does neither may keep nothing for its own undo(), which then
    // leaves the undoing to the record.
    virtual void UndoneByRecord() {}

    // Executes the command as one step of the history: the active document
    // must be writable before it runs, and an edit after which it no longer
    // is gets undone. A numeric or preservation failure is always undone,
    // any other failure only with `undoOnAnyFailure`; the exception is
    // rethrown either way. Defined with the commands above the document,
    // which is what it checks; this library never calls it.
    void Run(bool undoOnAnyFailure);

    Command() = default;
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;
};

}  // namespace sw
