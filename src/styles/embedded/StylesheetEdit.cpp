/*
 * Turns one edit request on the icon's stylesheet into a single command or a diagnostic. The
 * edited styles are projected to XML and parsed into a second document, the oracle, whose elements
 * are paired by index with the live ones. Each class-capable live element is cloned, its
 * presentation attributes are rebuilt from its partner, and the difference between clone and
 * original decides whether the command must touch it. The pairing has no other link than the
 * index, so the element count and then each type are compared before values are carried over.
 */
#include "styles/embedded/StylesheetEdit.h"

#include <stdexcept>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include <wx/xml/xml.h>

#include "common/settings/Settings.h"
#include "styles/embedded/ClassStyles.h"
#include "styles/embedded/ComputedValues.h"
#include "styles/embedded/DocumentStyles.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/wxlunasvg.h"

namespace swsvgstyles {

namespace {

using wxlunasvg::PropertyID;
using wxlunasvg::SVGElement;

// Strips only the four characters that XML counts as white space. Text made of nothing else comes
// back empty.
std::string TrimXmlSpace(std::string_view text)
{
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && space(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

// Compares what was authored and ignores the binding's serial. Declarations are compared in
// formatted form, so a difference that formatting does not write is no difference here.
bool SameAuthoring(const StyleBinding& a, const StyleBinding& b)
{
    return a.classText == b.classText && a.preservedAttributes == b.preservedAttributes &&
           FormatDeclarations(a.declarations) == FormatDeclarations(b.declarations);
}

}  // namespace

bool PrepareStylesheetEdit(qvSvgDocument& document, EditRequest request, std::unique_ptr<sw::Command>& command,
                           std::size_t& count, Diagnostic& diagnostic, std::function<void()> refresh,
                           const std::function<bool(const wxlunasvg::Element&)>& isLocked)
{
    // Cleared first, so each refusal and the case without changes leave the caller with an empty
    // command.
    command.reset();
    std::shared_ptr<DocumentStyles> next;
    std::unordered_set<SVGElement*> affected;
    if (!ApplyEditRequest(document, request, next, affected, diagnostic))
        return false;
    const wxlunasvg::Document* model = document.GetElementModel();
    if (!model)
        return diagnostic.Fail("svg.styles.no_document", SW_TEXT("Open an icon first."));
    const std::vector<SVGElement*> elements = CollectElements(*model);

    // An early test of the elements the request names, made before the costly projection. The test
    // further down covers elements that change only as a consequence.
    if (isLocked)
        for (SVGElement* element : elements)
            if (affected.count(element) && isLocked(wxlunasvg::Element(element)))
                return diagnostic.Fail("svg.styles.locked",
                                       SW_TEXT("This operation affects locked artwork. Unlock all "
                                               "assigned objects before changing their shared style."));

    // The oracle: the edited icon written out and read again, so that the
    // element model applies the edited sheet's cascade.
    std::unique_ptr<wxlunasvg::Document> oracle;
    {
        // The block frees the XML tree as soon as its text has been parsed.
        wxXmlDocument xml;
        if (!ProjectStyledXml(document, *next, xml, diagnostic, nullptr, 9, false, false))
            return false;
        oracle = wxlunasvg::Document::loadFromData(WriteStyledXml(xml));
    }
    if (!oracle || !oracle->rootElement())
        return diagnostic.Fail("svg.styles.oracle", SW_TEXT("The edited stylesheet could not be rendered safely."));
    const std::vector<SVGElement*> partners = CollectElements(*oracle);
    // Equal sizes are what keep partners[i] in range in the loops below.
    if (partners.size() != elements.size())
        return diagnostic.Fail("svg.styles.mapping", SW_TEXT("The edited stylesheet changed the element topology."));
    // Entry 0 is treated as the root in both lists. Its color is the base for computed values of
    // the oracle, as rootColor is for the live model.
    const std::string oracleColor = partners[0]->getAttribute(PropertyID::Color);
    const std::string& rootColor = document.GetRootColorText();

    using Kind = EditRequest::Kind;
    // Detaching promises an unchanged look, so each presentation property of an affected element
    // must compute to the same value before and after. A fill that was red and becomes blue
    // refuses the whole request. A delete without detach may change the look and skips this.
    if (request.kind == Kind::Detach || (request.kind == Kind::Delete && request.detach)) {
        for (std::size_t i = 0; i < elements.size(); ++i) {
            if (!affected.count(elements[i]))
                continue;
            for (const std::string& name : PresentationProperties())
                if (ComputedPropertyValue(*oracle, oracleColor, *partners[i], name) !=
                    ComputedPropertyValue(*model, rootColor, *elements[i], name))
                    return diagnostic.Fail(
                        "svg.styles.detach_conflict",
                        SW_TEXT("The remaining stylesheet prevents keeping this appearance when detaching "
                                "the selected class. Review its cascade in SVG Source instead."));
        }
    }

    const auto current = std::dynamic_pointer_cast<DocumentStyles>(document.GetEmbeddedStyles());
    // The sheet is compared apart from the elements, so an edit to a rule that no element uses
    // still yields a command.
    bool changed = !current || FormatStyleSheet(next->rules) != FormatStyleSheet(current->rules) ||
                   next->automaticRuleIds != current->automaticRuleIds || next->boundRuleIds != current->boundRuleIds;
    const bool dark = sw::CurrentSettings().effectiveAppearance == 2;
    std::vector<ElementAttributes> changes;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        SVGElement* element = elements[i];
        const SVGElement* partner = partners[i];
        // Equal counts do not prove equal structure, so the type of each pair is compared as well.
        if (element->id() != partner->id())
            return diagnostic.Fail("svg.styles.mapping", SW_TEXT("The style oracle changed an element type."));
        if (!IsClassCapableElement(element->id()))
            continue;
        // Attributes are rebuilt on a clone, so the live element keeps its old values for the
        // comparison below.
        const std::unique_ptr<wxlunasvg::SVGNode> node = element->clone(false);
        auto* copy = static_cast<SVGElement*>(node.get());
        for (const std::string& name : PresentationProperties()) {
            const PropertyID id = wxlunasvg::propertyIdFromName(name);
            if (id == PropertyID::Unknown)
                continue;
            // A list can hold several entries for one property, so removal repeats until none is
            // left.
            while (copy->removeAttribute(id)) {
            }
            // A root whose partner has no color keeps its live entry when the document has no root
            // color text. Otherwise it gets white in the dark appearance and black in the others.
            if (i == 0 && name == "color" && !partner->hasAttribute(id)) {
                if (rootColor.empty() && element->hasAttribute(id))
                    copy->setAttribute(element->findAttribute(id)->specificity, id, element->getAttribute(id));
                else
                    copy->setAttribute(wxlunasvg::kSpecificityProgram, id, dark ? "#FFF" : "#000");
            } else if (const wxlunasvg::AttributeEntry* own = partner->findAttribute(id)) {
                // The partner's specificity is kept, so the value ranks as the parser ranked it.
                copy->setAttribute(own->specificity, id, TrimXmlSpace(own->value));
            } else if (IsPropertySetInScope(*partner, name) || (element->hasAttribute(id) && name != "color")) {
                // The partner has no entry of its own, but the value is set in its scope or the
                // live element had one. Writing the computed value keeps the clone explicit where,
                // for example, a deleted rule used to supply the fill. An empty result leaves the
                // property out.
                const std::string value = ComputedPropertyValue(*oracle, oracleColor, *partner, name);
                if (!value.empty())
                    copy->setAttribute(wxlunasvg::kSpecificityProgram, id, value);
            }
        }
        for (const PropertyID id : {PropertyID::Class, PropertyID::Style}) {
            while (copy->removeAttribute(id)) {
            }
            // A class or style that the partner lacks stays removed from the clone.
            if (const wxlunasvg::AttributeEntry* own = partner->findAttribute(id))
                copy->setAttribute(own->specificity, id, own->value);
        }

        bool elementChanges = copy->getAttribute(PropertyID::Class) != element->getAttribute(PropertyID::Class) ||
                              copy->getAttribute(PropertyID::Style) != element->getAttribute(PropertyID::Style);
        for (const std::string& name : PresentationProperties())
            elementChanges = elementChanges || ElementOwnValue(*copy, name) != ElementOwnValue(*element, name);
        // Catches locked elements outside the affected set whose own values would still change. A
        // locked element that comes out the same does not block the edit.
        if (elementChanges && isLocked && isLocked(wxlunasvg::Element(element)))
            return diagnostic.Fail("svg.styles.locked",
                                   SW_TEXT("This operation would change locked artwork. Unlock the "
                                           "affected objects before editing their shared style."));

        const auto bound = next->bindings.find(element);
        if (bound == next->bindings.end())
            throw std::logic_error("An element of the edited icon has no style binding.");
        if (current) {
            // Bindings are keyed by address, so the serial must match before the old binding is
            // taken to describe this element. Authoring can differ while all values stay equal,
            // and that counts as a change too.
            const auto was = current->bindings.find(element);
            if (was != current->bindings.end() &&
                was->second.serial == static_cast<std::uint32_t>(element->serial()) &&
                !SameAuthoring(RefreshBinding(was->second, *element, i == 0), bound->second))
                changed = true;
        }
        // The clone holds the state after the command, so the binding records that state and not
        // the live one. This runs for unchanged elements as well.
        CaptureProjectedValues(*copy, bound->second);
        bound->second.serial = static_cast<std::uint32_t>(element->serial());
        if (elementChanges) {
            changed = true;
            changes.emplace_back(element, copy->attributes());
        }
    }

    if (changed)
        command = MakeEditCommand(document, next, std::move(changes), oracleColor, std::move(refresh), true);
    // Set even when no command was made.
    count = affected.size();
    diagnostic.Clear();
    return true;
}

}  // namespace swsvgstyles
