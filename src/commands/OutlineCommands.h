// Outline of strokes as filled paths, offset of outlines and simplification
// of path data.
#pragma once

#include <cstdint>
#include <memory>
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

protected:
    PathDataRewriteCommand(std::vector<wxlunasvg::SVGElement*> targets, std::vector<ElementAttributeSnapshot> snapshots,
                           float value, bool offset);

private:
    std::vector<wxlunasvg::SVGElement*> m_targets;
    std::vector<ElementAttributeSnapshot> m_snapshots;
    float m_value;
    bool m_offset;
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
