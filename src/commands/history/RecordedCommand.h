// A history step whose changes to the document are recorded while it first
// runs: undo and redo then play the record (ChangeSet) instead of asking the
// command again, so they give back exactly the tree that was there, and no
// pointer the command kept from its run is used after it. The command's own
// undo and execute stay for what cannot be recorded (a step that replaced
// the whole element model).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "commands/core/ChangeSet.h"
#include "commands/core/Command.h"

class qvSvgDocument;

namespace wxlunasvg {
class SVGElement;
}

namespace sw {

class RecordedCommand : public Command {
public:
    // `document` is the document the command edits (the active one).
    RecordedCommand(std::unique_ptr<Command> command, qvSvgDocument* document);

    void execute() override;
    void undo() override;
    void refresh() override;

    const ChangeSet& Changes() const { return m_changes; }
    // Whether the first run left the document as it found it: nothing in
    // the tree and nothing the document keeps beside it. Such a step is not
    // worth an undo step, nor a changed document.
    bool ChangedNothing() const { return m_ran && !m_rolledBack && m_changedNothing; }
    Command& Recorded() { return *m_command; }

private:
    void LayOut();
    void NoteChanges(std::uint64_t before, std::vector<wxlunasvg::SVGElement*> changed, std::optional<bool> placed,
                     std::vector<std::pair<wxlunasvg::SVGElement*, wxlunasvg::PropertyID>> attributeWrites = {});
    bool RecordedDocumentStands() const;
    void PutCircles(bool after);
    void PutRootTexts(bool after);

    // The document's memory of which ellipses were circles, before and after
    // the run, when the run changed it (it lives beside the tree).
    struct CircleMemory;
    std::shared_ptr<CircleMemory> m_circles;
    // The document's root texts before and after the run, when the run
    // changed them (Responsive Icon, SVG Properties, the canvas sizes).
    struct RootTextMemory;
    std::shared_ptr<RootTextMemory> m_rootTexts;
    bool m_changedNothing = false;

    std::unique_ptr<Command> m_command;
    qvSvgDocument* m_document;
    // The element model and document generation the record belongs to.
    const void* m_model = nullptr;
    std::uint64_t m_generation = 0;
    ChangeSet m_changes;
    bool m_ran = false;
    bool m_undone = false;
    // The first run failed and its record was played back at once.
    bool m_rolledBack = false;
    // The first run's refresh is the command's own; later ones follow the
    // record.
    bool m_ownRefresh = true;
    std::vector<std::uint32_t> m_selectionBefore;
    std::vector<std::uint32_t> m_selectionAfter;
};

}  // namespace sw
