/*
 * Ties an element tree to the styling declared in the SVG source it was read from, and keeps that
 * tie intact as the tree changes. On import the source XML is walked beside the tree, and each
 * class-capable element gets a binding with its authored class text, inline declarations and
 * presentation attributes. The bindings and the parsed rules form one DocumentStyles object, which
 * the document holds and the other functions look up again. Bindings are keyed by element pointer
 * and also carry a serial, which is how a restored copy finds its predecessor's binding.
 */
#include "styles/embedded/ImportMapping.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include <wx/xml/xml.h>

#include "common/text/TextConversion.h"
#include "styles/embedded/ClassStyles.h"
#include "styles/embedded/ComputedValues.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Property.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"

namespace swsvgstyles {

namespace {

using wxlunasvg::ElementID;
using wxlunasvg::PropertyID;
using wxlunasvg::SVGElement;

// The cast gives null both when the document has no embedded styles and when it holds another
// kind, so callers need only one test.
std::shared_ptr<DocumentStyles> ModelOf(const qvSvgDocument& document)
{
    return std::dynamic_pointer_cast<DocumentStyles>(document.GetEmbeddedStyles());
}

void RemoveStyleElements(SVGElement& root)
{
    std::vector<SVGElement*> pending = {&root};
    while (!pending.empty()) {
        SVGElement* parent = pending.back();
        pending.pop_back();
        for (wxlunasvg::SVGNode* child = parent->firstChild(); child;) {
            // The next sibling is read before a possible removal, because the child can no longer
            // be asked for it once it has left the list.
            wxlunasvg::SVGNode* next = child->nextSibling();
            if (child->isElement()) {
                auto* element = static_cast<SVGElement*>(child);
                if (element->id() == ElementID::Style)
                    parent->removeChild(child);
                else
                    pending.push_back(element);
            }
            child = next;
        }
    }
}

// Cuts blanks at both ends only: " #fff\n" becomes "#fff", and a text of nothing but blanks
// becomes empty.
std::string TrimmedColour(const std::string& text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && blank(text[begin]))
        ++begin;
    while (end > begin && blank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

}  // namespace

// Every failure returns before the exchange near the end, so the document's style model is
// replaced only by a fully built one. The steps depend on their order: pair the elements, write
// inherited values, take the bindings, and only then drop the style elements.
bool MapImportedStyles(qvSvgDocument& document, const ImportSource& source, Diagnostic& diagnostic)
{
    wxlunasvg::Document* model = document.GetElementModel();
    // A source without a sheet is a success: the document's styles are exchanged for a null
    // pointer and the registration is cleared, even when there is no element model to pair with.
    if (!source.hasStyleSheet) {
        std::shared_ptr<swsvg::EmbeddedStyles> none;
        document.ExchangeEmbeddedStyles(none);
        if (model)
            RegisterDocumentStyles(model, nullptr);
        diagnostic.Clear();
        return true;
    }
    if (!source.diagnostic.code.empty()) {
        diagnostic = source.diagnostic;
        return false;
    }
    if (!model || !model->rootElement())
        return diagnostic.Fail("svg.styles.no_document", "Open an icon first.");
    // The tree only serves to read the source's attributes.
    std::shared_ptr<const wxXmlDocument> xml = source.tree;
    if (!xml) {
        auto parsed = std::make_shared<wxXmlDocument>();
        if (!ParseStyledXml(source.source, *parsed, diagnostic))
            return false;
        xml = std::move(parsed);
    }
    auto styles = std::make_shared<DocumentStyles>();
    styles->sheetEnabled = true;
    std::vector<wxXmlNode*> partners;
    // The order of this walk matters, since partners are later matched to tree elements by index
    // alone. Names unknown to the model are skipped, and every style element parses into the same
    // rule list.
    for (wxXmlNode* node : CollectXmlElements(xml->GetRoot())) {
        const std::string name = sw::ToUtf8(node->GetName());
        if (name == "style") {
            if (!ParseStyleSheet(StyleElementText(*node), styles->rules, diagnostic))
                return false;
        } else if (wxlunasvg::elementIdFromName(name) != ElementID::Unknown) {
            partners.push_back(node);
        }
    }
    std::vector<SVGElement*> elements = CollectElements(*model);
    // Style elements were not added to partners either, so after this both lists count the same
    // things and index i means the same element in each.
    elements.erase(std::remove_if(elements.begin(), elements.end(),
                                  [](const SVGElement* element) { return element->id() == ElementID::Style; }),
                   elements.end());
    // A source with svg, g and path gives three partners; a tree with only two elements is refused
    // here. Equal counts do not prove equal order, so the types are compared next.
    if (elements.size() != partners.size())
        return diagnostic.Fail("svg.styles.mapping",
                               "Import changed the SVG structure and its style bindings cannot be mapped safely. Open "
                               "the original source or an explicit flattened copy.");
    for (std::size_t i = 0; i < elements.size(); ++i)
        if (elements[i]->id() != wxlunasvg::elementIdFromName(sw::ToUtf8(partners[i]->GetName())))
            return diagnostic.Fail("svg.styles.mapping", "Import changed the order or type of styled elements.");

    // What an element inherits is written onto it, so that the element keeps
    // its look when it is moved out of its group later.
    for (SVGElement* element : elements) {
        if (!IsClassCapableElement(element->id()))
            continue;
        for (const std::string& name : PresentationProperties()) {
            const PropertyID id = PropertyIdOf(name);
            // An attribute already on the element wins over the inherited value, and a property
            // set neither here nor further up is left unset, so that defaults are not turned into
            // attributes.
            if (id == PropertyID::Unknown || element->hasAttribute(id) || !IsPropertySetInScope(*element, name))
                continue;
            const std::string value = ComputedPropertyValue(*model, document.GetRootColorText(), *element, name);
            if (!value.empty())
                element->setAttribute(wxlunasvg::kSpecificityProgram, id, value);
        }
    }
    const std::unordered_set<std::string> presentation(PresentationProperties().begin(),
                                                       PresentationProperties().end());
    for (std::size_t i = 0; i < elements.size(); ++i) {
        SVGElement* element = elements[i];
        if (!IsClassCapableElement(element->id()))
            continue;
        // The binding is read from the XML partner and not from the tree element, because the loop
        // above may have added inherited attributes that the source never gave this element.
        const wxXmlNode& partner = *partners[i];
        StyleBinding binding;
        binding.classText = sw::ToUtf8(partner.GetAttribute(wxS("class")));
        if (!ParseDeclarations(sw::ToUtf8(partner.GetAttribute(wxS("style"))), binding.declarations, diagnostic))
            return false;
        for (const wxXmlAttribute* attribute = partner.GetAttributes(); attribute; attribute = attribute->GetNext()) {
            std::string name = sw::ToUtf8(attribute->GetName());
            if (presentation.count(name) != 0)
                binding.preservedAttributes.emplace(std::move(name), sw::ToUtf8(attribute->GetValue()));
        }
        // Trimming comes before the capture, so that the recorded values describe the attributes
        // the element really keeps. Later edits are found by comparing against that record.
        TrimPresentationAttributes(*element);
        CaptureProjectedValues(*element, binding);
        styles->bindings[element] = std::move(binding);
    }
    // From here on the rules live in the style model alone. The elements list holds no style
    // elements, so no pointer in it or in the bindings refers to what is removed.
    RemoveStyleElements(*model->rootElement());

    // The exchange takes a reference to a base-class pointer, to which styles itself cannot bind;
    // styles is also still needed for the registration below.
    std::shared_ptr<swsvg::EmbeddedStyles> installed = styles;
    document.ExchangeEmbeddedStyles(installed);
    std::string colour = TrimmedColour(document.GetRootColorText());
    document.ExchangeRootColorText(colour);
    RegisterDocumentStyles(model, styles);
    diagnostic.Clear();
    return true;
}

// Records the tree's present values in the bindings and forgets the elements that have left it.
// RebindRestoredElements keeps such bindings for an undo, so after this call it can no longer hand
// them on.
void SyncStyleBindings(qvSvgDocument& document)
{
    const auto styles = ModelOf(document);
    const wxlunasvg::Document* model = document.GetElementModel();
    if (!styles || !model)
        return;
    styles->canonical = {};
    const std::vector<SVGElement*> elements = CollectElements(*model);
    const std::unordered_set<const SVGElement*> present(elements.begin(), elements.end());
    for (SVGElement* element : elements) {
        const auto found = styles->bindings.find(element);
        if (found != styles->bindings.end())
            CaptureProjectedValues(*element, found->second);
    }
    // Keys are only compared as addresses and never followed, so an element that no longer exists
    // does no harm here. erase returns the following iterator, which keeps the loop valid.
    for (auto it = styles->bindings.begin(); it != styles->bindings.end();)
        it = present.count(it->first) == 0 ? styles->bindings.erase(it) : std::next(it);
}

// If the history swaps element A with serial 7 for a copy B with serial 7, B has no binding and A
// is out of the tree, so A's binding is moved to B.
void RebindRestoredElements(qvSvgDocument& document)
{
    const auto styles = ModelOf(document);
    const wxlunasvg::Document* model = document.GetElementModel();
    if (!styles || !model || styles->bindings.empty())
        return;
    const std::vector<SVGElement*> elements = CollectElements(*model);
    const auto serialOf = [](const SVGElement* element) { return static_cast<std::uint32_t>(element->serial()); };
    std::vector<SVGElement*> unbound;
    for (SVGElement* element : elements) {
        const auto found = styles->bindings.find(element);
        // The pointer alone is not enough: a new element can be allocated at the address of a
        // destroyed one, and only the serial then tells them apart.
        if (found == styles->bindings.end() || found->second.serial != serialOf(element))
            unbound.push_back(element);
    }
    if (unbound.empty())
        return;
    styles->canonical = {};
    const std::unordered_set<const SVGElement*> present(elements.begin(), elements.end());
    std::unordered_map<std::uint32_t, const SVGElement*> absentBySerial;
    for (const auto& [element, binding] : styles->bindings)
        if (present.count(element) == 0)
            absentBySerial.emplace(binding.serial, element);
    for (SVGElement* element : unbound) {
        const auto absent = absentBySerial.find(serialOf(element));
        if (absent == absentBySerial.end())
            continue;
        // Extracting the map node changes its key without copying the binding. The serial is
        // struck off so that no second element claims it, and an outdated entry under the new key
        // goes first, because insert would otherwise leave that entry in place.
        auto moved = styles->bindings.extract(absent->second);
        absentBySerial.erase(absent);
        styles->bindings.erase(element);
        moved.key() = element;
        styles->bindings.insert(std::move(moved));
    }
}

// Looks only at the root's direct children; text, comments and style elements do not count as
// content. Without a root the answer is false, so "blank" means an open but empty icon.
bool IsDocumentBlank(const qvSvgDocument& document)
{
    const wxlunasvg::Document* model = document.GetElementModel();
    if (!model || !model->rootElement())
        return false;
    for (const wxlunasvg::SVGNode* child : model->rootElement()->children())
        if (child->isElement() && static_cast<const SVGElement*>(child)->id() != ElementID::Style)
            return false;
    return true;
}

bool HasStyleRules(const qvSvgDocument& document)
{
    const auto styles = ModelOf(document);
    return styles && !styles->rules.empty();
}

// Unlike HasStyleRules, this is also true for an enabled sheet with no rules, as after importing
// an empty style element.
bool HasStyleSheet(const qvSvgDocument& document)
{
    const auto styles = ModelOf(document);
    return styles && (styles->sheetEnabled || !styles->rules.empty());
}

}  // namespace swsvgstyles
