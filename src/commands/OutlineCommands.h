// Outline of strokes as filled paths, offset of outlines and simplification
// of path data.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "commands/AttributeWrites.h"
#include "commands/ElementTree.h"
#include "commands/core/Command.h"
#include "commands/core/ElementAttributeSnapshot.h"

namespace wxlunasvg {
class Document;
class SVGElement;
class SVGNode;
}  // namespace wxlunasvg

namespace sw {

// Each stroked path target is followed by a path that fills its stroke's
// area; a target with a fill keeps it and loses its stroke, one without is
// replaced by its outline. The outline takes the target's transform, and
// its stroke opacity as the outline's fill opacity.
class OutlineStrokeCommand : public sw::Command {
public:
    OutlineStrokeCommand(wxlunasvg::Document* document, std::vector<wxlunasvg::SVGElement*> targets);
    ~OutlineStrokeCommand() override;
    void execute() override;
    void undo() override;
    void refresh() override;

    const ElementSerials& SelectionSerials() const { return m_selection; }

private:
    struct Outline {
        wxlunasvg::SVGElement* target = nullptr;
        wxlunasvg::SVGElement* outline = nullptr;
        std::unique_ptr<wxlunasvg::SVGNode> heldOutline;
        bool replacesTarget = false;
        std::unique_ptr<wxlunasvg::SVGNode> heldTarget;
        wxlunasvg::SVGElement* targetParent = nullptr;
        wxlunasvg::SVGElement* targetAnchor = nullptr;
        SavedAttribute stroke;
        SavedAttribute strokeWidth;
    };

    wxlunasvg::Document* m_document;
    std::vector<wxlunasvg::SVGElement*> m_targets;
    std::vector<Outline> m_outlines;
    bool m_built = false;
    bool m_applied = false;
    ElementSerials m_selection;
};

// Offset (signed distance) or simplification (threshold) of each path
// target's data; undo writes back the captured `d`.
class PathDataRewriteCommand : public sw::Command {
public:
    void execute() override;
    void undo() override;
    void refresh() override;

    // The data of each target execute would rewrite (empty where it would
    // leave the target alone), and how.
    struct Input {
        std::vector<std::string> data;
        float value = 0;
        bool offset = false;
        bool operator==(const Input&) const = default;
    };
    Input CopyInput() const;
    // The new data of each target (empty: left as it is), or the refusal
    // execute would throw. Reads nothing but its input, so it may run on
    // any thread; `cancel` is looked at between paths, and `done` counts
    // the paths finished.
    static std::vector<std::string> Compute(const Input& input, const std::atomic<bool>* cancel = nullptr,
                                            std::atomic<int>* done = nullptr);
    // What Compute gave for `input`: execute takes it instead of working it
    // out again while the targets still hold the same data.
    void UseComputed(Input input, std::vector<std::string> rewritten);

protected:
    PathDataRewriteCommand(std::vector<wxlunasvg::SVGElement*> targets, std::vector<ElementAttributeSnapshot> snapshots,
                           float value, bool offset);

private:
    std::vector<wxlunasvg::SVGElement*> m_targets;
    std::vector<ElementAttributeSnapshot> m_snapshots;
    float m_value;
    bool m_offset;
    std::optional<Input> m_computedFor;
    std::vector<std::string> m_computed;
};

class OffsetPathCommand : public PathDataRewriteCommand {
public:
    OffsetPathCommand(std::vector<wxlunasvg::SVGElement*> targets, std::vector<ElementAttributeSnapshot> snapshots,
                      float distance)
        : PathDataRewriteCommand(std::move(targets), std::move(snapshots), distance, true)
    {
    }
};

class SimplifyPathCommand : public PathDataRewriteCommand {
public:
    SimplifyPathCommand(std::vector<wxlunasvg::SVGElement*> targets, std::vector<ElementAttributeSnapshot> snapshots,
                        float threshold)
        : PathDataRewriteCommand(std::move(targets), std::move(snapshots), threshold, false)
    {
    }
};

}  // namespace sw
