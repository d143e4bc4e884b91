/*
 * Inserts one drawn element into the document and takes it out again, passing its ownership
 * between m_owned (out of the tree) and the tree itself, while m_element points at it in both
 * states. The first execute captures the gradient definitions, builds the element and makes the
 * styling step; later runs reuse all three. undo works backwards: styling, element, then
 * gradients. m_serial carries the element to select over to refresh.
 */
#include "commands/AddElementCommand.h"

#include <stdexcept>

#include "commands/EditorHost.h"
#include "commands/AttributeWrites.h"
#include "commands/CopiedSubtrees.h"
#include "commands/ElementTree.h"
#include "commands/PaintCommands.h"
#include "commands/StrokeStyleCommands.h"
#include "common/paint/PaintColors.h"
#include "geometry/ShapeAttributes.h"
#include "styles/library/DefaultsStyling.h"
#include "svg/document/DocumentGradients.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"

namespace sw {

namespace {

using wxlunasvg::ElementID;
using wxlunasvg::PropertyID;
using wxlunasvg::SVGElement;

// Entries that do not parse are skipped. An empty result tells execute that it has to add a
// definition of its own.
std::string FindEqualGradientId(const std::vector<wxString>& gradients, const GradientData& wanted)
{
    for (const wxString& text : gradients) {
        GradientData existing;
        if (ParseGradientData(text.utf8_string(), existing) && GradientsEqual(existing, wanted))
            return existing.id;
    }
    return {};
}

}  // namespace

// A colour equal to kGradientMarker means that the gradient of the context is to be used. The
// gradients are copied into members because execute may give them an id. m_isLine is taken from
// `kind` here, since m_kind can later change to Path.
AddElementCommand::AddElementCommand(ElementID kind, const ElementAttributeSnapshot& spec,
                                     wxlunasvg::Document* document, SVGElement* anchor, const DrawingContext& context)
    : m_kind(kind), m_spec(spec), m_fillGradient(context.fillGradient), m_strokeGradient(context.strokeGradient),
      m_fillUsesGradient(context.fillColour == kGradientMarker),
      m_strokeUsesGradient(context.strokeColour == kGradientMarker), m_context(context), m_anchor(anchor),
      m_document(document), m_liveStyle(swstyles::GetDrawingDefaultsStyle()), m_isLine(kind == ElementID::Line)
{
    // The live style paints the element itself: no gradient of the options
    // may be added beside it.
    if (m_liveStyle) {
        m_fillUsesGradient = false;
        m_strokeUsesGradient = false;
    }
}

AddElementCommand::~AddElementCommand() = default;

void AddElementCommand::execute()
{
    if (!m_document || !m_document->rootElement())
        return;
    // Captured once, before the first insertion, so that undo restores the state from before the
    // command and a redo starts from the same list.
    if (!m_gradientsCaptured) {
        m_gradientSnapshot = swsvg::CaptureGradientDefinitions(m_document);
        m_gradientsCaptured = true;
    }
    std::string fillId = m_fillUsesGradient ? FindEqualGradientId(m_gradientSnapshot, m_fillGradient) : std::string();
    std::string strokeId =
        m_strokeUsesGradient ? FindEqualGradientId(m_gradientSnapshot, m_strokeGradient) : std::string();

    // Builds the element on the first run only: m_element stays set after undo, so a redo skips
    // this and puts the same object back.
    if (!m_element && !m_owned) {
        m_owned = SVGElement::create(m_document, m_kind);
        if (!m_owned)
            return;
        m_spec.ApplyGeometry(m_owned.get());
        // A line gets its missing stroke properties from the drawing context, because without a
        // stroke it would show nothing.
        if (m_kind == ElementID::Line) {
            if (m_spec.strokeLinecap.empty())
                WritePaintAttribute(m_owned.get(), "stroke-linecap", LineCapText(m_context.lineCap));
            if (m_spec.strokeLinejoin.empty())
                WritePaintAttribute(m_owned.get(), "stroke-linejoin", LineJoinText(m_context.lineJoin));
            // A context width of 0 becomes 1, and likewise a context without a stroke colour gives
            // black below, so the line stays visible.
            if (m_spec.strokeWidth.empty() || m_spec.strokeWidth == "none")
                WritePaintAttribute(m_owned.get(), "stroke-width",
                                    FormatCommandNumber(m_context.strokeWidth == 0.f ? 1.f : m_context.strokeWidth));
            if (m_spec.stroke.empty() || m_spec.stroke == "none")
                WritePaintAttribute(m_owned.get(), "stroke",
                                    m_context.strokeColour == kNoPaintColour ? std::string("#000000")
                                                                            : PaintTextOfColour(m_context.strokeColour));
            WritePaintAttribute(m_owned.get(), "fill", "none");
        }
        if (m_context.newDrawingAsPath && m_kind != ElementID::Path) {
            // Conversion comes after the line defaults, so that CapturePaint picks them up from
            // the basic element and carries them to the path. If no path can be made, the basic
            // element is inserted as it is and m_converted stays false.
            std::unique_ptr<SVGElement> path = createPathElementFromBasicElement(m_document, m_owned.get());
            if (path) {
                ElementAttributeSnapshot paint;
                paint.CapturePaint(m_owned.get());
                paint.ApplyPaint(path.get());
                m_owned = std::move(path);
                m_kind = ElementID::Path;
                m_converted = true;
            }
        }
        m_element = m_owned.get();
        m_serial = static_cast<std::uint32_t>(m_element->serial());
    }
    // With the element already in the tree m_owned is empty, so a second execute without an undo
    // between them changes nothing.
    if (!m_owned)
        return;
    m_element = m_owned.get();
    // Needed on redo, because undo has left the anchor's serial here.
    m_serial = static_cast<std::uint32_t>(m_element->serial());

    std::vector<wxString> working = m_gradientSnapshot;
    const bool newFill = m_fillUsesGradient && fillId.empty();
    const bool newStroke = m_strokeUsesGradient && strokeId.empty();

    SVGElement* root = m_document->rootElement();
    // A group or svg anchor takes the element in as its last child; any other anchor gets it as
    // its next sibling. Without an anchor, or with one that has no parent, it goes to the end of
    // the root.
    if (m_anchor && (m_anchor->id() == ElementID::G || m_anchor->id() == ElementID::Svg))
        m_anchor->appendChild(std::move(m_owned));
    else if (m_anchor && m_anchor->parentElement())
        m_anchor->parentElement()->insertChildAfter(m_anchor, std::move(m_owned));
    else
        root->appendChild(std::move(m_owned));
    RegisterSubtreeIds(m_element);

    if (m_fillUsesGradient) {
        if (newFill) {
            // The id is kept in the member, so a redo writes the same reference again.
            if (m_fillGradient.id.empty())
                m_fillGradient.id = NewGradientId(m_document, working);
            fillId = m_fillGradient.id;
        }
        WritePaintAttribute(m_element, "fill", "url(#" + fillId + ")");
        // The returned list replaces `working`, so that the stroke's id is chosen against the
        // definitions as the fill step left them.
        working = swsvg::PruneGradientDefinitions(m_document, working,
                                           newFill ? wxString::FromUTF8(m_fillGradient.ToSvg()) : wxString());
    }
    if (m_strokeUsesGradient) {
        if (newStroke) {
            if (m_strokeGradient.id.empty())
                m_strokeGradient.id = NewGradientId(m_document, working);
            strokeId = m_strokeGradient.id;
        }
        WritePaintAttribute(m_element, "stroke", "url(#" + strokeId + ")");
        swsvg::PruneGradientDefinitions(m_document, working,
                                 newStroke ? wxString::FromUTF8(m_strokeGradient.ToSvg()) : wxString());
    }
    // Runs once, after insertion, as the style is applied to an element that is already in the
    // tree. With a live style both gradient flags are false, so the steps above have changed no
    // definition that a refusal would have to restore.
    if (m_liveStyle && !m_styling) {
        // Only the document the editor has open carries a source root
        // colour; any other is read as it stands.
        qvSvgDocument* active = CurrentEditorHost().ActiveDocument();
        swstyles::StyleSourceContext context;
        context.document = m_document;
        if (active && active->GetElementModel() == m_document)
            context.sourceRootColor = &active->GetSourceRootColor();
        swstyles::Diagnostic diagnostic;
        std::unique_ptr<Command> styling;
        if (!swstyles::ApplyDefaultsToNewElement(context, m_element, *m_liveStyle, m_isLine, styling, diagnostic)) {
            // Nothing of the refused step stays in the document.
            std::unique_ptr<wxlunasvg::SVGNode> node = DetachFromParent(m_element);
            // Ownership returns to the command before the throw, which leaves it in the held
            // state, where undo does nothing.
            m_owned.reset(static_cast<SVGElement*>(node.release()));
            m_document->updateLayout();
            throw std::runtime_error(diagnostic.message);
        }
        m_styling = std::move(styling);
    }
    if (m_styling)
        m_styling->execute();
    m_document->updateLayout();
}

void AddElementCommand::undo()
{
    // A held element is out of the tree already, whatever its parent link says.
    if (!m_document || !m_element || m_owned || !m_element->parentElement())
        return;
    // Goes first, while the element is still in the tree, mirroring execute, which runs the
    // styling after the insertion.
    if (m_styling)
        m_styling->undo();
    std::unique_ptr<wxlunasvg::SVGNode> node = DetachFromParent(m_element);
    m_owned.reset(static_cast<SVGElement*>(node.release()));
    EditorHost& host = CurrentEditorHost();
    host.ClearSelection();
    if (m_gradientsCaptured) {
        // Puts back the definitions as they were before the first insertion, dropping what execute
        // added.
        swsvg::ReplaceGradientDefinitions(m_document, m_gradientSnapshot);
        swsvg::PruneGradientDefinitions(m_document, m_gradientSnapshot, wxString());
    }
    // refresh then selects the neighbour the element was drawn beside; 0 stands for having no
    // anchor.
    m_serial = m_anchor ? static_cast<std::uint32_t>(m_anchor->serial()) : 0;
    m_document->updateLayout();
    if (host.ActiveToolId() == kPenToolId)
        host.SetPenWorkingPath(nullptr);
}

// Serves execute, undo and redo alike, since m_serial already names what is to be selected. The
// layers are filled from the model before that selection is made. Without an active document, the
// layer and selection steps are left out.
void AddElementCommand::refresh()
{
    EditorHost& host = CurrentEditorHost();
    qvSvgDocument* active = host.ActiveDocument();
    if (active)
        active->UpdateAfterEdit();
    host.RefreshSelectionInfo();
    host.RepaintCanvas();
    if (active) {
        host.PopulateLayers(active->GetElementModel());
        host.ClearLayerSelection();
        host.SelectElementId(m_serial);
        host.CollectSelection();
    }
    host.RefreshSelectionInfo();
    host.RepaintCanvas();
    if (m_document)
        m_document->updateLayout();
    host.RepaintCanvas();
    host.RefreshSelectionInfo();
    host.UpdateStatusText();
}

}  // namespace sw
