// The one execution step of the history and the source check around it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "commands/core/Command.h"
#include "svg/model/Property.h"

namespace wxlunasvg {
class Document;
class SVGElement;
}  // namespace wxlunasvg

namespace sw {

// Serialises the active document as saving would and discards the text, to
// prove it can still be written; throws what the serialisation throws. With
// no active document (or no element model) it does nothing.
void SnapshotActiveDocumentSource();

// Command::Run: the check before, execute, check after, refresh; a failed
// edit is undone (see Command::Run) and the exception rethrown.
void RunCommand(Command& command, bool undoOnAnyFailure);

// The source check of a history step, kept cheap for large icons. A plain
// document proven writable by an earlier check is compared element by element
// with that proven tree, and only the changed elements are written (with all
// the checks of the saved text); an unchanged tree needs no writing at all.
// Sprite documents and documents not proven yet are serialised whole, as
// SnapshotActiveDocumentSource does. Either way an edit that leaves the
// document unwritable is refused.
void CheckActiveSourceBeforeStep();
void CheckActiveSourceAfterStep();
// A recorded step's own account of what it changed: the element model's
// change count before and after it, and the elements whose attributes, text
// or children it changed. When nothing else changed the tree in between,
// the next check of that document checks only those elements, without
// walking the tree. A step that inserted or removed nodes (`structure`)
// lists every element it inserted as well; it is checked that way only far
// from the written text's element count and depth limits.
//
// `replayed` says the step put back a tree that an earlier check proved
// writable (a recorded step played backward or forward in the history's
// order): right after the proven state, nothing needs writing then.
// `attributeWrites` names, for elements of `changed` that only had
// attributes written, the attributes written, in the order of `changed`
// (each element's together; notes out of that order cost a whole check of
// their elements): such elements are written once for each kind and set of
// new values, since the checks of the text look at each attribute on its
// own.
struct AttributeWriteNote {
    const wxlunasvg::SVGElement* element = nullptr;
    wxlunasvg::PropertyID id{};
};
// `inserted`, for a step that inserted or removed nodes: how many elements
// it put in the tree at most (the limits are checked against that; by
// default every element of `changed`).
void NoteStepChanges(const wxlunasvg::Document* model, std::uint64_t before, std::uint64_t after,
                     std::vector<const wxlunasvg::SVGElement*> changed, bool structure, bool replayed = false,
                     std::vector<AttributeWriteNote> attributeWrites = {},
                     std::size_t inserted = static_cast<std::size_t>(-1));
// Forgets the proven state (tests, and whatever replaces documents).
void ForgetProvenSource();
// How many whole-document serialisations the checks ran (benchmarks).
unsigned long long SourceSerialisationCount();
// How many times the checks walked the whole tree for its print (tests).
unsigned long long WholeTreePrintCount();

}  // namespace sw
