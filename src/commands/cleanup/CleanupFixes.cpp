/*
 * Turns the issues of the icon analysis into editing commands submitted to the history.
 * ApplyCleanupFix chooses the command for one issue, after resolving its serials to elements
 * through the layer rows where the fix works on single elements. RunCleanupPass calls it for the
 * chosen issues inside one named transaction and rolls back when a fix returns false or throws.
 * Fixes of the whole icon build the cleaned SVG text on a scratch copy and submit a command that
 * swaps the document's text. The history's open transaction is the state these functions share.
 */
#include "commands/cleanup/CleanupFixes.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <unordered_set>

#include <wx/defs.h>
#include <wx/sstream.h>
#include <wx/translation.h>
#include <wx/xml/xml.h>

#include "commands/ColorizeCommand.h"
#include "common/paint/ColourAdjustment.h"
#include "commands/ConvertToPathCommands.h"
#include "commands/EditorHost.h"
#include "commands/EditorSelection.h"
#include "commands/MoveCommands.h"
#include "commands/OutlineCommands.h"
#include "commands/ResizeCommands.h"
#include "commands/SimpleElementCommands.h"
#include "commands/StrokeStyleCommands.h"
#include "commands/cleanup/ReplaceDocumentSvgCommand.h"
#include "commands/history/CommandHistory.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"
#include "svg/sanitize/SvgSanitizer.h"
#include "common/text/XmlDocumentLoad.h"

namespace sw {

namespace {

using wxlunasvg::SVGElement;

// wxTRANSLATE only marks the text for the message catalogue. The lookup happens in FixTr when a
// message box is shown, while the transactions are given the untranslated text.
const char kFixCaption[] = wxTRANSLATE("Analyze/Clean Up Icon");
const char kSnapTransaction[] = "analyze_cleanup_svg_snap_to_grid";
const char kLowRiskTransaction[] = "analyze_cleanup_svg_fix_all";
const char kFixAllTransaction[] = "analyze_cleanup_icon_fix_all";

wxString FixTr(const char* text) { return wxGetTranslation(wxString::FromUTF8(text)); }

// Scans the layer rows one by one, so an element without a row is not found even if it is in the
// tree. Null means there is no such row.
SVGElement* FixRowElement(std::int32_t serial)
{
    EditorHost& host = CurrentEditorHost();
    for (int row = 0; row < host.LayerRowCount(); ++row) {
        SVGElement* element = host.LayerRowElement(row);
        if (element && element->serial() == serial)
            return element;
    }
    return nullptr;
}

// Closes a transaction that a throwing fix left open: undo what it holds,
// and when even that fails keep the executed commands as one step, so the
// history never stays stuck in an open transaction.
void CloseTransactionAfterFailure(CommandHistory& history, const std::string& name)
{
    // Only a transaction of this name is closed. One that has already ended, or that was opened
    // under another name, is left alone.
    if (!history.HasOpenTransaction() || history.GetTransactionName() != name)
        return;
    try {
        history.RollbackTransaction(name);
    } catch (...) {
        if (history.HasOpenTransaction())
            history.CommitTransaction(name);
    }
}

bool FixWholeDocument(CommandHistory& history, qvSvgDocument& document, bool flatten)
{
    wxString after;
    if (!(flatten ? BuildFlattenedSvgText(document, after) : BuildSvgTextWithoutUnusedDefs(document, after)))
        return false;
    // Both builders return text written by GetSvgText, so the source's formatting does not show up
    // as a difference here. Equal texts submit nothing and still count as success, which lets a
    // pass go on to its next fix.
    wxString before = document.GetSvgText();
    if (before != after)
        history.Submit(std::make_unique<ReplaceDocumentSvgCommand>(std::move(before), std::move(after)));
    return true;
}

bool FixSnapToGrid(CommandHistory& history, const CleanupIssue& issue)
{
    std::vector<SVGElement*> targets;
    std::vector<ElementAttributeSnapshot> before;
    if (!ResolveIssueTargets(issue.serials, targets, before, nullptr))
        return false;
    // Within a pass the transaction is already open: the commands join it, and closing it is left
    // to RunCleanupPass. Run alone, the fix opens its own, so that all shapes snap back in a
    // single undo step.
    const bool owns = !history.HasOpenTransaction();
    if (owns && !history.BeginTransaction(kSnapTransaction, kFixCaption))
        return false;
    int submitted = 0;
    try {
        for (std::size_t i = 0; i < targets.size(); ++i) {
            GeometryBox snapped;
            // False means there is no snapped box to apply to this shape, so it is passed over
            // without a command.
            if (!SnapBoxToPixelGrid(targets[i], UsesHalfPixelGrid(targets[i]), &snapped))
                continue;
            // The model's box is a corner with a size, while GeometryBox holds edges: x = 2.5 with
            // w = 10 becomes left 2.5 and right 12.5.
            const wxlunasvg::Box b = wxlunasvg::Element(targets[i]).computeBoundingBox();
            const GeometryBox box{b.x, b.y, b.x + b.w, b.y + b.h};
            // One command per shape, because each has its own snapped box. targets[i] and
            // before[i] describe the same element, so the two lists must stay in step.
            history.Submit(std::make_unique<ResizeCommand>(std::vector<SVGElement*>{targets[i]},
                                                           std::vector<ElementAttributeSnapshot>{before[i]},
                                                           std::vector<GeometryBox>{box}, box, snapped, false));
            ++submitted;
        }
    } catch (...) {
        // When the transaction belongs to a pass, the exception goes on to that pass, whose own
        // handler closes it.
        if (owns)
            CloseTransactionAfterFailure(history, kSnapTransaction);
        throw;
    }
    if (owns) {
        // Nothing moved: no undo step.
        if (submitted == 0)
            history.RollbackTransaction(kSnapTransaction);
        else if (!history.CommitTransaction(kSnapTransaction)) {
            history.RollbackTransaction(kSnapTransaction);
            return false;
        }
    }
    return true;
}

bool IsWholeDocumentFix(const CleanupIssue& issue)
{
    return issue.action == kCleanupFlattenTransforms || issue.action == kCleanupRemoveUnusedDefs;
}

bool RunCleanupPass(CommandHistory& history, const std::vector<CleanupIssue>& issues, bool lowRiskOnly,
                    const char* transaction)
{
    if (IsSpriteDocumentActive())
        return false;
    // Whole-document fixes replace every element: later fixes of the pass
    // would find none of theirs, and an earlier command recorded against the
    // old document could no longer be rolled back. They go last.
    std::vector<const CleanupIssue*> chosen, wholeDocument;
    for (const CleanupIssue& issue : issues) {
        if (issue.action == kCleanupNone || (lowRiskOnly && !issue.lowRisk))
            continue;
        (IsWholeDocumentFix(issue) ? wholeDocument : chosen).push_back(&issue);
    }
    // For a list of unused definitions, centring and stroke width, the pass runs centring, stroke
    // width and then unused definitions. Within each of the two groups the order of the issues is
    // kept.
    chosen.insert(chosen.end(), wholeDocument.begin(), wholeDocument.end());
    // An empty choice returns before a transaction is opened, so no empty step reaches the
    // history. A transaction that is already open is refused, because the pass has to be a step of
    // its own.
    if (chosen.empty() || history.HasOpenTransaction())
        return false;
    if (!history.BeginTransaction(transaction, kFixCaption))
        return false;
    try {
        for (const CleanupIssue* issue : chosen) {
            // The pass is all or nothing: if the third of five fixes returns false, the first two
            // are rolled back and the last two never run. A recolour fix with no palette selected
            // ends the pass this way.
            if (!ApplyCleanupFix(history, *issue)) {
                history.RollbackTransaction(transaction);
                return false;
            }
        }
    } catch (...) {
        CloseTransactionAfterFailure(history, transaction);
        throw;
    }
    if (!history.CommitTransaction(transaction)) {
        history.RollbackTransaction(transaction);
        return false;
    }
    // Of the fixes, only centring updates the layout itself, so it is done here once for all of
    // them. The element model is asked for after the commit because a whole-document fix reloads
    // the document.
    if (qvSvgDocument* document = CurrentEditorHost().ActiveDocument())
        if (document->GetElementModel())
            document->GetElementModel()->updateLayout();
    CurrentEditorHost().RepaintCanvas();
    return true;
}

bool LoadScratchDocument(const qvSvgDocument& document, qvSvgDocument& scratch)
{
    // The copy is made by a round trip through the SVG text, so whatever is removed from the
    // scratch tree leaves the open document's elements untouched.
    const wxString text = document.GetSvgText();
    return !text.empty() && scratch.LoadFromData(text, wxString(), false) && scratch.GetElementModel();
}

}  // namespace

// Turns serials into shapes to edit, with a snapshot of each for undo. Serials that no longer have
// a layer row are skipped. `box` may be null when the caller does not need the bounds.
bool ResolveIssueTargets(const std::vector<std::int32_t>& serials, std::vector<wxlunasvg::SVGElement*>& targets,
                         std::vector<ElementAttributeSnapshot>& before, GeometryBox* box)
{
    targets.clear();
    before.clear();
    if (!CurrentEditorHost().HasLayersList())
        return false;
    std::vector<SVGElement*> found;
    std::unordered_set<int> seen;
    for (std::int32_t serial : serials) {
        SVGElement* element = FixRowElement(serial);
        if (!element)
            continue;
        std::vector<wxlunasvg::Element> one{wxlunasvg::Element(element)};
        std::vector<wxlunasvg::Element> shapes = CollectDrawableElementsOfSelection(&one, false);
        // An element that yields no drawable shapes stands for itself rather than dropping out.
        if (shapes.empty())
            shapes = one;
        // Two serials can lead to the same shape. It is kept once, at its first place, so that a
        // command does not receive it twice.
        for (const wxlunasvg::Element& shape : shapes)
            if (seen.insert(shape.element()->serial()).second)
                found.push_back(shape.element());
    }
    return PrepareFixTargets(found, targets, before, box);
}

// Unlike ResolveIssueTargets, this keeps the listed elements themselves and takes no snapshots.
// Deleting and converting to paths use it, since they act on the element named by the issue. It
// fails only when none of the serials has a row any more.
bool ResolveIssueElements(const std::vector<std::int32_t>& serials, std::vector<wxlunasvg::SVGElement*>& elements)
{
    elements.clear();
    if (!CurrentEditorHost().HasLayersList())
        return false;
    std::unordered_set<int> seen;
    for (std::int32_t serial : serials)
        if (SVGElement* element = FixRowElement(serial))
            if (seen.insert(element->serial()).second)
                elements.push_back(element);
    return !elements.empty();
}

bool BuildFlattenedSvgText(const qvSvgDocument& document, wxString& text)
{
    text.clear();
    const std::string source = document.GetSvgTextUtf8();
    if (source.empty())
        return false;
    // Flattening works on a separate XML tree parsed from the document's text, so a failure at any
    // step below leaves the open document as it was.
    wxXmlDocument xml;
    if (!sw::LoadXmlDocument(source, xml) || !xml.GetRoot())
        return false;
    swsvg::FlattenGeometryTransforms(xml.GetRoot());
    wxStringOutputStream output;
    if (!xml.Save(output, 2))
        return false;
    text = output.GetString();
    // The rebuilt text must load as the same kind of document before it may
    // replace the open one; compare it in the document's own output form.
    qvSvgDocument scratch;
    if (text.empty() || !scratch.LoadFromData(text, wxString(), false))
        return false;
    text = scratch.GetSvgText();
    return !text.empty();
}

bool BuildSvgTextWithoutUnusedDefs(const qvSvgDocument& document, wxString& text)
{
    text.clear();
    qvSvgDocument scratch;
    if (!LoadScratchDocument(document, scratch))
        return false;
    SVGElement* root = scratch.GetElementModel()->rootElement();
    std::vector<SVGElement*> unused;
    // The loop below drops what removeChild returns, which destroys the gradient together with its
    // subtree. Taking an outer gradient first would leave the pointers to its inner ones dangling
    // in this list.
    CollectUnusedGradients(root, unused);
    // Deepest first, so a gradient inside an unused one is not removed twice.
    for (auto it = unused.rbegin(); it != unused.rend(); ++it)
        if (SVGElement* parent = (*it)->parentElement())
            parent->removeChild(*it);
    // Removing gradients can empty a defs block, which goes as well.
    std::vector<SVGElement*> emptyDefs;
    CollectEmptyDefs(root, emptyDefs);
    for (auto it = emptyDefs.rbegin(); it != emptyDefs.rend(); ++it)
        if (SVGElement* parent = (*it)->parentElement())
            parent->removeChild(*it);
    scratch.UpdateAfterEdit();
    text = scratch.GetSvgText();
    return !text.empty();
}

bool ApplyCleanupFix(CommandHistory& history, const CleanupIssue& issue)
{
    if (IsSpriteDocumentActive())
        return false;
    EditorHost& host = CurrentEditorHost();
    qvSvgDocument* document = host.ActiveDocument();
    if (!document || !document->GetElementModel())
        return false;
    std::vector<SVGElement*> targets;
    std::vector<ElementAttributeSnapshot> before;
    switch (issue.action) {
    case kCleanupCenterContent: {
        GeometryBox box;
        // A single box around all the targets is requested, so the content moves as one block and
        // the distances between its shapes stay the same.
        if (!ResolveIssueTargets(issue.serials, targets, before, &box))
            return false;
        // The shift is the document's centre minus the content's centre. With a width of 24 and
        // content from 2 to 12, dx = 12 - 7 = 5.
        const float dx = document->GetWidth() * 0.5f - (box.left + box.right) * 0.5f;
        const float dy = document->GetHeight() * 0.5f - (box.top + box.bottom) * 0.5f;
        // Content within 0.05 of the centre on both axes counts as centred. Returning true without
        // a command keeps a pass from being rolled back over it.
        if (std::fabs(dx) <= 0.05f && std::fabs(dy) <= 0.05f)
            return true;
        history.Submit(std::make_unique<MoveCommand>(targets, before, dx, dy));
        document->GetElementModel()->updateLayout();
        host.RepaintCanvas();
        host.RefreshSelectionInfo();
        return true;
    }
    case kCleanupConvertToPaths:
        if (!ResolveIssueElements(issue.serials, targets))
            return false;
        history.Submit(std::make_unique<ConvertToPathCommand>(document->GetElementModel(), targets));
        return true;
    case kCleanupFlattenTransforms:
        return FixWholeDocument(history, *document, true);
    case kCleanupRemoveUnusedDefs:
        return FixWholeDocument(history, *document, false);
    case kCleanupNormalizeStrokeWidth:
    case kCleanupNormalizeLineCap:
    case kCleanupNormalizeLineJoin:
    case kCleanupNormalizeOpacity: {
        if (!ResolveIssueTargets(issue.serials, targets, before, nullptr))
            return false;
        std::unique_ptr<Command> command;
        // The width travels in issue.number, the other three values in issue.integer. The case
        // labels admit just these four actions, so the last branch can only be opacity.
        if (issue.action == kCleanupNormalizeStrokeWidth)
            command = std::make_unique<SetStrokeWidthCommand>(targets, before, static_cast<float>(issue.number));
        else if (issue.action == kCleanupNormalizeLineCap)
            command = std::make_unique<SetLineCapCommand>(targets, before, issue.integer);
        else if (issue.action == kCleanupNormalizeLineJoin)
            command = std::make_unique<SetLineJoinCommand>(targets, before, issue.integer);
        else
            command = std::make_unique<SetOpacityCommand>(targets, before, issue.integer);
        history.Submit(std::move(command));
        return true;
    }
    case kCleanupSnapToGrid:
        return FixSnapToGrid(history, issue);
    case kCleanupRecolorWithPalette: {
        const std::vector<std::uint32_t> selected = host.SelectedPaletteColours();
        // Without a palette there is nothing to recolour with. The result is false rather than
        // true, so the fix does not pass as applied.
        if (selected.empty()) {
            host.qvMessageBox(_("Please select a color palette first.").utf8_string(),
                              FixTr(kFixCaption).utf8_string(), wxOK | wxICON_INFORMATION);
            return false;
        }
        std::vector<Colour> palette;
        palette.reserve(selected.size());
        // The components are packed from the lowest byte up: 0xFF336699 gives 0x99, 0x66, 0x33 and
        // 0xFF, in that order.
        for (const std::uint32_t rgba : selected)
            palette.emplace_back(static_cast<unsigned char>(rgba & 0xFFu), static_cast<unsigned char>((rgba >> 8) & 0xFFu),
                                 static_cast<unsigned char>((rgba >> 16) & 0xFFu),
                                 static_cast<unsigned char>((rgba >> 24) & 0xFFu));
        // Recolouring is given the whole element model; the issue's serials are not used.
        history.Submit(std::make_unique<ColorizeIconCommand>(document->GetElementModel(), kIconColorPalette, 0.0,
                                                             0.0, std::move(palette)));
        return true;
    }
    case kCleanupSimplifyPath:
        if (!ResolveIssueTargets(issue.serials, targets, before, nullptr))
            return false;
        history.Submit(std::make_unique<SimplifyPathCommand>(targets, before, static_cast<float>(issue.number)));
        return true;
    case kCleanupDeleteHidden:
    case kCleanupDeleteTransparent:
    case kCleanupDeleteEmptyGroups:
        if (!ResolveIssueElements(issue.serials, targets))
            return false;
        history.Submit(std::make_unique<DeleteCommand>(targets));
        return true;
    // An issue without an action ends here as a failure. RunCleanupPass filters those out
    // beforehand, so they do not undo a pass.
    default:
        return false;
    }
}

bool RunLowRiskCleanupFixes(CommandHistory& history, const std::vector<CleanupIssue>& issues)
{
    return RunCleanupPass(history, issues, true, kLowRiskTransaction);
}

bool RunAllCleanupFixes(CommandHistory& history, const std::vector<CleanupIssue>& issues)
{
    return RunCleanupPass(history, issues, false, kFixAllTransaction);
}

wxString BuildFixAllConfirmation(const std::vector<CleanupIssue>& issues)
{
    std::vector<wxString> titles;
    for (const CleanupIssue& issue : issues) {
        // An issue made without its shown form lists its English title.
        const wxString& title = issue.shownTitle.empty() ? issue.title : issue.shownTitle;
        // Titles are listed in the order of the issues and each only once, so three issues with
        // the same title give one line. Low-risk fixes are left out of the list although Fix All
        // applies them too.
        if (issue.action != kCleanupNone && !issue.lowRisk &&
            std::find(titles.begin(), titles.end(), title) == titles.end())
            titles.push_back(title);
    }
    wxString message = _("Fix All will apply every available cleanup action in the current analysis, including "
                         "fixes\nthat can change geometry, colors, or document structure.");
    if (!titles.empty()) {
        message += _("\n\nAdditional non-conservative fixes in this pass:");
        for (const wxString& title : titles)
            message += wxString::FromUTF8("\n\xE2\x80\xA2 ") + title;
    }
    message += _("\n\nDo you want to continue?");
    return message;
}

bool ConfirmFixAll(const std::vector<CleanupIssue>& issues)
{
    if (IsSpriteDocumentActive())
        return false;
    const int answer =
        CurrentEditorHost().qvMessageBox(BuildFixAllConfirmation(issues).utf8_string(),
                                         FixTr(kFixCaption).utf8_string(), wxYES_NO | wxNO_DEFAULT | wxICON_WARNING);
    // Any answer other than Yes counts as a refusal.
    return answer == wxYES;
}

}  // namespace sw
