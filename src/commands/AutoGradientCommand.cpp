#include "commands/AutoGradientCommand.h"

#include <cstdio>
#include <unordered_map>
#include <unordered_set>

#include "commands/EditorHost.h"
#include "common/paint/AutoGradient.h"
#include "common/paint/PaintColors.h"
#include "svg/document/DocumentGradients.h"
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
    explicit ModelPaintSource(const SVGElement* element) : m_element(element) {}

    std::string TagName() const override { return std::string(wxlunasvg::elementNameFromId(m_element->id())); }
    std::string PresentationValue(const std::string& property) const override
    {
        return m_element->getAttribute(property);
    }
    std::string ElementSvgById(const std::string& id) const override
    {
        const wxlunasvg::Document* document = m_element->document();
        if (!document)
            return {};
        const wxlunasvg::Element found = document->getElementById(id);
        if (!found)
            return {};
        return swsvg::SvgDomSerializer(document, found, nullptr, false, 6);
    }

private:
    const SVGElement* m_element;
};

// The lowest free "swAutoGrad%d" (1..9999) from `next` on against the ids
// in use; empty when none is free. `next` moves past the id given: the ids
// in use only grow while one command runs, so those below it stay taken,
// and a run over many colours tries each number once.
std::string FreeAutoGradientId(const std::unordered_set<std::string>& used, int& next)
{
    for (; next <= 9999; ++next) {
        char candidate[32];
        std::snprintf(candidate, sizeof candidate, "swAutoGrad%d", next);
        if (!used.count(candidate)) {
            ++next;
            return candidate;
        }
    }
    return {};
}

// What two equal gradients share exactly: their kind and their stops'
// colours (the numbers are compared within a tolerance, so they are left to
// GradientsEqual).
std::string GradientBucket(const GradientData& gradient)
{
    std::string key(1, static_cast<char>(gradient.kind));
    for (const auto& stop : gradient.stops) {
        const Colour& c = stop.colour;
        key += {static_cast<char>(c.Red()), static_cast<char>(c.Green()), static_cast<char>(c.Blue()),
                static_cast<char>(c.Alpha()), static_cast<char>(c.IsOk())};
    }
    return key;
}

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
    int first = 1;
    return FreeAutoGradientId(used, first);
}

AutoGradientCommand::AutoGradientCommand(PaintTargets targets, PaintBeforeStates beforeStates, int paint, int kind,
                                         int angle, int strength)
    : m_targets(std::move(targets)), m_beforeStates(std::move(beforeStates)), m_paint(paint), m_kind(kind), m_angle(angle),
      m_strength(strength)
{
}

void AutoGradientCommand::execute()
{
    if (m_targets.size() != m_beforeStates.size())
        return;
    wxlunasvg::Document* document = PaintDocumentOf(m_targets);
    if (!document)
        return;
    // The first run works on the snapshot it just took: one walk of the
    // document less.
    std::vector<wxString> working;
    if (!m_captured) {
        m_gradientSnapshot = swsvg::CaptureGradientDefinitions(document);
        m_captured = true;
        working = m_gradientSnapshot;
    } else {
        working = swsvg::CaptureGradientDefinitions(document);
    }
    const bool stroke = m_paint == 1;
    const std::string attribute = stroke ? "stroke" : "fill";
    // Each definition is read once, and the document's ids gathered once:
    // the targets write paint only, so the ids they meet stay those of the
    // document and of the definitions made on the way.
    std::vector<std::pair<bool, GradientData>> read;
    read.reserve(working.size());
    std::unordered_set<std::string> used;
    bool usedGathered = false;
    int nextId = 1;
    // The readable definitions by what equal ones share, each bucket in
    // the order read: the first equal one found is the first in `read`.
    std::unordered_map<std::string, std::vector<std::size_t>> buckets;
    auto readDefinition = [&](const wxString& text) {
        read.emplace_back();
        read.back().first = ParseGradientData(text.utf8_string(), read.back().second);
        if (read.back().first)
            buckets[GradientBucket(read.back().second)].push_back(read.size() - 1);
        if (usedGathered && read.back().first && !read.back().second.id.empty())
            used.insert(read.back().second.id);
    };
    for (const wxString& text : working)
        readDefinition(text);
    bool changed = false;
    for (SVGElement* element : m_targets) {
        if (!element)
            continue;
        Colour colour;
        if (!ElementPaintColour(element, stroke ? kStrokeChannel : kFillChannel, colour))
            continue;
        GradientData gradient = BuildAutoGradient(colour, m_kind, m_angle, m_strength);
        std::string id;
        if (const auto bucket = buckets.find(GradientBucket(gradient)); bucket != buckets.end()) {
            for (const std::size_t index : bucket->second) {
                if (GradientsEqual(read[index].second, gradient)) {
                    id = read[index].second.id;
                    break;
                }
            }
        }
        if (id.empty()) {
            if (!usedGathered) {
                used = CollectDocumentIds(document);
                for (const auto& [readable, existing] : read)
                    if (readable && !existing.id.empty())
                        used.insert(existing.id);
                usedGathered = true;
            }
            id = FreeAutoGradientId(used, nextId);
            if (id.empty())
                continue;
            gradient.id = id;
            working.push_back(wxString::FromUTF8(gradient.ToSvg()));
            readDefinition(working.back());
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
    if (m_targets.size() != m_beforeStates.size())
        return;
    wxlunasvg::Document* document = PaintDocumentOf(m_targets);
    if (!document)
        return;
    swsvg::ReplaceGradientDefinitions(document, m_gradientSnapshot);
    for (std::size_t i = 0; i < m_targets.size(); ++i) {
        if (!m_targets[i])
            continue;
        RestorePaintAttribute(m_targets[i], "style", m_beforeStates[i].style);
        RestorePaintAttribute(m_targets[i], "fill", m_beforeStates[i].fill);
        RestorePaintAttribute(m_targets[i], "stroke", m_beforeStates[i].stroke);
    }
    document->updateLayout();
}

void AutoGradientCommand::refresh()
{
    if (wxlunasvg::Document* document = PaintDocumentOf(m_targets))
        document->updateLayout();
    RefreshAfterPaintEdit();
    CurrentEditorHost().RefreshDocumentViews();
}

}  // namespace sw
