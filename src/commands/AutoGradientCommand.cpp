#include "commands/AutoGradientCommand.h"

#include <cstdio>
#include <unordered_set>

#include "commands/EditorHost.h"
#include "common/paint/AutoGradient.h"
#include "common/paint/PaintColors.h"
#include "svg/document/DocumentElementHelpers.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"
#include "svg/writer/SvgDomSerializer.h"

namespace sw {

namespace {

using wxlunasvg::SVGElement;

// The paint lookup's view of one element of the model.
class ModelPaintSource : public PaintElementSource {
public:
    explicit ModelPaintSource(const SVGElement* element) : element_(element) {}

    std::string TagName() const override { return std::string(wxlunasvg::elementNameFromId(element_->id())); }
    std::string PresentationValue(const std::string& property) const override
    {
        return element_->getAttribute(property);
    }
    std::string ElementSvgById(const std::string& id) const override
    {
        const wxlunasvg::Document* document = element_->document();
        if (!document)
            return {};
        const wxlunasvg::Element found = document->getElementById(id);
        if (!found)
            return {};
        return swsvg::SvgDomSerializer(document, found, nullptr, false, 6);
    }

private:
    const SVGElement* element_;
};

}  // namespace

bool ElementPaintColour(const SVGElement* element, int channel, Colour& out)
{
    if (!element)
        return false;
    const ModelPaintSource source(element);
    return GetElementPaintColor(&source, channel, out);
}

std::string NewAutoGradientId(const wxlunasvg::Document* document, const std::vector<wxString>& gradients)
{
    std::unordered_set<std::string> used = CollectDocumentIds(document);
    for (const wxString& text : gradients) {
        GradientData data;
        if (ParseGradientData(text.utf8_string(), data) && !data.id.empty())
            used.insert(data.id);
    }
    for (int n = 1; n <= 9999; ++n) {
        char candidate[32];
        std::snprintf(candidate, sizeof candidate, "swAutoGrad%d", n);
        if (!used.count(candidate))
            return candidate;
    }
    return {};
}

AutoGradientCommand::AutoGradientCommand(PaintTargets targets, PaintBeforeStates beforeStates, int paint, int kind,
                                         int angle, int strength)
    : targets_(std::move(targets)), beforeStates_(std::move(beforeStates)), paint_(paint), kind_(kind), angle_(angle),
      strength_(strength)
{
}

void AutoGradientCommand::execute()
{
    if (targets_.size() != beforeStates_.size())
        return;
    wxlunasvg::Document* document = PaintDocumentOf(targets_);
    if (!document)
        return;
    if (!captured_) {
        gradientSnapshot_ = swsvg::CaptureGradientDefinitions(document);
        captured_ = true;
    }
    std::vector<wxString> working = swsvg::CaptureGradientDefinitions(document);
    const bool stroke = paint_ == 1;
    const std::string attribute = stroke ? "stroke" : "fill";
    bool changed = false;
    for (SVGElement* element : targets_) {
        if (!element)
            continue;
        Colour colour;
        if (!ElementPaintColour(element, stroke ? kStrokeChannel : kFillChannel, colour))
            continue;
        GradientData gradient = BuildAutoGradient(colour, kind_, angle_, strength_);
        std::string id;
        for (const wxString& text : working) {
            GradientData existing;
            if (ParseGradientData(text.utf8_string(), existing) && GradientsEqual(existing, gradient)) {
                id = existing.id;
                break;
            }
        }
        if (id.empty()) {
            id = NewAutoGradientId(document, working);
            if (id.empty())
                continue;
            gradient.id = id;
            working.push_back(wxString::FromUTF8(gradient.ToSvg()));
        }
        WritePaintAttribute(element, "style",
                            RemoveStyleProperties(element->getAttribute(wxlunasvg::PropertyID::Style), {attribute}));
        WritePaintAttribute(element, attribute, "url(#" + id + ")");
        changed = true;
    }
    if (changed)
        swsvg::PruneGradientDefinitions(document, working, wxString());
    document->updateLayout();
}

void AutoGradientCommand::undo()
{
    if (targets_.size() != beforeStates_.size())
        return;
    wxlunasvg::Document* document = PaintDocumentOf(targets_);
    if (!document)
        return;
    swsvg::ReplaceGradientDefinitions(document, gradientSnapshot_);
    for (std::size_t i = 0; i < targets_.size(); ++i) {
        if (!targets_[i])
            continue;
        RestorePaintAttribute(targets_[i], "style", beforeStates_[i].style);
        RestorePaintAttribute(targets_[i], "fill", beforeStates_[i].fill);
        RestorePaintAttribute(targets_[i], "stroke", beforeStates_[i].stroke);
    }
    document->updateLayout();
}

void AutoGradientCommand::refresh()
{
    if (wxlunasvg::Document* document = PaintDocumentOf(targets_))
        document->updateLayout();
    RefreshAfterPaintEdit();
    CurrentEditorHost().RefreshDocumentViews();
}

}  // namespace sw
