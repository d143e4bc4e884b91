#include "commands/InsertSvgFileCommand.h"

#include <algorithm>
#include <cmath>

#include "commands/EditorHost.h"
#include "commands/PasteCommand.h"
#include "commands/TreeIndex.h"
#include "common/text/TextHelpers.h"
#include "svg/document/DocumentElementHelpers.h"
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

wxlunasvg::Document* InsertGradientDocument(wxlunasvg::Document* fallback)
{
    qvSvgDocument* active = CurrentEditorHost().ActiveDocument();
    return active && active->GetElementModel() ? active->GetElementModel() : fallback;
}

}  // namespace

InsertSvgFileCommand::InsertSvgFileCommand(const wxString& text, const wxString& name, bool badgeOverlay,
                                           wxlunasvg::Document* document, bool keepContentAsIs, bool centre)
    : document_(document), name_(name), text_(text), badgeOverlay_(badgeOverlay), keepContentAsIs_(keepContentAsIs),
      centre_(centre)
{
    GuardPastedEmbeddedStyles(text_.utf8_string());
}

InsertSvgFileCommand::~InsertSvgFileCommand() = default;

bool InsertSvgFileCommand::BuildDetached()
{
    wxlunasvg::Document* gradientDocument = InsertGradientDocument(document_);
    targetGradients_ = swsvg::CaptureGradientDefinitions(gradientDocument);
    documentHadGradients_ = !targetGradients_.empty();
    std::unique_ptr<wxlunasvg::Document> parsed = wxlunasvg::Document::loadFromData(text_.utf8_string());
    if (!parsed) {
        errorText_ = wxS("The prepared SVG content could not be parsed.");
        return false;
    }
    if (!parsed->rootElement()) {
        errorText_ = wxS("The prepared SVG content has no document root.");
        return false;
    }
    swsvg::CircleOriginSet converted;
    try {
        ConvertPastedCircles(parsed.get(), converted);
    } catch (const swsvg::SvgNumericError& error) {
        errorText_ = wxString::FromUTF8(error.what());
        return false;
    }
    insertedGradients_ = swsvg::CaptureGradientDefinitions(parsed.get());
    insertedHasGradients_ = !insertedGradients_.empty();
    if (insertedHasGradients_) {
        mergedGradients_ = MergePastedGradients(parsed.get(), targetGradients_, insertedGradients_);
        swsvg::ReplaceGradientDefinitions(gradientDocument, mergedGradients_);
    }
    UnregisterDefinitionIds(parsed.get());
    detached_ = CopyPastedTopLevel(parsed.get(), document_, converted);
    return true;
}

void InsertSvgFileCommand::execute()
{
    placed_ = false;
    errorText_.clear();
    if (!document_) {
        errorText_ = wxS("No target SVG document.");
        return;
    }
    const wxString lower = text_.Lower();
    if (lower.Find(wxS("<svg")) == wxNOT_FOUND || lower.Find(wxS("</svg>")) == wxNOT_FOUND) {
        errorText_ = wxS("The prepared content has no SVG root.");
        return;
    }
    if (!wrapped_) {
        if (!keepContentAsIs_)
            text_ = ExtractSvgMarkup(text_, name_);
        wrapped_ = true;
    }
    const bool empty =
        std::none_of(detached_.begin(), detached_.end(), [](const auto& node) { return node != nullptr; });
    if (empty) {
        if (!BuildDetached())
            return;
    } else if (insertedHasGradients_) {
        swsvg::ReplaceGradientDefinitions(InsertGradientDocument(document_), mergedGradients_);
    }
    SVGElement* root = document_->rootElement();
    if (!root) {
        errorText_ = wxS("The target SVG document has no root element.");
        return;
    }
    inserted_.clear();
    selectionSerials_.clear();
    for (auto& node : detached_) {
        if (!node)
            continue;
        auto* element = static_cast<SVGElement*>(root->appendChild(std::move(node)));
        RegisterSubtreeIds(element);
        inserted_.push_back(element);
        selectionSerials_.push_back(static_cast<std::uint32_t>(element->serial()));
    }
    placed_ = !inserted_.empty();
    if (!placed_) {
        errorText_ = wxS("The prepared SVG content has no placeable elements.");
        return;
    }
    if (!positioned_)
        Position();
}

void InsertSvgFileCommand::Position()
{
    document_->updateLayout();
    bool any = false;
    double left = 0, top = 0, right = 0, bottom = 0;
    for (SVGElement* element : inserted_) {
        const wxlunasvg::Rect box = element->pathDataBoundingBox();
        // An element without a box (an empty group, a title) would pull the
        // union to the origin; it takes no part.
        if (!box.isValid() || !ComputeRenderedBounds(element).valid)
            continue;
        if (!any) {
            left = box.x, top = box.y, right = box.right(), bottom = box.bottom();
            any = true;
        } else {
            left = std::min<double>(left, box.x), top = std::min<double>(top, box.y);
            right = std::max<double>(right, box.right()), bottom = std::max<double>(bottom, box.bottom());
        }
    }
    if (!any) {
        positioned_ = true;
        return;
    }
    const double w = right - left;
    const double h = bottom - top;
    qvSvgDocument* active = CurrentEditorHost().ActiveDocument();
    const wxlunasvg::SVGRootElement* canvas =
        active && active->GetElementModel() ? active->GetElementModel()->rootElement() : document_->rootElement();
    const double W = canvas ? canvas->intrinsicWidth() : 0.0;
    const double H = canvas ? canvas->intrinsicHeight() : 0.0;
    const bool overlayName = name_.Lower().Find(wxS("overlay")) != wxNOT_FOUND;
    const bool badgeQuarter = badgeOverlay_ && !overlayName;
    double mx = 1, my = 1;
    if (centre_) {
        mx = std::min(W * 0.25, 1.0);
        my = std::min(H * 0.25, 1.0);
    }
    double originX, originY, availableW, availableH;
    bool fitting;
    if (badgeQuarter) {
        originX = W * 0.5 + 1, originY = H * 0.5 + 1;
        availableW = W * 0.5 - 2, availableH = H * 0.5 - 2;
        fitting = true;
    } else {
        originX = mx, originY = my;
        availableW = W - 2 * mx, availableH = H - 2 * my;
        fitting = badgeOverlay_ || w > availableW || h > availableH;
    }
    const bool centring = centre_ && (std::fabs(left - ((availableW - w) * 0.5 + originX)) > 1e-5 ||
                                      std::fabs(top - ((availableH - h) * 0.5 + originY)) > 1e-5);
    if (!fitting && !centring) {
        positioned_ = true;
        return;
    }
    double s = 1.0;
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
    if (centre_) {
        placeX = originX + (availableW - w * s) * 0.5;
        placeY = originY + (availableH - h * s) * 0.5;
    }
    GeometryRewriteOptions options;
    options.scaleStroke = !badgeOverlay_;
    options.sizesOnlyWhenScaled = false;
    options.resolveUnits = false;
    for (SVGElement* element : inserted_) {
        // Scaling about the union's corner keeps each element where it sits
        // within the content.
        const double ox = placeX - left * s;
        const double oy = placeY - top * s;
        ScaleAndOffsetGeometry(element, s, ox, oy, options);
    }
    document_->updateLayout();
    if (active)
        active->UpdateAfterEdit();
    CurrentEditorHost().RepaintCanvas();
    positioned_ = true;
}

void InsertSvgFileCommand::undo()
{
    if (!document_)
        return;
    if (insertedHasGradients_)
        swsvg::ReplaceGradientDefinitions(InsertGradientDocument(document_), targetGradients_);
    detached_.clear();
    for (SVGElement* element : inserted_)
        detached_.push_back(DetachFromParent(element));
    inserted_.clear();
    CurrentEditorHost().ClearSelection();
    selectionSerials_.clear();
    document_->updateLayout();
}

void InsertSvgFileCommand::refresh()
{
    const bool overridden = !selectionOverride_.empty();
    RefreshAndSelect(overridden ? selectionOverride_ : selectionSerials_);
    if (!overridden && !selectionSerials_.empty())
        CurrentEditorHost().ExtendSelectionWithDescendants();
}

// --- position ----------------------------------------------------------

PositionImportedSvgCommand::PositionImportedSvgCommand(wxlunasvg::Document* document, std::vector<SVGElement*> elements,
                                                       ElementSerials selectionSerials, float tx, float ty)
    : document_(document), elements_(std::move(elements)), selectionSerials_(std::move(selectionSerials)), tx_(tx),
      ty_(ty)
{
    for (SVGElement* element : elements_)
        savedTransforms_.push_back(element ? element->getAttribute(PropertyID::Transform) : std::string());
}

void PositionImportedSvgCommand::execute()
{
    const std::string prefix = "translate(" + FormatCommandNumber(tx_) + " " + FormatCommandNumber(ty_) + ")";
    for (std::size_t i = 0; i < elements_.size(); ++i)
        if (elements_[i])
            elements_[i]->setAttribute(wxlunasvg::kSpecificityProgram, PropertyID::Transform,
                                       savedTransforms_[i].empty() ? prefix : prefix + " " + savedTransforms_[i]);
    if (document_)
        document_->updateLayout();
}

void PositionImportedSvgCommand::undo()
{
    for (std::size_t i = 0; i < elements_.size(); ++i)
        if (elements_[i])
            elements_[i]->setAttribute(wxlunasvg::kSpecificityProgram, PropertyID::Transform, savedTransforms_[i]);
    if (document_)
        document_->updateLayout();
}

void PositionImportedSvgCommand::refresh()
{
    EditorHost& host = CurrentEditorHost();
    qvSvgDocument* active = host.ActiveDocument();
    if (active)
        active->UpdateAfterEdit();
    host.ClearSelection();
    host.RefreshSelectionInfo();
    host.RepaintCanvas();
    if (active)
        host.PopulateLayers(active->GetElementModel());
    host.ClearLayerSelection();
    host.SelectElementIds(selectionSerials_);
    host.CollectSelection();
    host.RefreshSelectionInfo();
    host.RepaintCanvas();
    host.RepaintCanvas();
    host.RefreshSelectionInfo();
    host.UpdateStatusText();
}

}  // namespace sw
