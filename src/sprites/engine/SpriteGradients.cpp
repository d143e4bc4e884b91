/*
 * Turns the percentage coordinates of copied gradients into plain numbers, measured in the
 * viewport where the source gradient was declared. FreezeGradientCopies walks a subtree and pairs
 * its gradients with sources by id; FreezeGradientHead follows the source's links, settles the
 * coordinates and writes them to the copy. Sources must still hang in their own tree, because the
 * viewport is found by climbing from the source's parent.
 */
#include "sprites/engine/SpriteGradients.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <wx/translation.h>
#include <wx/xml/xml.h>

#include "common/text/TextConversion.h"
#include "sprites/engine/SpriteReferences.h"
#include "sprites/engine/SpriteXml.h"

namespace swsprite {

namespace {

// Bounds the walk and the linear search for repeats in it: a chain that reaches a 257th gradient
// is refused just like a cycle.
constexpr std::size_t kMaxChain = 256;

// Names made once: a literal compared with toolkit text is converted through
// the locale each time, and every element of every expanded copy is asked.
bool IsGradientName(const wxString& name)
{
    static const wxString linear = "linearGradient", radial = "radialGradient";
    return name == linear || name == radial;
}

enum class Reference { Width, Height, Diagonal };

// One coordinate with its default; each table row sets either `fallback` or `inherit`, never both.
struct Coordinate {
    const char* name;
    const char* fallback;  // nullptr: the effective text of `inherit`
    const char* inherit;
    Reference reference;
};

const Coordinate kLinear[] = {{"x1", "0%", nullptr, Reference::Width},
                              {"y1", "0%", nullptr, Reference::Height},
                              {"x2", "100%", nullptr, Reference::Width},
                              {"y2", "0%", nullptr, Reference::Height}};
// cx and cy must keep the first two places: a missing fx or fy takes texts[0] or texts[1], which
// have to be filled by then.
const Coordinate kRadial[] = {{"cx", "50%", nullptr, Reference::Width},
                              {"cy", "50%", nullptr, Reference::Height},
                              {"r", "50%", nullptr, Reference::Diagonal},
                              {"fx", nullptr, "cx", Reference::Width},
                              {"fy", nullptr, "cy", Reference::Height}};

}  // namespace

// Returns true with `head` untouched if there is nothing to freeze: no gradient, units other than
// userSpaceOnUse, or no percentage. The chain is resolved before the units are read, so a broken
// link fails even where no freezing is needed. A failure in the last loop leaves the coordinates
// before it already written.
bool FreezeGradientHead(const wxXmlNode* source, wxXmlNode* head, const ElementsById& sources, wxString* error,
                        bool* changed)
{
    if (!IsGradientName(source->GetName()))
        return true;
    std::vector<const wxXmlNode*> chain;
    for (const wxXmlNode* element = source; element;) {
        if (chain.size() >= kMaxChain || !IsGradientName(element->GetName()) ||
            std::find(chain.begin(), chain.end(), element) != chain.end()) {
            SetError(error, wxTRANSLATE("The private gradient head has an unresolved or cyclic inheritance chain."));
            return false;
        }
        chain.push_back(element);
        wxString link;
        if (!element->GetAttribute("href", &link))
            element->GetAttribute("xlink:href", &link);
        if (link.empty())
            break;
        const std::string text = sw::ToUtf8(link);
        const auto it = text.size() >= 2 && text[0] == '#' ? sources.find(text.substr(1)) : sources.end();
        if (it == sources.end()) {
            SetError(error, wxTRANSLATE("The private gradient head has an unresolved inheritance target."));
            return false;
        }
        element = it->second;
    }
    // The chain starts at the source, so its own attribute hides an inherited one.
    const auto effective = [&chain](const char* name, std::string& text) {
        for (const wxXmlNode* element : chain) {
            wxString value;
            if (element->GetAttribute(name, &value)) {
                text = sw::ToUtf8(value);
                return true;
            }
        }
        return false;
    };
    std::string units;
    if (!effective("gradientUnits", units) || units != "userSpaceOnUse")
        return true;
    const bool linear = source->GetName() == "linearGradient";
    const Coordinate* begin = linear ? std::begin(kLinear) : std::begin(kRadial);
    const Coordinate* end = linear ? std::end(kLinear) : std::end(kRadial);
    std::vector<std::string> texts;
    bool percent = false;
    for (const Coordinate* c = begin; c != end; ++c) {
        std::string text;
        if (!effective(c->name, text)) {
            if (c->fallback)
                text = c->fallback;
            else
                text = texts[c->inherit == std::string("cx") ? 0 : 1];
        }
        // Defaults count too: a linear gradient with numbers for x1, y1 and y2 but no x2 gets 100%
        // there and has to be frozen.
        percent = percent || text.find('%') != std::string::npos;
        texts.push_back(text);
    }
    if (!percent)
        return true;
    const wxXmlNode* viewport = source->GetParent();
    while (viewport && !(viewport->GetType() == wxXML_ELEMENT_NODE && viewport->GetName() == "svg"))
        viewport = viewport->GetParent();
    double width = 0;
    double height = 0;
    std::string box;
    std::vector<double> numbers;
    // A viewBox outranks width and height, since it sets the size of the user space the
    // percentages refer to.
    if (viewport && ReadViewBox(viewport, box) && ParseNumberList(box, numbers)) {
        width = numbers[2];
        height = numbers[3];
    } else if (viewport && !(HasAttribute(viewport, "width") && HasAttribute(viewport, "height") &&
                             ReadLengthAttribute(viewport, "width", width, 0, 0) &&
                             ReadLengthAttribute(viewport, "height", height, 0, 0))) {
        width = height = 0;
    }
    // The negated comparisons refuse NaN as well as zero and negative sizes.
    if (!(width > 0) || !(height > 0)) {
        SetError(error, wxTRANSLATE(
                            "Percentage user-space gradient coordinates need a finite original declaration viewport."));
        return false;
    }
    // SVG measures lengths that are neither horizontal nor vertical against this value. For 300 by
    // 400 it is 500 / 1.414, about 353.6, so an r of 50% becomes about 176.8.
    const double diagonal = std::hypot(width, height) / std::sqrt(2.0);
    std::size_t k = 0;
    for (const Coordinate* c = begin; c != end; ++c, ++k) {
        const double reference = c->reference == Reference::Width ? width : c->reference == Reference::Height ? height : diagonal;
        double value = 0;
        if (!ReadLengthText(texts[k], value, reference)) {
            SetError(error, wxTRANSLATE("The private gradient head contains an unresolved contextual coordinate."));
            return false;
        }
        const wxString formatted = sw::FromUtf8(FormatRoundTripNumber(value));
        wxString old;
        if (changed && (!head->GetAttribute(c->name, &old) || old != formatted))
            *changed = true;
        // AddAttribute appends without looking for the same name, so the old value has to go
        // first.
        head->DeleteAttribute(c->name);
        head->AddAttribute(c->name, formatted);
    }
    return true;
}

// Copies are looked up by their own id, so this must run while they still carry the id of their
// source. After a failure the remaining elements are skipped, but copies frozen earlier stay
// frozen.
bool FreezeGradientCopies(wxXmlNode* root, const ElementsById& sources, wxString* error, bool* changed)
{
    bool ok = true;
    ForEachElement(root, [&](wxXmlNode* element) {
        if (!ok || !IsGradientName(element->GetName()))
            return;
        const auto it = sources.find(sw::ToUtf8(element->GetAttribute("id")));
        if (it != sources.end())
            ok = FreezeGradientHead(it->second, element, sources, error, changed);
    });
    return ok;
}

}  // namespace swsprite
