// Every document change an automation tool makes is one command built here
// and handed to CommandHistory::Submit, so it runs, is recorded, can be
// undone and joins the open named transaction. A factory never runs the
// command. The structural edits (release, outline, the four booleans) have
// the embedded-style guard run inside their construction: a refused edit
// throws swsvgstyles::PreservationError out of the factory and nothing
// reaches the history.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <wx/string.h>

#include "commands/SimpleElementCommands.h"
#include "commands/core/Command.h"
#include "commands/core/ElementAttributeSnapshot.h"
#include "common/paint/ColorText.h"
#include "common/paint/GradientData.h"
#include "geometry/PathEditor.h"

class qvSvgDocument;

namespace wxlunasvg {
class Document;
class SVGElement;
}  // namespace wxlunasvg

namespace sw {
struct GeometryBox;
}

namespace swmcp {

using CommandTargets = std::vector<wxlunasvg::SVGElement*>;
using CommandSnapshots = std::vector<sw::ElementAttributeSnapshot>;
using CommandPtr = std::unique_ptr<sw::Command>;

// Patch entries with the remove flag set are not written.
CommandPtr MakeDomCreateElementCommand(wxlunasvg::Document* document, std::uint8_t kind, std::int64_t parentSerial,
                                       int index, const std::vector<sw::AttributePatch>& attributes);
// Detaches the elements with their subtrees; an element without a parent
// stays.
CommandPtr MakeDeleteCommand(CommandTargets targets);
CommandPtr MakeRemoveDomElementCommand(wxlunasvg::Document* document, const wxlunasvg::SVGElement* element);
CommandPtr MakePatchAttributesCommand(wxlunasvg::Document* document, wxlunasvg::SVGElement* element,
                                      std::vector<sw::AttributePatch> patch);
// One step that patches every element alike, laid out once.
CommandPtr MakePatchAttributesCommand(wxlunasvg::Document* document, std::vector<wxlunasvg::SVGElement*> elements,
                                      std::vector<sw::AttributePatch> patch);
CommandPtr MakeSetFillGradientCommand(CommandTargets targets, CommandSnapshots before, const sw::GradientData& gradient);
CommandPtr MakeSetStrokeGradientCommand(CommandTargets targets, CommandSnapshots before,
                                        const sw::GradientData& gradient);
CommandPtr MakeAutoGradientCommand(CommandTargets targets, CommandSnapshots before, std::int32_t target,
                                   std::int32_t type, std::int32_t angle, std::int32_t force);
CommandPtr MakeColorizeIconCommand(wxlunasvg::Document* document, std::int32_t operation, double first,
                                   double second);
CommandPtr MakeColorizeIconCommandByLevels(wxlunasvg::Document* document, std::int32_t operation, std::int32_t first,
                                           std::int32_t second);
CommandPtr MakeColorizeIconCommandWithPalette(wxlunasvg::Document* document, std::int32_t operation, double first,
                                              double second, std::vector<sw::Colour> palette);
CommandPtr MakeResizeIconCommand(qvSvgDocument* document, CommandTargets targets, std::int32_t width,
                                 std::int32_t height);
CommandPtr MakeResizeCanvasCommand(qvSvgDocument* document, std::int32_t width, std::int32_t height);
CommandPtr MakeDomReparentCommand(wxlunasvg::Document* document, const wxlunasvg::SVGElement* element,
                                  std::int64_t newParentSerial, int newIndex);
CommandPtr MakePasteCommand(const wxString& fragment, wxlunasvg::Document* document, wxlunasvg::SVGElement* context,
                            bool fitToCanvas, bool selectPaths);
CommandPtr MakeResizeCommand(CommandTargets targets, CommandSnapshots before, std::vector<sw::GeometryBox> boxes,
                             const sw::GeometryBox& oldBox, const sw::GeometryBox& newBox, bool scaleStrokes);
CommandPtr MakeMatrixTransformCommand(CommandTargets targets, CommandSnapshots before,
                                      std::vector<sw::GeometryBox> boxes, double a, double b, double c, double d,
                                      double e, double f);
// Basic shapes become paths; paths and groups stay. Its run selects the
// results.
CommandPtr MakeConvertToPathCommand(wxlunasvg::Document* document, CommandTargets targets);
CommandPtr MakeMoveCommand(CommandTargets targets, CommandSnapshots before, float dx, float dy);
// `originKind` 0 turns about each target's own centre; any other kind about
// the given pivot (2: the canvas centre the tool computed).
CommandPtr MakeRotateWithConvertCommand(wxlunasvg::Document* document, CommandTargets targets, double degrees,
                                        std::int32_t originKind, float pivotX, float pivotY);
CommandPtr MakeReflectCommand(CommandTargets targets, CommandSnapshots before, std::vector<sw::GeometryBox> boxes,
                              bool vertical);
CommandPtr MakeGroupCommand(wxlunasvg::Document* document, CommandTargets targets);
CommandPtr MakeUngroupCommand(wxlunasvg::Document* document, const CommandTargets& targets);
// kind: 1 bring to top, 2 bring up, 3 send down, 4 send to bottom.
CommandPtr MakeArrangeCommand(wxlunasvg::Document* document, CommandTargets targets, std::int32_t kind,
                              std::int32_t rootSerial, bool copy);
CommandPtr MakeDuplicateCommand(CommandTargets targets, float dx, float dy);
CommandPtr MakeRenameCommand(wxlunasvg::Document* document, const wxlunasvg::SVGElement* element,
                             const wxString& newName, const wxString& currentName);
CommandPtr MakeReleaseCompoundPathCommand(wxlunasvg::Document* document, CommandTargets targets);
CommandPtr MakeOutlineStrokeCommand(wxlunasvg::Document* document, CommandTargets targets);
CommandPtr MakeOffsetPathCommand(CommandTargets targets, CommandSnapshots before, float distance);
CommandPtr MakeSimplifyPathCommand(CommandTargets targets, CommandSnapshots before, float threshold);
CommandPtr MakeMakeCompoundPathCommand(wxlunasvg::Document* document, CommandTargets targets,
                                       const std::string& fillRule);
CommandPtr MakePathUnionCommand(wxlunasvg::Document* document, CommandTargets targets);
CommandPtr MakePathDifferenceCommand(wxlunasvg::Document* document, CommandTargets targets);
CommandPtr MakePathIntersectionCommand(wxlunasvg::Document* document, CommandTargets targets);
CommandPtr MakePathExclusionCommand(wxlunasvg::Document* document, CommandTargets targets);
CommandPtr MakeModifyPathCommand(CommandTargets targets, CommandSnapshots before,
                                 const std::vector<sw::EditablePath>& editedPaths);

}  // namespace swmcp
