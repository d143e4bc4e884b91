#include "commands/AddElementCommand.h"

#include "commands/EditorHost.h"
#include "commands/ElementHelpers.h"
#include "commands/PaintCommands.h"
#include "commands/StrokeStyleCommands.h"
#include "common/paint/PaintColors.h"
#include "geometry/VectorHelpers.h"
#include "svg/document/DocumentElementHelpers.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"

namespace sw {

namespace {

using wxlunasvg::ElementID;
using wxlunasvg::PropertyID;
using wxlunasvg::SVGElement;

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

AddElementCommand::AddElementCommand(ElementID kind, const ElementAttributeSnapshot& spec,
                                     wxlunasvg::Document* document, SVGElement* anchor, const DrawingContext& context)
    : kind_(kind), spec_(spec), fillGradient_(context.fillGradient), strokeGradient_(context.strokeGradient),
      fillUsesGradient_(context.fillColour == kGradientMarker),
      strokeUsesGradient_(context.strokeColour == kGradientMarker), context_(context), anchor_(anchor),
      document_(document)
{
}

AddElementCommand::~AddElementCommand() = default;

void AddElementCommand::execute()
{
    if (!document_ || !document_->rootElement())
        return;
    if (!gradientsCaptured_) {
        gradientSnapshot_ = swsvg::CaptureGradientDefinitions(document_);
        gradientsCaptured_ = true;
    }
    std::string fillId = fillUsesGradient_ ? FindEqualGradientId(gradientSnapshot_, fillGradient_) : std::string();
    std::string strokeId =
        strokeUsesGradient_ ? FindEqualGradientId(gradientSnapshot_, strokeGradient_) : std::string();

    if (!element_ && !owned_) {
        owned_ = SVGElement::create(document_, kind_);
        if (!owned_)
            return;
        spec_.ApplyGeometry(owned_.get());
        if (kind_ == ElementID::Line) {
            if (spec_.strokeLinecap.empty())
                WritePaintAttribute(owned_.get(), "stroke-linecap", LineCapText(context_.lineCap));
            if (spec_.strokeLinejoin.empty())
                WritePaintAttribute(owned_.get(), "stroke-linejoin", LineJoinText(context_.lineJoin));
            if (spec_.strokeWidth.empty() || spec_.strokeWidth == "none")
                WritePaintAttribute(owned_.get(), "stroke-width",
                                    FormatCommandNumber(context_.strokeWidth == 0.f ? 1.f : context_.strokeWidth));
            if (spec_.stroke.empty() || spec_.stroke == "none")
                WritePaintAttribute(owned_.get(), "stroke",
                                    context_.strokeColour == kNoPaintColour ? std::string("#000000")
                                                                            : PaintTextOfColour(context_.strokeColour));
            WritePaintAttribute(owned_.get(), "fill", "none");
        }
        if (context_.newDrawingAsPath && kind_ != ElementID::Path) {
            std::unique_ptr<SVGElement> path = createPathElementFromBasicElement(document_, owned_.get());
            if (path) {
                ElementAttributeSnapshot paint;
                paint.CapturePaint(owned_.get());
                paint.ApplyPaint(path.get());
                owned_ = std::move(path);
                kind_ = ElementID::Path;
                converted_ = true;
            }
        }
        element_ = owned_.get();
        serial_ = static_cast<std::uint32_t>(element_->serial());
    }
    if (!owned_)
        return;
    element_ = owned_.get();
    serial_ = static_cast<std::uint32_t>(element_->serial());

    std::vector<wxString> working = gradientSnapshot_;
    const bool newFill = fillUsesGradient_ && fillId.empty();
    const bool newStroke = strokeUsesGradient_ && strokeId.empty();

    SVGElement* root = document_->rootElement();
    if (anchor_ && (anchor_->id() == ElementID::G || anchor_->id() == ElementID::Svg))
        anchor_->appendChild(std::move(owned_));
    else if (anchor_ && anchor_->parentElement())
        anchor_->parentElement()->insertChildAfter(anchor_, std::move(owned_));
    else
        root->appendChild(std::move(owned_));
    RegisterSubtreeIds(element_);

    if (fillUsesGradient_) {
        if (newFill) {
            if (fillGradient_.id.empty())
                fillGradient_.id = NewGradientId(document_, working);
            fillId = fillGradient_.id;
        }
        WritePaintAttribute(element_, "fill", "url(#" + fillId + ")");
        working = swsvg::PruneGradientDefinitions(document_, working,
                                           newFill ? wxString::FromUTF8(fillGradient_.ToSvg()) : wxString());
    }
    if (strokeUsesGradient_) {
        if (newStroke) {
            if (strokeGradient_.id.empty())
                strokeGradient_.id = NewGradientId(document_, working);
            strokeId = strokeGradient_.id;
        }
        WritePaintAttribute(element_, "stroke", "url(#" + strokeId + ")");
        swsvg::PruneGradientDefinitions(document_, working,
                                 newStroke ? wxString::FromUTF8(strokeGradient_.ToSvg()) : wxString());
    }
    document_->updateLayout();
}

void AddElementCommand::undo()
{
    // A held element is out of the tree already, whatever its parent link says.
    if (!document_ || !element_ || owned_ || !element_->parentElement())
        return;
    std::unique_ptr<wxlunasvg::SVGNode> node = DetachFromParent(element_);
    owned_.reset(static_cast<SVGElement*>(node.release()));
    EditorHost& host = CurrentEditorHost();
    host.ClearSelection();
    if (gradientsCaptured_) {
        swsvg::ReplaceGradientDefinitions(document_, gradientSnapshot_);
        swsvg::PruneGradientDefinitions(document_, gradientSnapshot_, wxString());
    }
    serial_ = anchor_ ? static_cast<std::uint32_t>(anchor_->serial()) : 0;
    document_->updateLayout();
    if (host.ActiveToolId() == kPenToolId)
        host.SetPenWorkingPath(nullptr);
}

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
        host.SelectElementId(serial_);
        host.CollectSelection();
    }
    host.RefreshSelectionInfo();
    host.RepaintCanvas();
    if (document_)
        document_->updateLayout();
    host.RepaintCanvas();
    host.RefreshSelectionInfo();
    host.UpdateStatusText();
}

}  // namespace sw
