// Point-level path edits as history steps: writing the edited point models
// back as `d`, and deleting selected points (whole paths when every anchor
// goes).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "commands/ElementTree.h"
#include "commands/ToolIds.h"
#include "commands/core/Command.h"
#include "commands/core/ElementAttributeSnapshot.h"

namespace wxlunasvg {
class SVGElement;
class SVGNode;
}  // namespace wxlunasvg

namespace sw {

class EditablePath;

// Whether deleting the marked points would leave the path without anchors.
bool IsPathFullyMarked(const EditablePath* path);

class ModifyPathCommand : public sw::Command {
public:
    ModifyPathCommand(std::vector<wxlunasvg::SVGElement*> targets, std::vector<ElementAttributeSnapshot> beforeStates,
                      const std::vector<EditablePath>& editedPaths);
    ~ModifyPathCommand() override;
    void execute() override;
    void undo() override;
    void refresh() override;
    void AfterRecordedUndo() override;

private:
    std::vector<wxlunasvg::SVGElement*> m_targets;
    std::vector<ElementAttributeSnapshot> m_beforeStates;
    std::vector<EditablePath> m_editedPaths;
    // The first target's serial: after an undo played from the record, the
    // path is found again by it (the element may be a copy by then).
    int m_firstSerial = 0;
};

class RemovePathPointsCommand : public sw::Command {
public:
    // `editedPaths` is the editor selection's own list; the command edits it.
    RemovePathPointsCommand(std::vector<wxlunasvg::SVGElement*> targets,
                            std::vector<ElementAttributeSnapshot> beforeStates, std::vector<EditablePath>& editedPaths,
                            std::vector<std::int64_t> pointKeys);
    ~RemovePathPointsCommand() override;
    void execute() override;
    void undo() override;
    void refresh() override;

    const ElementSerials& ResultSerials() const { return m_resultSerials; }

private:
    std::vector<wxlunasvg::SVGElement*> m_targets;
    std::vector<ElementAttributeSnapshot> m_beforeStates;
    std::vector<EditablePath>& m_editedPaths;
    std::vector<std::int64_t> m_pointKeys;
    bool m_removedWhole = false;
    std::vector<wxlunasvg::SVGElement*> m_removed;
    std::vector<std::unique_ptr<wxlunasvg::SVGNode>> m_held;
    std::vector<wxlunasvg::SVGElement*> m_parents;
    std::vector<wxlunasvg::SVGElement*> m_previousSiblings;
    ElementSerials m_resultSerials;
};

}  // namespace sw

namespace sw {

// One selected endpoint: the path, its subpath (counting subpaths with
// points) and whether it is the subpath's first anchor.
struct EndpointRef {
    wxlunasvg::SVGElement* element = nullptr;
    int subpathIndex = 0;
    bool atStart = false;
};
// The first endpoint names the destination, the second the source.
struct EndpointConnectionRequest {
    EndpointRef first;
    EndpointRef second;
};

struct JoinNode {
    float x = 0.f;
    float y = 0.f;
    bool control = false;
};
struct JoinContour {
    std::vector<JoinNode> nodes;
    bool closed = false;
    // Puts the other contour's nodes before (atStart) or after this one's,
    // reversed when both ends are starts or both are ends.
    void Attach(const JoinContour& other, bool atStart, bool otherAtStart);
};

// "M", "L" and "C" with the shortest text of each float, "z" after closed
// contours. Throws std::runtime_error "A path coordinate cannot be
// serialized." for a coordinate that has no text.
std::string WriteJoinContours(const std::vector<JoinContour>& contours);

// The join worked out before anything changes.
struct EndpointConnection {
    wxlunasvg::Document* document = nullptr;
    wxlunasvg::SVGElement* destination = nullptr;
    wxlunasvg::SVGElement* source = nullptr;
    wxlunasvg::SVGElement* sourceParent = nullptr;
    wxlunasvg::SVGElement* sourceAnchor = nullptr;
    std::unique_ptr<wxlunasvg::SVGNode> removedSource;
    std::string destinationPathData;
    std::string joinedPathData;
    std::string sourcePathData;
    std::vector<wxlunasvg::SVGElement*> targets;
    std::string failure;
    int destinationSerial = -1;
    int sourceSerial = -1;
    bool prepared = false;
    bool applied = false;
};

// Never throws for a refused join: the reason is in `failure`.
std::unique_ptr<EndpointConnection> PrepareEndpointConnection(wxlunasvg::Document* document,
                                                              const EndpointConnectionRequest& request);
// Logic errors when the plan is invalid or the document moved on.
void ApplyEndpointConnection(EndpointConnection& plan);
void RevertEndpointConnection(EndpointConnection& plan);

class ConnectPathPointsCommand : public sw::Command {
public:
    ConnectPathPointsCommand(wxlunasvg::Document* document, const EndpointConnectionRequest& request,
                             ElementSerials selectionBefore = {}, std::vector<std::int64_t> pointKeys = {});
    ~ConnectPathPointsCommand() override;
    void execute() override;
    void undo() override;
    void refresh() override;

    const EndpointConnection* Plan() const { return m_plan.get(); }
    bool IsValid() const { return m_plan && m_plan->prepared; }

private:
    wxlunasvg::Document* m_document;
    std::unique_ptr<EndpointConnection> m_plan;
    ElementSerials m_selectionBefore;
    ElementSerials m_selectionAfter;
    std::vector<std::int64_t> m_pointKeys;
};

}  // namespace sw
