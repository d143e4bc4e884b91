// What the whole-icon style rewrites (removing the sheet, enabling an empty
// one, the automatic reconciliation) share: a record of the document as a
// preparation found it, the checks that it is still so, the bound on what a
// preparation copies, and the command that runs a prepared rewrite only
// after its check has passed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <wx/string.h>

#include "commands/core/Command.h"
#include "styles/embedded/DocumentStyles.h"
#include "svg/model/Element.h"

class qvSvgDocument;

namespace swsvgstyles {

// Live style data a preparation may copy: 8 MiB, each string charged 32
// bytes on top of its length.
inline constexpr std::uint64_t kStyleCopyBudgetBytes = 8388608;
inline constexpr std::size_t kMaxSnapshotRuleIds = 2048;

// The document as a preparation started from it. The pointers serve only
// for comparison; elements are read only after the basic check has found the
// same element-model document and load generation.
struct RemoveStylesSnapshot {
    struct Entry {
        const wxlunasvg::SVGElement* element = nullptr;
        const wxlunasvg::SVGElement* parent = nullptr;
        std::uint32_t serial = 0;
        wxlunasvg::AttributeList attributes;
    };

    const wxlunasvg::Document* document = nullptr;
    std::shared_ptr<DocumentStyles> styles;
    std::uint64_t revision = 0;
    bool sheetEnabled = false;
    bool automatic = false;
    std::set<std::string> automaticRuleIds;
    std::set<std::string> boundRuleIds;
    std::uint64_t loadGeneration = 0;
    bool modified = false;
    wxString width;
    wxString height;
    wxString title;
    wxString description;
    std::string rootColorText;
    std::string sheetText;
    std::string authoredText;
    std::vector<Entry> entries;
};

bool CheckStyleCopyBudget(const qvSvgDocument& document, const std::vector<wxlunasvg::SVGElement*>& elements,
                          Diagnostic& diagnostic);

// A new model with the rules and flags of `base` (the document's model when
// null) and a binding for every listed class-capable element, the first
// listed one taken as the root. Throws PreservationError for an unbound
// element whose style attribute cannot be read.
std::shared_ptr<DocumentStyles> CaptureDocumentStyles(const qvSvgDocument& document,
                                                      const std::vector<wxlunasvg::SVGElement*>& elements,
                                                      const DocumentStyles* base = nullptr);

// Records the document as it stands; false with the projection's diagnostic
// when its authored text cannot be made.
bool TakeRemoveStylesSnapshot(const qvSvgDocument& document, std::shared_ptr<RemoveStylesSnapshot>& snapshot,
                              Diagnostic& diagnostic);

// Same document, generation, model, revision, modified state, flags and
// element tree.
bool CheckSnapshotBasics(const qvSvgDocument& document, const RemoveStylesSnapshot& snapshot,
                         Diagnostic& diagnostic);
// The basic check, then the rules, the copy budget, the icon's properties,
// every attribute list and the authored text.
bool CheckSnapshotCurrent(const qvSvgDocument& document, const RemoveStylesSnapshot& snapshot,
                          Diagnostic& diagnostic);

// Runs `inner` once `check` has passed on the first execute (a refusal
// throws PreservationError and changes nothing); later runs replay `inner`
// without checking. An inner execute that throws is undone and the command
// stays unrun.
std::unique_ptr<sw::Command> MakeRemoveStylesCommand(std::unique_ptr<sw::Command> inner,
                                                     std::function<bool(Diagnostic&)> check);

}  // namespace swsvgstyles
