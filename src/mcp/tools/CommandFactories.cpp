/*
 * Builds the editor commands for the bridge's tools and returns them unsubmitted, owned by the
 * caller. A tool gathers targets and, where the command wants them, snapshots of their state,
 * calls a function here and hands the result to the command history, as paint_autoGradient does.
 * Lists taken by value are moved on into the command, so a caller that moves its list in must read
 * what it still needs, such as the size, beforehand. Document and element pointers are passed on
 * unchecked, except in the two functions that resize the icon or the canvas.
 */
#include "mcp/tools/CommandFactories.h"

#include "commands/ArrangeCommand.h"
#include "commands/AutoGradientCommand.h"
#include "commands/BooleanPathCommands.h"
#include "commands/CanvasResizeCommands.h"
#include "commands/ColorizeCommand.h"
#include "commands/CompoundPathCommands.h"
#include "commands/ConvertToPathCommands.h"
#include "commands/GeometryEdits.h"
#include "commands/GroupCommands.h"
#include "commands/MoveCommands.h"
#include "commands/OutlineCommands.h"
#include "commands/PaintCommands.h"
#include "commands/PasteCommand.h"
#include "commands/PathPointCommands.h"
#include "commands/RemoveDomElementCommand.h"
#include "commands/ResizeCommands.h"
#include "commands/RotateCommands.h"
#include "svg/document/qvSvgDocument.h"

namespace swmcp {

// The parent is named by its serial and not by a pointer. The attributes are translated one to one
// into the type this command takes: order, repeated names and entries marked `remove` are handed
// on as they come, with nothing filtered here.
CommandPtr MakeDomCreateElementCommand(wxlunasvg::Document* document, std::uint8_t kind, std::int64_t parentSerial,
                                       int index, const std::vector<sw::AttributePatch>& attributes)
{
    std::vector<sw::NewElementAttribute> written;
    written.reserve(attributes.size());
    for (const sw::AttributePatch& entry : attributes)
        written.push_back({entry.name, entry.value, entry.remove});
    return std::make_unique<sw::DomCreateElementCommand>(document, kind, parentSerial, index, std::move(written));
}

// For one element of a given document. MakeDeleteCommand builds a different command, from a target
// list and without a document.
CommandPtr MakeRemoveDomElementCommand(wxlunasvg::Document* document, const wxlunasvg::SVGElement* element)
{
    return std::make_unique<sw::RemoveDomElementCommand>(document, element);
}

// The form for a single element; the overload below gives one patch to a whole list in one
// command.
CommandPtr MakePatchAttributesCommand(wxlunasvg::Document* document, wxlunasvg::SVGElement* element,
                                      std::vector<sw::AttributePatch> patch)
{
    return std::make_unique<sw::PatchAttributesCommand>(document, element, std::move(patch));
}

// One command for the whole list, so the elements share the same patch. Different values per
// element need separate commands.
CommandPtr MakePatchAttributesCommand(wxlunasvg::Document* document, std::vector<wxlunasvg::SVGElement*> elements,
                                      std::vector<sw::AttributePatch> patch)
{
    return std::make_unique<sw::PatchAttributesCommand>(document, std::move(elements), std::move(patch));
}

// The channel is fixed by the choice between this function and the stroke one, not by an argument.
// `before` has to be captured already, in the order of `targets`; nothing is captured here.
CommandPtr MakeSetFillGradientCommand(CommandTargets targets, CommandSnapshots before, const sw::GradientData& gradient)
{
    return std::make_unique<sw::SetFillGradientCommand>(std::move(targets), std::move(before), gradient);
}

CommandPtr MakeSetStrokeGradientCommand(CommandTargets targets, CommandSnapshots before,
                                        const sw::GradientData& gradient)
{
    return std::make_unique<sw::SetStrokeGradientCommand>(std::move(targets), std::move(before), gradient);
}

// `target` is one channel, 0 for fill or 1 for stroke. A request for both takes two commands, as
// in ApplyAutoGradientToTargets, which passes type 0 or 1; paint_autoGradient limits the angle to
// 0 to 359 and the force to 1 to 50 before that, and nothing is checked here.
CommandPtr MakeAutoGradientCommand(CommandTargets targets, CommandSnapshots before, std::int32_t target,
                                   std::int32_t type, std::int32_t angle, std::int32_t force)
{
    return std::make_unique<sw::AutoGradientCommand>(std::move(targets), std::move(before), target, type, angle,
                                                     force);
}

CommandPtr MakeColorizeIconCommand(wxlunasvg::Document* document, std::int32_t operation, double first,
                                   double second)
{
    return std::make_unique<sw::ColorizeIconCommand>(document, operation, first, second);
}

// Same command as above for whole-number levels. A double holds any 32-bit integer exactly, so the
// widening loses nothing.
CommandPtr MakeColorizeIconCommandByLevels(wxlunasvg::Document* document, std::int32_t operation, std::int32_t first,
                                           std::int32_t second)
{
    return std::make_unique<sw::ColorizeIconCommand>(document, operation, static_cast<double>(first),
                                                     static_cast<double>(second));
}

// The only one of the three colorize forms that reaches the constructor with a palette; the list
// is moved into the command.
CommandPtr MakeColorizeIconCommandWithPalette(wxlunasvg::Document* document, std::int32_t operation, double first,
                                              double second, std::vector<sw::Colour> palette)
{
    return std::make_unique<sw::ColorizeIconCommand>(document, operation, first, second, std::move(palette));
}

// The command wants both the element model and the document that owns it, so the model is taken
// from `document`; a null document gives a null model instead of a crash here. The sizes become
// floats, which are exact for whole numbers up to 16777216.
CommandPtr MakeResizeIconCommand(qvSvgDocument* document, CommandTargets targets, std::int32_t width,
                                 std::int32_t height)
{
    return std::make_unique<sw::ResizeIconCommand>(document ? document->GetElementModel() : nullptr,
                                                   std::move(targets), static_cast<float>(width),
                                                   static_cast<float>(height), document);
}

// Takes no targets, unlike the icon form above, but treats a null document in the same way.
CommandPtr MakeResizeCanvasCommand(qvSvgDocument* document, std::int32_t width, std::int32_t height)
{
    return std::make_unique<sw::ResizeCanvasCommand>(document ? document->GetElementModel() : nullptr,
                                                     static_cast<float>(width), static_cast<float>(height), document);
}

// The new parent is given by serial, as in MakeDomCreateElementCommand, and the index is passed on
// without a range check.
CommandPtr MakeDomReparentCommand(wxlunasvg::Document* document, const wxlunasvg::SVGElement* element,
                                  std::int64_t newParentSerial, int newIndex)
{
    return std::make_unique<sw::DomReparentCommand>(document, element, newParentSerial, newIndex);
}

// The two flags stand side by side and have the same type, so a swapped pair would compile
// unnoticed: fitting comes first, selecting second.
CommandPtr MakePasteCommand(const wxString& fragment, wxlunasvg::Document* document, wxlunasvg::SVGElement* context,
                            bool fitToCanvas, bool selectPaths)
{
    return std::make_unique<sw::PasteCommand>(fragment, document, context, fitToCanvas, selectPaths);
}

// One offset serves all targets; moving them by different amounts takes several commands.
CommandPtr MakeMoveCommand(CommandTargets targets, CommandSnapshots before, float dx, float dy)
{
    return std::make_unique<sw::MoveCommand>(std::move(targets), std::move(before), dx, dy);
}

// `originKind` is reduced to a flag: 0 is false, any other value, negative ones included, is true.
// The pivot is handed over in either case. There is no snapshot parameter; the command gets the
// document instead.
CommandPtr MakeRotateWithConvertCommand(wxlunasvg::Document* document, CommandTargets targets, double degrees,
                                        std::int32_t originKind, float pivotX, float pivotY)
{
    return std::make_unique<sw::RotateWithConvertCommand>(document, std::move(targets), degrees, originKind != 0,
                                                          pivotX, pivotY);
}

// Snapshots and boxes are not worked out here, so the caller must have taken both before the
// shapes change.
CommandPtr MakeReflectCommand(CommandTargets targets, CommandSnapshots before, std::vector<sw::GeometryBox> boxes,
                              bool vertical)
{
    return std::make_unique<sw::ReflectCommand>(std::move(targets), std::move(before), std::move(boxes), vertical);
}

CommandPtr MakeGroupCommand(wxlunasvg::Document* document, CommandTargets targets)
{
    return std::make_unique<sw::GroupCommand>(document, std::move(targets));
}

// The list is not taken over as in MakeGroupCommand: the constructor gets its address, so the
// caller's list must stay alive at least until this returns.
CommandPtr MakeUngroupCommand(wxlunasvg::Document* document, const CommandTargets& targets)
{
    return std::make_unique<sw::UngroupCommand>(document, &targets);
}

// `kind` and `rootSerial` are neighbours of the same integer type, so the compiler does not notice
// when they are swapped.
CommandPtr MakeArrangeCommand(wxlunasvg::Document* document, CommandTargets targets, std::int32_t kind,
                              std::int32_t rootSerial, bool copy)
{
    return std::make_unique<sw::ArrangeCommand>(document, std::move(targets), kind, rootSerial, copy);
}

// The one function here that calls another maker instead of constructing a class. The sw:: prefix
// is needed, because the plain name would also find this function itself.
CommandPtr MakeResizeCommand(CommandTargets targets, CommandSnapshots before, std::vector<sw::GeometryBox> boxes,
                             const sw::GeometryBox& oldBox, const sw::GeometryBox& newBox, bool scaleStrokes)
{
    return sw::MakeResizeCommand(std::move(targets), std::move(before), std::move(boxes), oldBox, newBox,
                                 scaleStrokes);
}

// The six numbers go on in the order they arrive; being all doubles, a mix-up would not be caught
// by the compiler.
CommandPtr MakeMatrixTransformCommand(CommandTargets targets, CommandSnapshots before,
                                      std::vector<sw::GeometryBox> boxes, double a, double b, double c, double d,
                                      double e, double f)
{
    return std::make_unique<sw::MatrixTransformCommand>(std::move(targets), std::move(before), std::move(boxes), a,
                                                        b, c, d, e, f);
}

CommandPtr MakeConvertToPathCommand(wxlunasvg::Document* document, CommandTargets targets)
{
    return std::make_unique<sw::ConvertToPathCommand>(document, std::move(targets));
}

CommandPtr MakeDeleteCommand(CommandTargets targets)
{
    return std::make_unique<sw::DeleteCommand>(std::move(targets));
}

CommandPtr MakeDuplicateCommand(CommandTargets targets, float dx, float dy)
{
    return std::make_unique<sw::DuplicateCommand>(std::move(targets), dx, dy);
}

// The caller supplies the present name too; it is not looked up from `element`. Both are strings,
// and the new one comes first.
CommandPtr MakeRenameCommand(wxlunasvg::Document* document, const wxlunasvg::SVGElement* element,
                             const wxString& newName, const wxString& currentName)
{
    return std::make_unique<sw::RenameCommand>(document, element, newName, currentName);
}

CommandPtr MakeReleaseCompoundPathCommand(wxlunasvg::Document* document, CommandTargets targets)
{
    return std::make_unique<sw::ReleaseCompoundPathCommand>(document, std::move(targets));
}

CommandPtr MakeOutlineStrokeCommand(wxlunasvg::Document* document, CommandTargets targets)
{
    return std::make_unique<sw::OutlineStrokeCommand>(document, std::move(targets));
}

// Works from snapshots and needs no document. The threshold is handed on as given, so any range
// has to be checked by the tool.
CommandPtr MakeSimplifyPathCommand(CommandTargets targets, CommandSnapshots before, float threshold)
{
    return std::make_unique<sw::SimplifyPathCommand>(std::move(targets), std::move(before), threshold);
}

CommandPtr MakeOffsetPathCommand(CommandTargets targets, CommandSnapshots before, float distance)
{
    return std::make_unique<sw::OffsetPathCommand>(std::move(targets), std::move(before), distance);
}

// The doubled "Make" is this file's prefix before a command whose own name begins with it.
// `fillRule` goes on as text and is not checked against the known rules.
CommandPtr MakeMakeCompoundPathCommand(wxlunasvg::Document* document, CommandTargets targets,
                                       const std::string& fillRule)
{
    return std::make_unique<sw::MakeCompoundPathCommand>(document, std::move(targets), fillRule);
}

// The four boolean operations have the same parameters and differ only in the command class, so a
// tool can choose among them by name alone.
CommandPtr MakePathUnionCommand(wxlunasvg::Document* document, CommandTargets targets)
{
    return std::make_unique<sw::PathUnionCommand>(document, std::move(targets));
}

// The targets keep the caller's order. That matters most here, since a difference depends on which
// shape is subtracted from which: A minus B is not B minus A.
CommandPtr MakePathDifferenceCommand(wxlunasvg::Document* document, CommandTargets targets)
{
    return std::make_unique<sw::PathDifferenceCommand>(document, std::move(targets));
}

CommandPtr MakePathIntersectionCommand(wxlunasvg::Document* document, CommandTargets targets)
{
    return std::make_unique<sw::PathIntersectionCommand>(document, std::move(targets));
}

CommandPtr MakePathExclusionCommand(wxlunasvg::Document* document, CommandTargets targets)
{
    return std::make_unique<sw::PathExclusionCommand>(document, std::move(targets));
}

// Targets and snapshots are taken over, while the edited paths are read through a reference and
// stay with the caller.
CommandPtr MakeModifyPathCommand(CommandTargets targets, CommandSnapshots before,
                                 const std::vector<sw::EditablePath>& editedPaths)
{
    return std::make_unique<sw::ModifyPathCommand>(std::move(targets), std::move(before), editedPaths);
}

}  // namespace swmcp
