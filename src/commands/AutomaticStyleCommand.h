// The wrapper the history puts around every submitted edit. It keeps the
// icon's embedded styles in step with the edit (through the style
// reconciliation the document services prepare; none without embedded
// styles), undoes the inner command when anything of the step fails, and
// refuses to run against an element-model document other than the one it
// recorded for its current state: older commands hold element pointers into
// that document.
#pragma once

#include <cstdint>
#include <memory>

#include "commands/core/Command.h"

class qvSvgDocument;

namespace wxlunasvg {
class Document;
}

namespace sw {

// The refusals of a step whose document was replaced since it ran.
extern const char kReplacedDocumentOnExecute[];
extern const char kReplacedDocumentOnUndo[];

class AutomaticStyleCommand : public sw::Command {
public:
    // `document` may be null (no active document): the wrapper then only
    // passes the steps through.
    AutomaticStyleCommand(qvSvgDocument* document, std::unique_ptr<Command> inner);

    void execute() override;
    void undo() override;
    void refresh() override;
    void AfterRecordedUndo() override;
    void AfterRecordedRedo() override;
    // Passed to the inner command; the reconciliation keeps its own undo.
    void UndoneByRecord() override;

    Command* Inner() const { return m_inner.get(); }

private:
    struct ModelIdentity {
        const wxlunasvg::Document* model = nullptr;
        std::uint64_t generation = 0;
        bool operator==(const ModelIdentity&) const = default;
    };
    ModelIdentity CurrentIdentity() const;

    qvSvgDocument* m_document;
    std::unique_ptr<Command> m_inner;
    std::unique_ptr<Command> m_reconciliation;
    ModelIdentity m_before;
    ModelIdentity m_after;
    bool m_prepared = false;
    bool m_executed = false;
};

}  // namespace sw
