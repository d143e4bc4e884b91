// Union, intersection, exclusion and difference of path elements: one
// receiver keeps its element and attributes and takes the combined outline
// as its `d`; the other paths leave the document until undo.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "commands/ElementTree.h"
#include "commands/core/Command.h"

namespace wxlunasvg {
class Document;
class SVGElement;
class SVGNode;
}  // namespace wxlunasvg

namespace sw {

// One path of a boolean, copied out of the document: its data, its fill
// rule and the map from its coordinates into the receiver's.
struct BooleanOperandCopy {
    std::string data;
    bool evenOdd = false;
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    bool operator==(const BooleanOperandCopy&) const = default;
};

// All a boolean reads of the document, the receiver first: it can be worked
// on any thread while the document stays with its own.
struct BooleanInput {
    int kind = 0;
    std::vector<BooleanOperandCopy> paths;
    bool operator==(const BooleanInput&) const = default;
};

// Shared with a boolean worked on another thread: `cancel` may be set from
// any thread; `done` of `total` steps are finished.
struct BooleanProgress {
    std::atomic<bool> cancel{false};
    std::atomic<int> done{0};
    std::atomic<int> total{1};
};

// Thrown by BooleanPathCommand::Compute when its progress was cancelled.
class BooleanCancelled : public std::runtime_error {
public:
    BooleanCancelled() : std::runtime_error("The path operation was cancelled.") {}
};

// A combination worked for paths that changed before its result came.
class BooleanInputChanged : public std::runtime_error {
public:
    BooleanInputChanged()
        : std::runtime_error("The paths changed while they were being combined; nothing was changed.")
    {
    }
};

class BooleanPathCommand : public sw::Command {
public:
    ~BooleanPathCommand() override;
    void execute() override;
    void undo() override;
    void refresh() override;

    const std::vector<std::uint32_t>& SelectionSerials() const { return m_selection; }

    // The copy of what execute would combine; throws as execute does when
    // the receiver is missing.
    BooleanInput Input() const;
    // The receiver's new data for an input, or the refusal execute would
    // throw. Reads nothing but its input, so it may run on any thread.
    static std::string Compute(const BooleanInput& input, BooleanProgress* progress = nullptr);
    // The result Compute gave for `input`: execute takes it instead of
    // computing again while the document still gives the same input.
    void UseComputed(BooleanInput input, std::string data);

protected:
    // kind: the geometry core's boolean kind. The receiver is the first
    // target, or the last one for a difference.
    BooleanPathCommand(wxlunasvg::Document* document, std::vector<wxlunasvg::SVGElement*> targets, int kind);

private:
    wxlunasvg::SVGElement* Receiver() const;
    std::vector<wxlunasvg::SVGElement*> PathOperands(const wxlunasvg::SVGElement* receiver) const;

    wxlunasvg::Document* m_document;
    std::vector<wxlunasvg::SVGElement*> m_targets;
    int m_kind;
    std::string m_receiverData;
    DetachedOperands m_held;
    std::vector<std::uint32_t> m_selection;
    std::optional<BooleanInput> m_computedFor;
    std::string m_computed;
};

class PathUnionCommand : public BooleanPathCommand {
public:
    PathUnionCommand(wxlunasvg::Document* document, std::vector<wxlunasvg::SVGElement*> targets);
};
class PathIntersectionCommand : public BooleanPathCommand {
public:
    PathIntersectionCommand(wxlunasvg::Document* document, std::vector<wxlunasvg::SVGElement*> targets);
};
class PathExclusionCommand : public BooleanPathCommand {
public:
    PathExclusionCommand(wxlunasvg::Document* document, std::vector<wxlunasvg::SVGElement*> targets);
};
// The last target minus each of the others.
class PathDifferenceCommand : public BooleanPathCommand {
public:
    PathDifferenceCommand(wxlunasvg::Document* document, std::vector<wxlunasvg::SVGElement*> targets);
};

}  // namespace sw
