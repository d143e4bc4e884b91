// Automatic style sheets: after every change the class rules are derived
// again from the artwork, so that each class-capable element carries one
// class whose rule holds its whole appearance and elements that look alike
// share a rule. The derivation only computes; the preparation turns its
// result into one guarded command, proved by rendering before it is offered.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "commands/core/Command.h"
#include "styles/embedded/DocumentStyles.h"
#include "styles/embedded/StyleEditCommand.h"

class qvSvgDocument;

namespace swsvgstyles {

// (declarations + rules) x elements one reconciliation may match.
inline constexpr std::uint64_t kMaxReconcileMatching = 2000000;
// What the editable tree's attributes may total after a reconciliation,
// each text charged 32 bytes on top of its length.
inline constexpr std::uint64_t kMaxEditingCacheBytes = 8388608;

std::vector<Declaration> DeclarationsFromMap(const std::map<std::string, std::string>& values);

// The numeric attributes of the elements, their style attributes and the
// numeric declarations of the rules hold only finite numbers.
bool CheckReconcileNumbers(const std::vector<wxlunasvg::SVGElement*>& elements, const DocumentStyles& styles,
                           Diagnostic& diagnostic);

// True with `changed` false and no `newStyles` when `styles` are already
// canonical; true with `changed` set, the new model and the attribute lists
// the editable tree must hold otherwise. Nothing of the document changes.
// May throw SvgNumericError or PreservationError.
bool ReconcileDocumentStyles(const qvSvgDocument& document, const DocumentStyles& styles,
                             std::shared_ptr<DocumentStyles>& newStyles, std::vector<ElementAttributes>& replacements,
                             bool& changed, Diagnostic& diagnostic, std::string* rootColorText);

// True with an empty `command` when there is nothing to reconcile; true with
// a command that must be run (its first run refuses when the icon changed
// since it was prepared); false with the reason.
bool PrepareCanonicalStyleReconciliation(qvSvgDocument& document, std::unique_ptr<sw::Command>& command,
                                         Diagnostic& diagnostic, std::function<void()> refresh);

}  // namespace swsvgstyles
