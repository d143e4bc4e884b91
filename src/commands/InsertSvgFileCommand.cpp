/*
 * Inserts the content of an SVG text into a document as an undoable step, and shifts imported
 * elements by a translation as another. On its first run the insertion checks and parses the text,
 * merges its gradients with the target's, appends copies of its top-level elements to the root,
 * and fits or centres them on the canvas. Undo takes those nodes out and keeps them, so a redo
 * puts back elements that are already positioned without parsing again. Ownership of the nodes
 * thus passes between `m_detached` and the document tree, while `m_inserted` holds plain pointers
 * to them.
 */
#include "commands/InsertSvgFileCommand.h"

#include <algorithm>
#include <cmath>

#include "commands/AttributeWrites.h"
#include "commands/CommandRefresh.h"
#include "commands/CopiedSubtrees.h"
#include "commands/EditorHost.h"
#include "commands/ElementTree.h"
#include "commands/GeometryRewrite.h"
#include "commands/PasteCommand.h"
#include "commands/RenderedBounds.h"
#include "commands/TreeIndex.h"
#include "common/text/SvgMarkupText.h"
#include "svg/document/DocumentGradients.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"
#include "svg/normalize/ConvertCirclesToEllipses.h"
#include "svg/writer/SvgNumericError.h"

using wxlunasvg::ElementID;
using wxlunasvg::PropertyID;
using wxlunasvg::SVGElement;
using wxlunasvg::SVGNode;

namespace sw {

namespace {

// Gradients belong to the active editor document when it has a model, else to the command's own.
// The choice is made anew at every call, so undo and redo rely on meeting the same active document
// as the first run.
wxlunasvg::Document* InsertGradientDocument(wxlunasvg::Document* fallback)
{
    qvSvgDocument* active = CurrentEditorHost().ActiveDocument();
    return active && active->GetElementModel() ? active->GetElementModel() : fallback;
}

}  // namespace

InsertSvgFileCommand::InsertSvgFileCommand(const wxString& text, const wxString& name, bool badgeOverlay,
                                           wxlunasvg::Document* document, bool keepContentAsIs, bool centre)
    : m_document(document), m_name(name), m_text(text), m_badgeOverlay(badgeOverlay), m_keepContentAsIs(keepContentAsIs),
      m_centre(centre)
{
    GuardPastedEmbeddedStyles(m_text.utf8_string());
}

InsertSvgFileCommand::~InsertSvgFileCommand() = default;

// Fills `m_detached` and the gradient sets. Each false return sets `m_errorText` and comes before
// the gradient document is written.
bool InsertSvgFileCommand::BuildDetached()
{
    wxlunasvg::Document* gradientDocument = InsertGradientDocument(m_document);
    // Captured before the merge, because undo restores exactly this set.
    m_targetGradients = swsvg::CaptureGradientDefinitions(gradientDocument);
    m_documentHadGradients = !m_targetGradients.empty();
    std::unique_ptr<wxlunasvg::Document> parsed = wxlunasvg::Document::loadFromData(m_text.utf8_string());
    if (!parsed) {
        m_errorText = wxS("The prepared SVG content could not be parsed.");
        return false;
    }
    if (!parsed->rootElement()) {
        m_errorText = wxS("The prepared SVG content has no document root.");
        return false;
    }
    swsvg::CircleOriginSet converted;
    try {
        ConvertPastedCircles(parsed.get(), converted);
    } catch (const swsvg::SvgNumericError& error) {
        m_errorText = wxString::FromUTF8(error.what());
        return false;
    }
    m_insertedGradients = swsvg::CaptureGradientDefinitions(parsed.get());
    m_insertedHasGradients = !m_insertedGradients.empty();
    if (m_insertedHasGradients) {
        m_mergedGradients = MergePastedGradients(parsed.get(), m_targetGradients, m_insertedGradients);
        swsvg::ReplaceGradientDefinitions(gradientDocument, m_mergedGradients);
    }
    // The parsed document dies when this method returns, so the kept nodes have to be copies made
    // for `m_document`. The steps that work on the parsed tree come before the copy.
    UnregisterDefinitionIds(parsed.get());
    m_detached = CopyPastedTopLevel(parsed.get(), m_document, converted);
    return true;
}

void InsertSvgFileCommand::execute()
{
    m_placed = false;
    m_errorText.clear();
    if (!m_document) {
        m_errorText = wxS("No target SVG document.");
        return;
    }
    const wxString lower = m_text.Lower();
    // Both tags are needed, in any letter case, so a self-closing `<svg/>` is turned away here.
    if (lower.Find(wxS("<svg")) == wxNOT_FOUND || lower.Find(wxS("</svg>")) == wxNOT_FOUND) {
        m_errorText = wxS("The prepared content has no SVG root.");
        return;
    }
    // Done once per command, since a redo must not extract again from text that was already
    // extracted.
    if (!m_wrapped) {
        if (!m_keepContentAsIs)
            m_text = ExtractSvgMarkup(m_text, m_name);
        m_wrapped = true;
    }
    // Appending moves the nodes out and leaves null pointers behind, so the vector's size says
    // nothing. Only a non-null entry shows that undo has handed nodes back for a redo.
    const bool empty =
        std::none_of(m_detached.begin(), m_detached.end(), [](const auto& node) { return node != nullptr; });
    if (empty) {
        if (!BuildDetached())
            return;
    } else if (m_insertedHasGradients) {
        // On redo the nodes are ready, but undo put the old gradients back, so the merged set is
        // written again.
        swsvg::ReplaceGradientDefinitions(InsertGradientDocument(m_document), m_mergedGradients);
    }
    SVGElement* root = m_document->rootElement();
    if (!root) {
        m_errorText = wxS("The target SVG document has no root element.");
        return;
    }
    m_inserted.clear();
    m_selectionSerials.clear();
    for (auto& node : m_detached) {
        if (!node)
            continue;
        // The tree takes ownership here; the returned pointer is what undo later uses to find the
        // node.
        auto* element = static_cast<SVGElement*>(root->appendChild(std::move(node)));
        RegisterSubtreeIds(element);
        m_inserted.push_back(element);
        m_selectionSerials.push_back(static_cast<std::uint32_t>(element->serial()));
    }
    m_placed = !m_inserted.empty();
    if (!m_placed) {
        m_errorText = wxS("The prepared SVG content has no placeable elements.");
        return;
    }
    // Placement is written into the nodes' geometry and survives undo, so a redo must not scale
    // them a second time.
    if (!m_positioned)
        Position();
}

// Works out one scale and one offset from the union of the inserted elements' boxes and applies
// them to all of them, which keeps their relative layout.
void InsertSvgFileCommand::Position()
{
    m_document->updateLayout();
    bool any = false;
    double left = 0, top = 0, right = 0, bottom = 0;
    for (SVGElement* element : m_inserted) {
        // The outline's tight box: a group's laid-out box spans the control
        // points of its curves, which lie outside the ink of traced or
        // arc-built outlines and would fit the art smaller than the canvas
        // allows. An element without a box (an empty group, a title) would
        // pull the union to the origin; it takes no part.
        const RenderedBounds box = ComputeRenderedBounds(element);
        if (!box.valid || box.width < 0 || box.height < 0)
            continue;
        const float boxRight = box.x + box.width;
        const float boxBottom = box.y + box.height;
        if (!any) {
            left = box.x, top = box.y, right = boxRight, bottom = boxBottom;
            any = true;
        } else {
            left = std::min<double>(left, box.x), top = std::min<double>(top, box.y);
            right = std::max<double>(right, boxRight), bottom = std::max<double>(bottom, boxBottom);
        }
    }
    if (!any) {
        // Nothing measurable to place counts as done, so a redo does not try again.
        m_positioned = true;
        return;
    }
    const double w = right - left;
    const double h = bottom - top;
    qvSvgDocument* active = CurrentEditorHost().ActiveDocument();
    const wxlunasvg::SVGRootElement* canvas =
        active && active->GetElementModel() ? active->GetElementModel()->rootElement() : m_document->rootElement();
    const double W = canvas ? canvas->intrinsicWidth() : 0.0;
    const double H = canvas ? canvas->intrinsicHeight() : 0.0;
    const bool overlayName = m_name.Lower().Find(wxS("overlay")) != wxNOT_FOUND;
    // A badge normally goes into the lower right quarter; one with "overlay" in its name uses the
    // whole canvas instead.
    const bool badgeQuarter = m_badgeOverlay && !overlayName;
    double mx = 1, my = 1;
    if (m_centre) {
        // When centring, the margin is one unit but at most a quarter of the side. A side of 2
        // gets 0.5 and keeps 1 usable, where full units at both ends would leave nothing.
        mx = std::min(W * 0.25, 1.0);
        my = std::min(H * 0.25, 1.0);
    }
    double originX, originY, availableW, availableH;
    bool fitting;
    if (badgeQuarter) {
        // On a 48 by 48 canvas the area starts at 25 and is 22 wide, so it ends at 47, one unit
        // inside the edge.
        originX = W * 0.5 + 1, originY = H * 0.5 + 1;
        availableW = W * 0.5 - 2, availableH = H * 0.5 - 2;
        fitting = true;
    } else {
        originX = mx, originY = my;
        availableW = W - 2 * mx, availableH = H - 2 * my;
        // Badges are scaled up as well as down to fill their area; other art is only shrunk, when
        // either side is too large.
        fitting = m_badgeOverlay || w > availableW || h > availableH;
    }
    // Art that already sits centred within the tolerance is not rewritten for the sake of rounding
    // noise.
    const bool centring = m_centre && (std::fabs(left - ((availableW - w) * 0.5 + originX)) > 1e-5 ||
                                      std::fabs(top - ((availableH - h) * 0.5 + originY)) > 1e-5);
    if (!fitting && !centring) {
        m_positioned = true;
        return;
    }
    double s = 1.0;
    // The smaller ratio wins so that both sides fit: art of 100 by 50 with 46 by 46 available
    // gives 0.46 and 0.92, so `s` is 0.46. A zero side, as in the box of a straight line, is
    // skipped to avoid dividing by it; if both are zero, `s` stays 1.
    if (fitting) {
        bool has = false;
        if (w > 0) {
            s = availableW / w;
            has = true;
        }
        if (h > 0)
            s = has ? std::min(s, availableH / h) : availableH / h;
    }
    double placeX = originX, placeY = originY;
    // In that example the height becomes 23, so with a margin of 1 `placeY` is 1 + (46 - 23) * 0.5
    // = 12.5. Without centring, the art goes to the area's top left corner.
    if (m_centre) {
        placeX = originX + (availableW - w * s) * 0.5;
        placeY = originY + (availableH - h * s) * 0.5;
    }
    GeometryRewriteOptions options;
    // Stroke widths scale with ordinary art, while a badge keeps its own.
    options.scaleStroke = !m_badgeOverlay;
    options.sizesOnlyWhenScaled = false;
    options.resolveUnits = false;
    for (SVGElement* element : m_inserted) {
        // Scaling about the union's corner keeps each element where it sits
        // within the content.
        const double ox = placeX - left * s;
        const double oy = placeY - top * s;
        ScaleAndOffsetGeometry(element, s, ox, oy, options);
    }
    m_document->updateLayout();
    if (active)
        active->UpdateAfterEdit();
    CurrentEditorHost().RepaintCanvas();
    m_positioned = true;
}

void InsertSvgFileCommand::undo()
{
    if (!m_document)
        return;
    if (m_insertedHasGradients)
        swsvg::ReplaceGradientDefinitions(InsertGradientDocument(m_document), m_targetGradients);
    // Drops the null entries left by execute, then takes the nodes back in insertion order so that
    // a redo appends them in the same order.
    m_detached.clear();
    for (SVGElement* element : m_inserted)
        m_detached.push_back(DetachFromParent(element));
    m_inserted.clear();
    CurrentEditorHost().ClearSelection();
    m_selectionSerials.clear();
    m_document->updateLayout();
}

void InsertSvgFileCommand::refresh()
{
    // An override is selected as it stands; only the command's own selection is widened to the
    // descendants.
    const bool overridden = !m_selectionOverride.empty();
    RefreshAndSelect(overridden ? m_selectionOverride : m_selectionSerials);
    if (!overridden && !m_selectionSerials.empty())
        CurrentEditorHost().ExtendSelectionWithDescendants();
}

// --- position ----------------------------------------------------------

PositionImportedSvgCommand::PositionImportedSvgCommand(wxlunasvg::Document* document, std::vector<SVGElement*> elements,
                                                       ElementSerials selectionSerials, float tx, float ty)
    : m_document(document), m_elements(std::move(elements)), m_selectionSerials(std::move(selectionSerials)), m_tx(tx),
      m_ty(ty)
{
    // A null element gets an empty entry, which keeps the two vectors matched index for index.
    for (SVGElement* element : m_elements)
        m_savedTransforms.push_back(element ? element->getAttribute(PropertyID::Transform) : std::string());
}

void PositionImportedSvgCommand::execute()
{
    // Standing in front, the translation acts in the parent's coordinates: before `scale(2)`,
    // `translate(5 3)` moves the art by 5 and 3, not by 10 and 6. It is joined to the saved text,
    // not the current one, so repeated runs do not add up.
    const std::string prefix = "translate(" + FormatCommandNumber(m_tx) + " " + FormatCommandNumber(m_ty) + ")";
    for (std::size_t i = 0; i < m_elements.size(); ++i)
        if (m_elements[i])
            m_elements[i]->setAttribute(wxlunasvg::kSpecificityProgram, PropertyID::Transform,
                                       m_savedTransforms[i].empty() ? prefix : prefix + " " + m_savedTransforms[i]);
    if (m_document)
        m_document->updateLayout();
}

void PositionImportedSvgCommand::undo()
{
    // Writes the saved text back whole; an element that had no transform gets an empty value.
    for (std::size_t i = 0; i < m_elements.size(); ++i)
        if (m_elements[i])
            m_elements[i]->setAttribute(wxlunasvg::kSpecificityProgram, PropertyID::Transform, m_savedTransforms[i]);
    if (m_document)
        m_document->updateLayout();
}

void PositionImportedSvgCommand::refresh()
{
    // The placed elements become the whole selection.
    CurrentEditorHost().ClearSelection();
    RefreshAndSelect(m_selectionSerials);
}

}  // namespace sw
