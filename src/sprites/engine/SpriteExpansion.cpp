#include "sprites/engine/SpriteExpansion.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include <wx/translation.h>
#include <wx/xml/xml.h>

#include "common/text/TextConversion.h"
#include "sprites/engine/SpriteReferences.h"
#include "sprites/engine/SpriteStyles.h"
#include "sprites/engine/SpriteViewport.h"
#include "sprites/engine/SpriteXml.h"
#include "svg/model/Element.h"

namespace swsprite {

namespace {

constexpr std::size_t kMaxElements = 100000;

std::size_t Utf8Size(const wxString& text) { return text.utf8_str().length(); }

// Names compared on every element of every copy, made once: a literal
// compared with toolkit text is converted through the locale each time.
struct ElementNames {
    const wxString use = "use", svg = "svg", symbol = "symbol", href = "href", xlinkHref = "xlink:href", x = "x",
                   y = "y", width = "width", height = "height", title = "title", desc = "desc";
};
const ElementNames& Names()
{
    static const ElementNames names;
    return names;
}

wxString FirstTextContent(const wxXmlNode* element)
{
    for (const wxXmlNode* child = element->GetChildren(); child; child = child->GetNext())
        if (child->GetType() == wxXML_TEXT_NODE || child->GetType() == wxXML_CDATA_SECTION_NODE)
            return child->GetContent();
    return {};
}

// A use's x or y, 0 when it has none (ReadLengthAttribute with the name
// made once).
bool ReadUseLength(const wxXmlNode* use, const wxString& name, double& value, double reference)
{
    wxString text;
    if (!use->GetAttribute(name, &text)) {
        value = 0;
        return true;
    }
    return ReadLengthText(sw::ToUtf8(text), value, reference);
}

// Inserts `node` right after `anchor` under the same parent.
void InsertAfter(wxXmlNode* anchor, wxXmlNode* node)
{
    wxXmlNode* parent = anchor->GetParent();
    wxXmlNode* next = anchor->GetNext();
    if (next)
        parent->InsertChild(node, next);
    else
        parent->AddChild(node);
}

void RemoveAndDestroy(wxXmlNode* node)
{
    node->GetParent()->RemoveChild(node);
    delete node;
}

struct Expansion {
    const ElementsById& ids;
    const std::set<std::string>* taken;  // ids in use besides `reserved`, or none
    std::set<std::string>& reserved;
    const std::string& scope;
    wxString* error;
    ProjectionStyles* styles;
    std::set<std::string> stack;
    std::size_t elements = 0;
    std::size_t bytes = 0;
    // Off for a check whose copy is thrown away and whose styles have no
    // rules: then nothing it reports depends on the new ids, and renaming
    // every id of every nested copy at each level is most of its work.
    bool renameIds = true;

    bool Fail(const char* message)
    {
        SetError(error, message);
        return false;
    }

    // For each base found taken, the first number not yet found taken.
    // Ids are only ever added while one expansion runs, so every number
    // below it is still taken: the search resumes there and gives the id
    // that counting from 2 gives, without counting again (ten thousand
    // copies of one shape would otherwise count fifty million times).
    std::map<std::string, int> nextNumber;

    // The viewBox numbers of each viewport element met, empty when they do
    // not read: a viewport holds many uses. Viewport elements stay in the
    // tree, unchanged, while the expansion runs.
    std::map<const wxXmlNode*, std::vector<double>> viewBoxes;

    const std::vector<double>& ViewBoxOf(const wxXmlNode* viewport)
    {
        auto [at, fresh] = viewBoxes.try_emplace(viewport);
        if (fresh && !ParseNumberList(AttributeUtf8(viewport, "viewBox"), at->second))
            at->second.clear();
        return at->second;
    }

    bool IsTaken(const std::string& id) const { return reserved.count(id) || (taken && taken->count(id)); }

    std::string Reserve(const std::string& base)
    {
        if (!IsTaken(base)) {
            reserved.insert(base);
            return base;
        }
        int& next = nextNumber.try_emplace(base, 2).first->second;
        std::string id = base + "-" + std::to_string(next);
        while (IsTaken(id))
            id = base + "-" + std::to_string(++next);
        ++next;
        reserved.insert(id);
        return id;
    }

    bool FinishCopy(wxXmlNode* copy)
    {
        if (!renameIds)
            return true;
        static const wxString kId = "id";
        std::map<std::string, std::string> map;
        ForEachElement(copy, [&](wxXmlNode* element) {
            wxString id;
            if (!element->GetAttribute(kId, &id))
                return;
            const std::string old = sw::ToUtf8(id);
            const std::string fresh = Reserve(old + "-instance-" + scope);
            map.emplace(old, fresh);
        });
        RewriteIdReferences(copy, map);
        if (styles)
            RewriteLocalRuleReferences(*styles, copy, map);
        return true;
    }

    bool Walk(wxXmlNode* parent, const wxXmlNode* viewport, int depth)
    {
        if (depth > kMaxUseDepth)
            return Fail(wxTRANSLATE("The reusable shape dependency exceeds the safe nesting limit."));
        for (wxXmlNode* child = parent->GetChildren(); child;) {
            wxXmlNode* next = child->GetNext();
            if (child->GetType() != wxXML_ELEMENT_NODE) {
                child = next;
                continue;
            }
            if (child->GetName() != Names().use) {
                const wxString& name = child->GetName();
                if (!Walk(child, name == Names().svg || name == Names().symbol ? child : viewport, depth))
                    return false;
                child = next;
                continue;
            }
            if (!ExpandOne(child, viewport, depth))
                return false;
            child = next;
        }
        return true;
    }

    // What expanding `target` for one use adds, by the measure of the walk
    // (its subtree, two elements and 128 bytes more).
    static void Measure(const wxXmlNode* target, std::size_t& addElements, std::size_t& addBytes)
    {
        addElements = 0;
        addBytes = 0;
        std::vector<const wxXmlNode*> pending{target};
        while (!pending.empty()) {
            const wxXmlNode* element = pending.back();
            pending.pop_back();
            ++addElements;
            addBytes += Utf8Size(element->GetName());
            for (const wxXmlAttribute* a = element->GetAttributes(); a; a = a->GetNext())
                addBytes += Utf8Size(a->GetName()) + Utf8Size(a->GetValue()) + 4;
            for (const wxXmlNode* child = element->GetChildren(); child; child = child->GetNext()) {
                if (child->GetType() == wxXML_ELEMENT_NODE)
                    pending.push_back(child);
                else
                    addBytes += Utf8Size(child->GetContent());
            }
        }
        addElements += 2;
        addBytes += 128;
    }

    bool ExpandOne(wxXmlNode* use, const wxXmlNode* viewport, int depth)
    {
        wxString reference;
        if (!use->GetAttribute(Names().href, &reference))
            use->GetAttribute(Names().xlinkHref, &reference);
        const std::string text = sw::ToUtf8(reference);
        if (text.size() < 2 || text[0] != '#')
            return Fail(wxTRANSLATE("Only literal local reusable shape references are editable."));
        const std::string id = text.substr(1);
        const auto found = ids.find(id);
        if (found == ids.end() || stack.count(id))
            return Fail(wxTRANSLATE("A reusable shape is missing or has a cyclic dependency."));
        stack.insert(id);
        const wxXmlNode* target = found->second;
        std::size_t addElements = 0;
        std::size_t addBytes = 0;
        Measure(target, addElements, addBytes);
        if (elements + addElements > kMaxElements || bytes + addBytes > kMaxSpriteBytes)
            return Fail(wxTRANSLATE("Reusable shape expansion exceeds the safe element or source limit."));
        elements += addElements;
        bytes += addBytes;
        const bool ok = target->GetName() == Names().symbol ? ExpandSymbol(use, target, viewport, depth)
                                                      : ExpandShape(use, target, viewport, depth);
        if (ok)
            stack.erase(id);
        return ok;
    }

    bool ExpandShape(wxXmlNode* use, const wxXmlNode* target, const wxXmlNode* viewport, int depth)
    {
        auto outer = std::make_unique<wxXmlNode>(wxXML_ELEMENT_NODE, "g");
        for (const wxXmlAttribute* a = use->GetAttributes(); a; a = a->GetNext()) {
            const wxString& name = a->GetName();
            if (name != Names().href && name != Names().xlinkHref && name != Names().x && name != Names().y && name != Names().width &&
                name != Names().height)
                outer->AddAttribute(name, a->GetValue());
        }
        const std::vector<double>& box = ViewBoxOf(viewport);
        double x = 0;
        double y = 0;
        if (box.size() != 4 || !ReadUseLength(use, Names().x, x, box[2]) || !ReadUseLength(use, Names().y, y, box[3]))
            return Fail(wxTRANSLATE("Reusable shape positions must use finite coordinates in a known viewport."));
        wxXmlNode* holder = outer.get();
        if (x != 0 || y != 0) {
            holder = new wxXmlNode(wxXML_ELEMENT_NODE, "g");
            holder->AddAttribute("transform", sw::FromUtf8("translate(" + FormatRoundTripNumber(x) + " " +
                                                           FormatRoundTripNumber(y) + ")"));
            outer->AddChild(holder);
        }
        auto* copy = new wxXmlNode(*target);
        holder->AddChild(copy);
        if (!FreezeGradientCopies(copy, ids, error))
            return false;
        if (styles && !BindInstanceLocalClasses(*styles, copy, error))
            return false;
        if (!Walk(holder, viewport, depth + 1))
            return false;
        FinishCopy(copy);
        InsertAfter(use, outer.release());
        RemoveAndDestroy(use);
        return true;
    }

    bool ExpandSymbol(wxXmlNode* use, const wxXmlNode* symbol, const wxXmlNode* viewport, int depth)
    {
        auto svg = std::make_unique<wxXmlNode>(wxXML_ELEMENT_NODE, "svg");
        if (!ProbeSymbolInstanceViewport(use, symbol, viewport, svg.get()))
            return Fail(wxTRANSLATE("Symbol instances require a direct, finite numeric viewport without a transform."));
        svg->DeleteAttribute("id");
        wxString useId;
        if (use->GetAttribute("id", &useId) && !useId.empty())
            svg->AddAttribute("id", useId);
        else
            svg->AddAttribute("id", sw::FromUtf8(Reserve(sw::ToUtf8(symbol->GetAttribute("id")) + "-viewport-" + scope)));
        static const std::set<wxString> skipped = {"id",      "href",     "xlink:href",          "x",        "y",
                                                   "width",   "height",   "viewBox", "preserveAspectRatio", "overflow",
                                                   "transform"};
        for (const wxXmlAttribute* a = use->GetAttributes(); a; a = a->GetNext())
            if (!skipped.count(a->GetName()))
                svg->AddAttribute(a->GetName(), a->GetValue());
        auto* copy = new wxXmlNode(*symbol);
        svg->AddChild(copy);
        if (!FreezeGradientCopies(copy, ids, error))
            return false;
        copy->SetName("g");
        if (styles && !BindInstanceLocalClasses(*styles, copy, error))
            return false;
        for (const char* name : {"x", "y", "width", "height", "viewBox", "preserveAspectRatio", "overflow"})
            copy->DeleteAttribute(name);
        for (wxXmlNode* child = copy->GetChildren(); child;) {
            wxXmlNode* next = child->GetNext();
            if (child->GetType() == wxXML_ELEMENT_NODE && (child->GetName() == Names().title || child->GetName() == Names().desc))
                RemoveAndDestroy(child);
            child = next;
        }
        if (!Walk(copy, svg.get(), depth + 1))
            return false;
        FinishCopy(copy);
        wxString transform;
        if (use->GetAttribute("transform", &transform)) {
            auto* group = new wxXmlNode(wxXML_ELEMENT_NODE, "g");
            group->AddAttribute("transform", transform);
            group->AddChild(svg.release());
            InsertAfter(use, group);
        } else {
            InsertAfter(use, svg.release());
        }
        RemoveAndDestroy(use);
        return true;
    }
};

}  // namespace

namespace {

// The whole expansion's size, added up before any copy is made: uses of
// uses multiply (four levels of ten uses each make ten thousand copies), and
// the walk's own check would only find out once it had built them. A use
// adds what the walk adds for it and, in turn, what the uses inside its copy
// add; that is the same for every use of one id, so each id is measured
// once. Ids that are missing, cyclic or nested too deep add nothing here:
// the walk refuses them with its own message.
class ExpansionForecast {
public:
    ExpansionForecast(const ElementsById& ids, std::size_t elementLimit, std::size_t byteLimit)
        : m_ids(ids), m_elementLimit(elementLimit), m_byteLimit(byteLimit)
    {
    }

    // Adds what expanding every use below `root` adds; false as soon as a
    // total passes its limit.
    bool Add(const wxXmlNode* root, std::size_t& elements, std::size_t& bytes)
    {
        Cost cost = UsesBelow(root, false, 0);
        elements = Sum(elements, cost.elements);
        bytes = Sum(bytes, cost.bytes);
        return elements <= m_elementLimit && bytes <= m_byteLimit;
    }

private:
    struct Cost {
        std::size_t elements = 0;
        std::size_t bytes = 0;
    };

    // Saturating: past the limits the exact size no longer matters.
    std::size_t Sum(std::size_t a, std::size_t b) const
    {
        const std::size_t cap = std::max(m_elementLimit, m_byteLimit) + 1;
        return std::min(cap, std::min(cap, a) + std::min(cap, b));
    }

    // The uses of the subtree below `top` (not `top` itself); a symbol's
    // copy loses its own title and desc children before it is walked.
    Cost UsesBelow(const wxXmlNode* top, bool symbolCopy, int depth)
    {
        Cost total;
        std::vector<const wxXmlNode*> pending;
        for (const wxXmlNode* child = top->GetChildren(); child; child = child->GetNext())
            if (child->GetType() == wxXML_ELEMENT_NODE &&
                !(symbolCopy && (child->GetName() == Names().title || child->GetName() == Names().desc)))
                pending.push_back(child);
        while (!pending.empty()) {
            const wxXmlNode* element = pending.back();
            pending.pop_back();
            if (element->GetName() == Names().use) {
                const Cost use = OfUse(element, depth);
                total.elements = Sum(total.elements, use.elements);
                total.bytes = Sum(total.bytes, use.bytes);
                continue;
            }
            for (const wxXmlNode* child = element->GetChildren(); child; child = child->GetNext())
                if (child->GetType() == wxXML_ELEMENT_NODE)
                    pending.push_back(child);
        }
        return total;
    }

    Cost OfUse(const wxXmlNode* use, int depth)
    {
        wxString reference;
        if (!use->GetAttribute(Names().href, &reference))
            use->GetAttribute(Names().xlinkHref, &reference);
        const std::string text = sw::ToUtf8(reference);
        if (text.size() < 2 || text[0] != '#' || depth >= kMaxUseDepth)
            return {};
        const std::string id = text.substr(1);
        const auto found = m_ids.find(id);
        if (found == m_ids.end())
            return {};
        if (const auto known = m_costs.find(id); known != m_costs.end())
            return known->second;
        if (!m_measuring.insert(id).second)
            return {};
        Cost cost;
        Expansion::Measure(found->second, cost.elements, cost.bytes);
        const Cost inner = UsesBelow(found->second, found->second->GetName() == Names().symbol, depth + 1);
        cost.elements = Sum(cost.elements, inner.elements);
        cost.bytes = Sum(cost.bytes, inner.bytes);
        m_measuring.erase(id);
        m_costs.emplace(id, cost);
        return cost;
    }

    const ElementsById& m_ids;
    const std::size_t m_elementLimit;
    const std::size_t m_byteLimit;
    std::map<std::string, Cost> m_costs;
    std::set<std::string> m_measuring;
};

bool RunExpansion(Expansion& expansion, wxXmlNode* root)
{
    ForEachElement(root, [&expansion](wxXmlNode* element) {
        ++expansion.elements;
        expansion.bytes += Utf8Size(element->GetName()) + Utf8Size(FirstTextContent(element));
    });
    std::size_t elements = expansion.elements;
    std::size_t bytes = expansion.bytes;
    if (!ExpansionForecast(expansion.ids, kMaxElements, kMaxSpriteBytes).Add(root, elements, bytes))
        return expansion.Fail(wxTRANSLATE("Reusable shape expansion exceeds the safe element or source limit."));
    return expansion.Walk(root, root, 0);
}

}  // namespace

bool ExpandUses(wxXmlNode* root, const ElementsById& ids, std::set<std::string>& reserved, const std::string& scope,
                wxString* error, ProjectionStyles* styles)
{
    Expansion expansion{ids, nullptr, reserved, scope, error, styles, {}, 0, 0, true, {}, {}};
    return RunExpansion(expansion, root);
}

bool ExpandUses(wxXmlNode* root, const ElementsById& ids, const std::set<std::string>& taken,
                std::set<std::string>& generated, const std::string& scope, wxString* error,
                ProjectionStyles* styles)
{
    Expansion expansion{ids, &taken, generated, scope, error, styles, {}, 0, 0, true, {}, {}};
    return RunExpansion(expansion, root);
}

}  // namespace swsprite

namespace swsprite {

namespace {

class ModelElementFloor {
public:
    ModelElementFloor(const ElementsById& ids, std::size_t cap) : m_ids(ids), m_cap(cap) {}

    std::size_t Of(const wxXmlNode* root) { return Subtree(root, 0); }

private:
    std::size_t Sum(std::size_t a, std::size_t b) const { return std::min(m_cap + 1, std::min(m_cap + 1, a) + b); }

    // The model skips an element it does not know with everything inside
    // it; a style element is dropped from a projection (its rules move to
    // one sheet at the root).
    static bool Counted(const wxXmlNode* element)
    {
        const wxlunasvg::ElementID kind = wxlunasvg::elementIdFromName(sw::ToUtf8(element->GetName()));
        return kind != wxlunasvg::ElementID::Unknown && kind != wxlunasvg::ElementID::Style;
    }

    // `top` and what it holds, every use in it expanded.
    std::size_t Subtree(const wxXmlNode* top, int depth)
    {
        std::size_t total = 0;
        std::vector<const wxXmlNode*> pending{top};
        while (!pending.empty() && total <= m_cap) {
            const wxXmlNode* element = pending.back();
            pending.pop_back();
            if (element->GetName() == Names().use) {
                total = Sum(total, OfUse(element, depth));
                continue;
            }
            if (!Counted(element))
                continue;
            total = Sum(total, 1);
            for (const wxXmlNode* child = element->GetChildren(); child; child = child->GetNext())
                if (child->GetType() == wxXML_ELEMENT_NODE)
                    pending.push_back(child);
        }
        return total;
    }

    // A shape's use becomes a group holding a copy of the shape (and, at
    // a position other than 0 0, a group more); a symbol's becomes a
    // viewport holding a group of the symbol's children but its title and
    // description (and, with a transform, a group around it).
    std::size_t OfUse(const wxXmlNode* use, int depth)
    {
        wxString reference;
        if (!use->GetAttribute(Names().href, &reference))
            use->GetAttribute(Names().xlinkHref, &reference);
        const std::string text = sw::ToUtf8(reference);
        if (text.size() < 2 || text[0] != '#' || depth >= kMaxUseDepth)
            return 0;
        const std::string id = text.substr(1);
        const auto found = m_ids.find(id);
        if (found == m_ids.end())
            return 0;
        const bool symbol = found->second->GetName() == Names().symbol;
        const std::size_t own = symbol && use->HasAttribute("transform") ? 1 : 0;
        if (const auto known = m_costs.find(id); known != m_costs.end())
            return Sum(known->second, own);
        if (!m_measuring.insert(id).second)
            return 0;
        std::size_t cost = 0;
        if (symbol) {
            cost = 2;
            for (const wxXmlNode* child = found->second->GetChildren(); child; child = child->GetNext())
                if (child->GetType() == wxXML_ELEMENT_NODE && child->GetName() != Names().title &&
                    child->GetName() != Names().desc)
                    cost = Sum(cost, Subtree(child, depth + 1));
        } else {
            cost = Sum(1, Subtree(found->second, depth + 1));
        }
        m_measuring.erase(id);
        m_costs.emplace(id, cost);
        return Sum(cost, own);
    }

    const ElementsById& m_ids;
    const std::size_t m_cap;
    std::map<std::string, std::size_t> m_costs;
    std::set<std::string> m_measuring;
};

}  // namespace

std::size_t ExpandedModelElementsAtLeast(const wxXmlNode* root, const ElementsById& ids, std::size_t cap)
{
    return ModelElementFloor(ids, cap).Of(root);
}

bool CheckUsesExpand(wxXmlNode* root, const ElementsById& ids, const std::set<std::string>& taken,
                     const std::string& scope, wxString* error, ProjectionStyles* styles)
{
    std::set<std::string> generated;
    Expansion expansion{ids, &taken, generated, scope, error, styles, {}, 0, 0, true, {}, {}};
    expansion.renameIds = styles && !styles->rules.empty();
    return RunExpansion(expansion, root);
}

}  // namespace swsprite
