// Text outlines carrying the drawing defaults.
#include "styles/library/TextDefaults.h"

#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include <map>
#include <stdexcept>

#include "styles/library/DefaultsStyling.h"
#include "svg/model/Property.h"
#include "svg/model/StructureElements.h"
#include "common/text/StringOutputStream.h"

namespace swstyles {
namespace {

using wxlunasvg::ElementID;
using wxlunasvg::PropertyID;
using wxlunasvg::SVGElement;

const char* const kTextCode = "styles.defaults_text";

// The length is passed along, so the conversion does not depend on a terminating null.
wxString FromUtf8(const std::string& text) { return wxString::FromUTF8(text.data(), text.size()); }

void AddXmlAttribute(wxXmlNode* node, const std::string& name, const std::string& value)
{
    node->AddAttribute(FromUtf8(name), FromUtf8(value));
}

// The element and its subtree made again in `document`: a node keeps the
// document it was made for, and a gradient moving into the target document
// must answer to that document.
std::unique_ptr<SVGElement> CopyIntoDocument(wxlunasvg::Document& document, const SVGElement& source)
{
    // The attributes are taken over whole, the id among them, so a caller that needs another id
    // must set it on the copy afterwards. If the top element cannot be created there is nothing to
    // return, and the function throws.
    std::unique_ptr<SVGElement> top = SVGElement::create(&document, source.id());
    if (!top)
        throw std::runtime_error("A text paint resource could not be copied.");
    top->setAttributes(source.attributes());
    struct Pending {
        const SVGElement* from;
        SVGElement* to;
    };
    // A stack of source and copy pairs takes the place of recursion. The order in which pairs come
    // off it does not matter: the children of one element are appended in a single pass of the
    // inner loop, so they keep their source order.
    std::vector<Pending> stack{{&source, top.get()}};
    while (!stack.empty()) {
        const Pending current = stack.back();
        stack.pop_back();
        for (const wxlunasvg::SVGNode* child : current.from->children()) {
            if (child->isTextNode()) {
                current.to->appendChild(std::make_unique<wxlunasvg::SVGTextNode>(
                    &document, static_cast<const wxlunasvg::SVGTextNode*>(child)->data()));
                continue;
            }
            const auto* element = static_cast<const SVGElement*>(child);
            std::unique_ptr<SVGElement> copy = SVGElement::create(&document, element->id());
            // A descendant that cannot be created is left out together with its own children; only
            // the top element is required.
            if (!copy)
                continue;
            copy->setAttributes(element->attributes());
            // The pointer comes from appendChild because `copy` is empty after the move.
            SVGElement* placed = static_cast<SVGElement*>(current.to->appendChild(std::move(copy)));
            stack.push_back({element, placed});
        }
    }
    return top;
}

// Rewrites the local references of a fill or stroke value through `renamed`.
std::string RenamePaintReferences(const std::string& value, const std::map<std::string, std::string>& renamed)
{
    // With a mapped to swtext-paint-1, "url(#a) red" gives pos 0, close 6 and hash 4. The one
    // character after the hash is replaced by fourteen, and the search goes on at 7 + 14 - 1 = 20,
    // just past the closing bracket of "url(#swtext-paint-1) red". A value with no closing bracket
    // is returned as far as it was rewritten.
    std::string out = value;
    std::size_t pos = 0;
    while ((pos = out.find("url(", pos)) != std::string::npos) {
        const std::size_t close = out.find(')', pos + 4);
        if (close == std::string::npos)
            break;
        // Spaces and a matching pair of quotes are taken off for the lookup only. The replacement
        // is made in `out` itself, so they stay in the result.
        std::string inner = TrimWhitespace(std::string_view(out).substr(pos + 4, close - pos - 4));
        if (inner.size() >= 2 && (inner.front() == '\'' || inner.front() == '"') && inner.back() == inner.front())
            inner = inner.substr(1, inner.size() - 2);
        std::size_t next = close + 1;
        if (inner.size() >= 2 && inner[0] == '#') {
            const auto found = renamed.find(inner.substr(1));
            const std::size_t hash = out.find('#', pos + 4);
            if (found != renamed.end() && hash != std::string::npos && hash < close) {
                out.replace(hash + 1, found->first.size(), found->second);
                // `close` was measured before the replacement, so it is shifted by the difference
                // in length. Going on behind the new name also keeps a name just written from
                // being looked up again.
                next = close + 1 + found->second.size() - found->first.size();
            }
        }
        pos = next;
    }
    return out;
}

}  // namespace

void ResolveInsertionColorContext(std::optional<std::string>& colorContext, const StyleSourceContext& context,
                                  const SVGElement* reference)
{
    // Cleared first, so that a walk which finds no colour of its own leaves the context unset.
    colorContext.reset();
    const SVGElement* root = context.document ? context.document->rootElement() : nullptr;
    const SVGElement* current = reference ? reference : root;
    // A group or svg element is a container and counts with its own colour. Any other reference is
    // passed over for its parent, since its colour does not apply to what is put beside it. The
    // root is kept, because stepping above it would end the walk at once.
    if (current && current->id() != ElementID::G && current->id() != ElementID::Svg && current != root)
        current = current->parentElement();
    for (; current; current = current->parentElement()) {
        // When the context supplies a colour for the root, it stands in for the attribute written
        // there, even if it is blank.
        const std::string text = current == root && context.sourceRootColor
                                     ? TrimWhitespace(*context.sourceRootColor)
                                     : TrimWhitespace(current->getAttribute(PropertyID::Color));
        // For the color property these words all mean the inherited value, so the answer lies
        // further up.
        if (text.empty() || text == "inherit" || text == "unset" || text == "currentColor")
            continue;
        // The initial value does not inherit, so it ends the walk as a definite black.
        colorContext = text == "initial" ? std::string("#000000") : text;
        return;
    }
}

std::string DefaultsPaintValue(const Paint& paint, const std::string& attribute, const ApplyStylePlan& plan)
{
    switch (paint.kind) {
    case PaintKind::None: return "none";
    case PaintKind::CurrentColor: return "currentColor";
    case PaintKind::Solid: return paint.color;
    case PaintKind::LinearGradient:
    case PaintKind::RadialGradient: break;
    }
    // A gradient has no value that can be written directly, so the first assignment in the plan
    // that sets this attribute supplies it. If none does, the paint becomes none.
    for (const StyleAssignment& assignment : plan.assignments) {
        const auto found = assignment.attributes.find(attribute);
        if (found != assignment.attributes.end())
            return found->second;
    }
    return "none";
}

void WriteGradientXml(wxXmlNode* parent, const PendingGradient& gradient)
{
    // Nodes are made with new and handed to their parent, which deletes them with itself; nothing
    // here frees them.
    auto* element = new wxXmlNode(wxXML_ELEMENT_NODE,
                                  gradient.paint.kind == PaintKind::LinearGradient ? "linearGradient" : "radialGradient");
    parent->AddChild(element);
    AddXmlAttribute(element, "id", gradient.id);
    AddXmlAttribute(element, "gradientUnits", gradient.paint.units);
    AddXmlAttribute(element, "spreadMethod", gradient.paint.spread);
    // Stops painted with currentColor take their colour from this attribute, not from the element
    // that uses the gradient.
    if (gradient.colorContext)
        AddXmlAttribute(element, "color", *gradient.colorContext);
    if (!gradient.paint.transform.empty())
        AddXmlAttribute(element, "gradientTransform", gradient.paint.transform);
    for (const auto& [name, text] : gradient.paint.coordinates)
        AddXmlAttribute(element, name, text);
    for (const PaintStop& stop : gradient.paint.stops) {
        auto* node = new wxXmlNode(wxXML_ELEMENT_NODE, "stop");
        AddXmlAttribute(node, "offset", stop.offset);
        AddXmlAttribute(node, "stop-color", stop.color);
        AddXmlAttribute(node, "stop-opacity", stop.opacity);
        element->AddChild(node);
    }
}

bool ApplyDefaultsToText(const ElementStyle& style, const std::vector<std::string>& glyphOutlines,
                         const std::string& width, const std::string& height, std::string& svg,
                         Diagnostic& diagnostic, const std::optional<std::string>& colorContext)
{
    if (glyphOutlines.empty())
        return FailWith(diagnostic, kTextCode, "There are no glyph paths to create.");
    ApplyStylePlan plan;
    // From here to the end `svg` is left alone; it is assigned only after the document has been
    // serialized, so a failure keeps the caller's text.
    if (!ProbeDrawingDefaults(style, plan, diagnostic, colorContext))
        return false;

    auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, "svg");
    wxXmlDocument document;
    // The document owns the root from here on, and through it every node added below, also on the
    // failing return.
    document.SetRoot(root);
    AddXmlAttribute(root, "xmlns", "http://www.w3.org/2000/svg");
    AddXmlAttribute(root, "width", width);
    AddXmlAttribute(root, "height", height);
    // A viewBox takes bare numbers, so width and height must come without units: "120" and "40"
    // give "0 0 120 40".
    AddXmlAttribute(root, "viewBox", "0 0 " + width + " " + height);
    if (!plan.gradients.empty()) {
        auto* defs = new wxXmlNode(wxXML_ELEMENT_NODE, "defs");
        root->AddChild(defs);
        for (const PendingGradient& gradient : plan.gradients)
            WriteGradientXml(defs, gradient);
    }
    auto* group = new wxXmlNode(wxXML_ELEMENT_NODE, "g");
    root->AddChild(group);
    AddXmlAttribute(group, "fill", DefaultsPaintValue(style.fill, "fill", plan));
    AddXmlAttribute(group, "stroke", DefaultsPaintValue(style.stroke, "stroke", plan));
    // Gives a fill or stroke of currentColor something to resolve against while the SVG stands on
    // its own.
    if (style.colorContext)
        AddXmlAttribute(group, "color", *style.colorContext);
    // AddAttribute appends without looking for an earlier attribute of the same name, so the
    // properties must not hold fill, stroke or, with a colour context, color.
    for (const auto& [name, text] : style.properties)
        AddXmlAttribute(group, name, text);
    // The paths carry only their outline and inherit the whole appearance from the group. Empty
    // outlines are skipped; if all are empty, the result is still a valid SVG with an empty group.
    for (const std::string& outline : glyphOutlines) {
        if (outline.empty())
            continue;
        auto* path = new wxXmlNode(wxXML_ELEMENT_NODE, "path");
        AddXmlAttribute(path, "d", outline);
        group->AddChild(path);
    }
    // Keeps wxWidgets from logging a failed save; the caller hears of it through the diagnostic.
    wxLogNull quiet;
    sw::StringOutputStream stream;
    if (!document.Save(stream, 0))
        return FailWith(diagnostic, kTextCode, "The text appearance could not be serialized.");
    svg = stream.TakeText();
    diagnostic = Diagnostic();
    return true;
}

std::vector<SVGElement*> ListDocumentElements(const wxlunasvg::Document& document)
{
    // The result is a list of plain pointers, so a caller can change attributes while going
    // through it. The pointers hold only as long as the elements do.
    std::vector<SVGElement*> out;
    if (!document.rootElement())
        return out;
    std::vector<SVGElement*> stack{document.rootElement()};
    while (!stack.empty()) {
        SVGElement* element = stack.back();
        stack.pop_back();
        out.push_back(element);
        for (wxlunasvg::SVGNode* child : element->children())
            if (child->isElement())
                stack.push_back(static_cast<SVGElement*>(child));
    }
    return out;
}

bool PrepareDrawingResources(wxlunasvg::Document& target, wxlunasvg::Document& content,
                             std::unique_ptr<sw::Command>& command, Diagnostic& diagnostic, const ReservedIds& reserved)
{
    command.reset();
    // New ids must avoid those of the target, those of the content and those the caller has
    // reserved, so all three go into one set.
    ReservedIds used = reserved;
    for (const wxlunasvg::Document* document : {&target, &content})
        for (const SVGElement* element : ListDocumentElements(*document)) {
            const std::string& id = element->getAttribute(PropertyID::Id);
            if (!id.empty())
                used.insert(id);
        }
    const std::vector<SVGElement*> elements = ListDocumentElements(content);
    std::map<std::string, std::string> renamed;
    std::vector<std::pair<SVGElement*, std::string>> gradients;
    std::uint64_t counter = 0;
    // This pass only checks and chooses names. It finishes before the content is first changed, so
    // a refusal here leaves the content as it was.
    for (SVGElement* element : elements) {
        if (element->id() == ElementID::Style || !element->getAttribute(PropertyID::Class).empty())
            return FailWith(diagnostic, kTextCode,
                            "Exact Text insertion accepts self-contained appearance, not embedded style bindings.");
        if (element->id() != ElementID::LinearGradient && element->id() != ElementID::RadialGradient)
            continue;
        // References are renamed by id, so a gradient without one could not be followed and two
        // with the same one could not be told apart.
        const std::string id = element->getAttribute(PropertyID::Id);
        if (id.empty() || renamed.count(id))
            return FailWith(diagnostic, kTextCode, "Text paint resources require unique local identifiers.");
        std::string fresh;
        // The counter runs on over taken names: with swtext-paint-1 in use, the first gradient
        // gets swtext-paint-2 and the next one tries 3.
        do
            fresh = "swtext-paint-" + std::to_string(++counter);
        while (used.count(fresh));
        used.insert(fresh);
        renamed.emplace(id, fresh);
        gradients.emplace_back(element, fresh);
    }
    // References must be renamed before the gradients are copied below, so that a gradient whose
    // href points to another one carries the new id into the target.
    for (SVGElement* element : elements) {
        for (PropertyID id : {PropertyID::Fill, PropertyID::Stroke, PropertyID::Href}) {
            const std::string value = element->getAttribute(id);
            std::string changed = value;
            if (id == PropertyID::Href) {
                // Only an href that is a local reference as a whole is looked up; a lone "#" or
                // any other address stays as it is.
                if (value.size() > 1 && value[0] == '#') {
                    const auto found = renamed.find(value.substr(1));
                    if (found != renamed.end())
                        changed = "#" + found->second;
                }
            } else {
                changed = RenamePaintReferences(value, renamed);
            }
            // Writing only real changes avoids adding empty fill, stroke or href attributes to
            // elements that have none.
            if (changed != value)
                element->setAttribute(wxlunasvg::kSpecificityProgram, id, changed);
        }
    }
    std::vector<ResourceInsertion> resources;
    wxlunasvg::SVGRootElement* contentRoot = content.rootElement();
    for (auto& [element, fresh] : gradients) {
        const std::string old = element->getAttribute(PropertyID::Id);
        // The id is unregistered only if the lookup yields this very element. This must happen
        // while the element still exists.
        if (contentRoot && contentRoot->findElementById(old) == element)
            contentRoot->removeElementById(old, element);
        std::unique_ptr<SVGElement> copy = CopyIntoDocument(target, *element);
        // Replaces the old id that came along with the copied attributes.
        copy->setAttribute(wxlunasvg::kSpecificityProgram, PropertyID::Id, fresh);
        // removeChild returns the owning pointer, which is dropped here, so the element is
        // destroyed. Everything needed from it has been read above, and its entry in `elements`
        // must not be used again.
        if (SVGElement* parent = element->parentElement())
            parent->removeChild(element);  // the content's own copy is dropped
        ResourceInsertion insertion;
        // The plain pointer is taken before the move. It stays valid whichever side owns the
        // element and is how undo finds it later.
        insertion.element = copy.get();
        insertion.detached = std::move(copy);
        insertion.id = fresh;
        resources.push_back(std::move(insertion));
    }
    // Without gradients the function succeeds with a null command, which the caller must expect.
    if (!resources.empty())
        command = std::make_unique<DrawingResourcesCommand>(&target, std::move(resources));
    diagnostic = Diagnostic();
    return true;
}

// The document is borrowed and must outlive the command.
DrawingResourcesCommand::DrawingResourcesCommand(wxlunasvg::Document* document,
                                                 std::vector<ResourceInsertion> resources)
    : m_document(document), m_resources(std::move(resources))
{
}

void DrawingResourcesCommand::execute()
{
    // For each resource, a filled `detached` means that the command owns the element, an empty one
    // that the element is in the tree. Both directions skip what is already where it should be, so
    // execute can follow undo any number of times.
    try {
        wxlunasvg::SVGRootElement* root = m_document->rootElement();
        if (!root)
            throw std::runtime_error("The document has no root element.");
        for (ResourceInsertion& resource : m_resources) {
            if (!resource.detached)
                continue;
            root->appendChild(std::move(resource.detached));
            root->addElementById(resource.id, resource.element);
        }
    } catch (...) {
        // Takes back the elements already placed, so a failed execute does not leave part of them
        // in the document.
        undo();
        throw;
    }
}

void DrawingResourcesCommand::undo()
{
    wxlunasvg::SVGRootElement* root = m_document->rootElement();
    if (!root)
        return;
    for (ResourceInsertion& resource : m_resources) {
        if (resource.detached)
            continue;
        // The id may by now be registered to another element, whose entry must stay.
        if (root->findElementById(resource.id) == resource.element)
            root->removeElementById(resource.id, resource.element);
        // The node went in as an SVGElement, so the cast back is sound. Holding the same object
        // again keeps `element` valid for the next execute.
        std::unique_ptr<wxlunasvg::SVGNode> node = root->removeChild(resource.element);
        resource.detached.reset(static_cast<SVGElement*>(node.release()));
    }
}

}  // namespace swstyles
