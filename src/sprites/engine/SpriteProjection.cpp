// Projections of one icon out of a sprite: the icon's element becomes the
// root of a standalone SVG, and everything it draws with (inherited paint,
// shared gradients, reusable shapes, class rules) is copied in, so the
// standalone text draws the same picture without the sprite around it.
#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <wx/translation.h>
#include <wx/xml/xml.h>

#include "common/text/TextConversion.h"
#include "sprites/engine/SpriteExpansion.h"
#include "sprites/engine/SpriteGradients.h"
#include "sprites/engine/SpriteMetadata.h"
#include "sprites/engine/SpriteModel.h"
#include "sprites/engine/SpriteReferences.h"
#include "sprites/engine/SpriteSource.h"
#include "sprites/engine/SpriteStyles.h"
#include "sprites/engine/SpriteViewport.h"
#include "sprites/engine/SpriteXml.h"
#include "svg/model/wxlunasvg.h"

namespace swsprite {

namespace {

const char* const kMissingIcon = wxTRANSLATE("The sprite icon does not exist.");
const char* const kMissingView = wxTRANSLATE("The named view does not exist.");
const char* const kMissingViewProjection = wxTRANSLATE("The named view projection is missing.");
const char* const kProjectionTooLarge = wxTRANSLATE("The icon projection exceeds the safe source limit.");
// BuildStaticProjection adds classes with this prefix and RemoveSourceMarkerClasses takes them
// off, so both must use the same one.
const char* const kMarkerPrefix = "sw-sprite-source-";
const char* const kViewportIdPrefix = "sw-view-viewport-";

using NodePtr = std::unique_ptr<wxXmlNode>;

// AddAttribute appends without looking for the name, so the old attribute has to go first or the
// element would carry it twice. The new one ends up last.
void ReplaceAttribute(wxXmlNode* element, const char* name, const wxString& value)
{
    element->DeleteAttribute(name);
    element->AddAttribute(name, value);
}

void PrependChild(wxXmlNode* parent, wxXmlNode* child)
{
    if (wxXmlNode* first = parent->GetChildren())
        parent->InsertChild(child, first);
    else
        parent->AddChild(child);
}

std::string JoinTokens(const std::vector<std::string>& tokens)
{
    std::string joined;
    for (const std::string& token : tokens) {
        if (!joined.empty())
            joined += ' ';
        joined += token;
    }
    return joined;
}

// An empty list removes the attribute instead of leaving an empty class.
void SetClassTokens(wxXmlNode* element, const std::vector<std::string>& tokens)
{
    element->DeleteAttribute("class");
    if (!tokens.empty())
        element->AddAttribute("class", sw::FromUtf8(JoinTokens(tokens)));
}

bool IsMarkedDrawable(const wxXmlNode* element)
{
    static const std::set<std::string, std::less<>> names = {"svg",     "g",    "path",     "rect",   "circle",
                                                             "ellipse", "line", "polyline", "polygon"};
    return names.count(LocalName(element)) != 0;
}

// A copied piece of sprite content, detached from its context: its own
// sheets are dropped (the sprite's sheets are copied once at the root) and
// its gradients are frozen to where they were declared.
NodePtr DetachedCopy(const wxXmlNode* element, const ElementsById& sources, wxString& message)
{
    // The copy constructor of wxXmlNode also copies attributes and children but no parent or
    // siblings, so the changes below do not reach the loaded sprite.
    NodePtr copy(new wxXmlNode(*element));
    RemoveStyleNodes(copy.get());
    if (!FreezeGradientCopies(copy.get(), sources, &message))
        return nullptr;
    return copy;
}

}  // namespace

// The gate is a pointer to one of Entry's bool members, which lets editing and export share the
// checks. When the gate is closed, the entry's own reason becomes the error. BuildStaticProjection
// does not test the gates itself.
bool Source::BuildGatedProjection(std::size_t index, bool Entry::*gate, wxString& source, wxString* error) const
{
    SetError(error, wxString());
    if (!m_impl || index >= m_impl->entries.size()) {
        SetError(error, kMissingIcon);
        return false;
    }
    const Entry& entry = m_impl->entries[index];
    if (!(entry.*gate)) {
        SetError(error, entry.reason);
        return false;
    }
    return BuildStaticProjection(index, source, error);
}

bool Source::BuildEntrySource(std::size_t index, wxString& source, wxString* error) const
{
    return BuildGatedProjection(index, &Entry::editable, source, error);
}

bool Source::BuildExportSource(std::size_t index, wxString& source, wxString* error) const
{
    return BuildGatedProjection(index, &Entry::previewable, source, error);
}

// Cleans this one element and not its children. A token with the marker prefix stays if the sprite
// itself uses that class name; BuildStaticProjection skips such names when it makes markers, so
// the token belongs to the sprite.
void Source::RemoveSourceMarkerClasses(wxXmlNode* element) const
{
    const std::string value = AttributeUtf8(element, "class");
    std::vector<std::string> kept;
    for (std::string& token : swsvgstyles::SplitClassList(value)) {
        const bool marker = token.compare(0, std::string_view(kMarkerPrefix).size(), kMarkerPrefix) == 0;
        if (!marker || (m_impl && m_impl->classNames.count(token)))
            kept.push_back(std::move(token));
    }
    SetClassTokens(element, kept);
}

// Copies the entry's element, adds what it inherited, expands its uses and gives it a style sheet
// of its own. The order matters, since later steps work on what earlier ones put into the tree.
// The outputs are written only at the end, so a failure leaves source and classMap alone. For a
// view classMap stays untouched even on success.
bool Source::BuildStaticProjection(std::size_t index, wxString& source, wxString* error,
                                   std::map<std::string, std::string>* classMap) const
{
    if (!m_impl || index >= m_impl->entries.size()) {
        SetError(error, kMissingIcon);
        return false;
    }
    const Impl& m = *m_impl;
    const Entry& entry = m.entries[index];
    if (entry.kind == EntryKind::View) {
        Source viewSource;
        // A view is first turned into a small sprite of its own, whose symbol is then exported. An
        // editable view is built around its owner element, another one in export form.
        if (!BuildViewSource(index, !entry.editable, viewSource, error, false))
            return false;
        const std::vector<Entry>& viewEntries = viewSource.Entries();
        // The entry has another index in the view sprite, so it is looked up by id.
        const auto found = std::find_if(viewEntries.begin(), viewEntries.end(),
                                        [&entry](const Entry& candidate) { return candidate.id == entry.id; });
        if (found == viewEntries.end()) {
            SetError(error, kMissingViewProjection);
            return false;
        }
        return viewSource.BuildExportSource(static_cast<std::size_t>(found - viewEntries.begin()), source, error);
    }

    NodePtr root(new wxXmlNode(*m.spans[m.entrySpans[index]].node));
    root->SetName("svg");
    // x and y placed the layer inside the sprite; a standalone root has nothing to be placed in.
    if (entry.kind == EntryKind::StackLayer || entry.kind == EntryKind::DefsSvgLayer) {
        root->DeleteAttribute("x");
        root->DeleteAttribute("y");
    }
    if (!root->HasAttribute("viewBox"))
        root->AddAttribute("viewBox", m.placements[index].viewBox);
    ReplaceAttribute(root.get(), "xmlns", kSvgNamespace);
    StripEnableBackground(root.get());

    // Paint set on the sprite root reaches the icon by inheritance, and its prefixes may be used
    // inside, so both are copied down. The icon's own value wins: with fill="red" on the root and
    // fill="none" on the icon, "none" stays.
    const auto& inheritable = InheritablePaintProperties();
    for (const wxXmlAttribute* a = m.spans[0].node->GetAttributes(); a; a = a->GetNext()) {
        const std::string name = sw::ToUtf8(a->GetName());
        if ((inheritable.count(name) || name.compare(0, 6, "xmlns:") == 0) && !root->HasAttribute(a->GetName()))
            root->AddAttribute(a->GetName(), a->GetValue());
    }

    // The gradient copies go in before FreezeGradientCopies runs below, so that they are frozen
    // together with the rest of the tree.
    if (index < m.entrySharedGradients.size() && !m.entrySharedGradients[index].empty()) {
        auto* defs = new wxXmlNode(wxXML_ELEMENT_NODE, "defs");
        for (const std::string& id : m.entrySharedGradients[index]) {
            const auto candidate = m.sharedGradientCandidates.find(id);
            if (candidate != m.sharedGradientCandidates.end())
                defs->AddChild(new wxXmlNode(*m.spans[candidate->second].node));
        }
        PrependChild(root.get(), defs);
    }

    // elementsById and ids are the first element of each id and every id, in
    // document order: exactly what reference resolution needs here.
    std::set<std::string> generatedIds;
    ProjectionStyles styles = BuildClassStyleIndex(m.styleSheets, m.classNames);
    wxString message;
    if (!FreezeGradientCopies(root.get(), m.elementsById, &message)) {
        SetError(error, message);
        return false;
    }
    ResolvePrivateViewportRectangles(root.get());
    // Uses of uses multiply: a projection the document model would refuse
    // for its elements is refused before it is built, rather than after
    // building tens of thousands of copies.
    const auto modelLimit = static_cast<std::size_t>(wxlunasvg::kMaxSvgElements);
    // A count equal to the limit still passes.
    if (ExpandedModelElementsAtLeast(root.get(), m.elementsById, modelLimit) > modelLimit) {
        SetError(error, kProjectionTooLarge);
        return false;
    }
    if (!ExpandUses(root.get(), m.elementsById, m.ids, generatedIds, std::to_string(index + 1), &message,
                    &styles)) {
        SetError(error, message);
        return false;
    }

    // Maps each new class name to the sprite class it stands for, or to an empty string for a rule
    // local to the expansion. It stays empty when the sprite has no style sheets, as no class is
    // then renamed.
    std::map<std::string, std::string> projectedClasses;
    if (!m.styleSheets.empty()) {
        // Markers let an edited workspace be matched back to the sprite
        // element each drawable came from.
        std::set<std::string> names = m.classNames;
        // Markers are given after the uses were expanded, so two copies of one shape get different
        // ones. Names the sprite uses are skipped: if it has a class "sw-sprite-source-1", the
        // first drawable gets "sw-sprite-source-2".
        std::size_t counter = 1;
        ForEachElement(root.get(), [&](wxXmlNode* element) {
            if (!IsMarkedDrawable(element))
                return;
            std::string marker;
            do
                marker = kMarkerPrefix + std::to_string(counter++);
            while (names.count(marker));
            names.insert(marker);
            std::vector<std::string> tokens = swsvgstyles::SplitClassList(AttributeUtf8(element, "class"));
            tokens.push_back(marker);
            SetClassTokens(element, tokens);
        });

        // Only rules whose class still occurs in the expanded tree are projected.
        std::set<std::string> used;
        ForEachElement(root.get(), [&used](wxXmlNode* element) {
            for (std::string& token : swsvgstyles::SplitClassList(AttributeUtf8(element, "class")))
                used.insert(std::move(token));
        });

        std::set<std::string> pool = m.classNames;
        std::vector<swsvgstyles::Rule> output;
        std::map<std::string, std::string> forward;
        // Copies a rule under a class name the sprite does not use and remembers old to new in
        // forward, which the class rewrite below relies on. The number of rules already written
        // makes the identity unique: "sprite-projection-0", then "sprite-projection-1".
        const auto project = [&](const swsvgstyles::Rule& rule, const std::string& sourceClass) {
            if (!used.count(rule.className))
                return;
            swsvgstyles::Rule copy = rule;
            copy.className = NewStyleClassName(pool);
            copy.identity = "sprite-projection-" + std::to_string(output.size());
            projectedClasses[copy.className] = sourceClass;
            forward[rule.className] = copy.className;
            output.push_back(std::move(copy));
        };
        // A local rule is written straight behind the rule it came from, because between rules of
        // equal weight the later one wins. For rules A and B with a local form of A the order is
        // A, local A, B; adding the local one at the end would let it override B.
        for (std::size_t r = 0; r < styles.rules.size(); ++r) {
            project(styles.rules[r], styles.rules[r].className);
            for (const auto& [localName, local] : styles.localRules)
                if (local.sourceRule == r)
                    project(local.rule, std::string());
        }
        swsvgstyles::Diagnostic diagnostic;
        if (!swsvgstyles::ValidateRules(output, diagnostic)) {
            SetError(error, sw::FromUtf8(diagnostic.message));
            return false;
        }
        // Has to come before the new sheet is added, or that would be removed as well.
        RemoveStyleNodes(root.get());
        ForEachElement(root.get(), [&](wxXmlNode* element) {
            if (!element->HasAttribute("class"))
                return;
            std::vector<std::string> tokens;
            for (const std::string& token : swsvgstyles::SplitClassList(AttributeUtf8(element, "class"))) {
                // The two tests are independent. A class from a local sheet or from the expansion
                // is replaced by its projected name, or dropped if it has none. Another class
                // stays and gets the projected name, if there is one, behind it, so code or styles
                // outside can still find it.
                if (!m.localClasses.count(token) && !styles.localRules.count(token))
                    tokens.push_back(token);
                const auto projected = forward.find(token);
                if (projected != forward.end())
                    tokens.push_back(projected->second);
            }
            SetClassTokens(element, tokens);
        });
        auto* sheet = new wxXmlNode(wxXML_ELEMENT_NODE, "style");
        sheet->AddAttribute("type", "text/css");
        sheet->AddAttribute("data-quorvel-sprite-local", "1");
        sheet->AddChild(new wxXmlNode(wxXML_TEXT_NODE, wxString(), sw::FromUtf8(swsvgstyles::FormatStyleSheet(output))));
        // Goes in front of the defs added earlier.
        PrependChild(root.get(), sheet);
    }

    // Called a second time because ExpandUses has changed the tree since the first call.
    ResolvePrivateViewportRectangles(root.get());
    // Only direct svg children of an entry that is not mapped are flattened. The loop asks the
    // child for its next sibling after the call, so FlattenViewportMapping has to leave the child
    // in its list.
    if (!entry.mapped)
        for (wxXmlNode* child = root->GetChildren(); child; child = child->GetNext())
            if (child->GetType() == wxXML_ELEMENT_NODE && LocalName(child) == "svg")
                FlattenViewportMapping(child);

    // The tree is handed over here; root is null from now on.
    const std::string text = SerializeXmlSubtree(root.release());
    // The limit counts UTF-8 bytes, not characters. Empty text is reported with the same message.
    if (text.empty() || text.size() > kMaxSpriteBytes) {
        SetError(error, kProjectionTooLarge);
        return false;
    }
    source = sw::FromUtf8(text);
    if (classMap)
        *classMap = std::move(projectedClasses);
    return true;
}

// Builds a small sprite whose symbol has the view's id and loads it like any other. The export
// form draws the sprite's top-level artwork clipped to the view; otherwise the view's owner
// element itself becomes the symbol. While qualifying, no id holders are added, and a canonical
// atlas contributes only its definitions. viewSource is set only after the load has succeeded.
bool Source::BuildViewSource(std::size_t index, bool exportForm, Source& viewSource, wxString* error,
                             bool qualifying) const
{
    if (!m_impl || index >= m_impl->entries.size() || m_impl->entries[index].kind != EntryKind::View) {
        SetError(error, kMissingView);
        return false;
    }
    const Impl& m = *m_impl;
    const Entry& entry = m.entries[index];
    const EntryPlacement& placement = m.placements[index];
    const wxXmlNode* spriteRoot = m.spans[0].node;
    // The loader records a view as its own owner until a top-level element
    // is found that the view frames exclusively.
    const bool hasOwner =
        placement.ownerSpan < m.spans.size() && placement.ownerSpan != 0 && placement.ownerSpan != placement.span;

    NodePtr root(new wxXmlNode(wxXML_ELEMENT_NODE, "svg"));
    // These describe the sprite's own viewport; in the view sprite the symbol carries the
    // viewport.
    static const std::set<wxString> dropped = {"viewBox", "width", "height", "x", "y", "preserveAspectRatio"};
    for (const wxXmlAttribute* a = spriteRoot->GetAttributes(); a; a = a->GetNext())
        if (!dropped.count(a->GetName()))
            root->AddAttribute(a->GetName(), a->GetValue());
    if (!root->HasAttribute("xmlns"))
        root->AddAttribute("xmlns", kSvgNamespace);

    wxString message;
    NodePtr symbol;
    if (exportForm) {
        symbol.reset(new wxXmlNode(wxXML_ELEMENT_NODE, "symbol"));
        symbol->AddAttribute("id", entry.id);
        symbol->AddAttribute("viewBox", placement.viewBox);
        // The view's own value comes first, then that of the sprite root.
        wxString aspect = placement.preserveAspectRatio;
        if (aspect.empty())
            aspect = spriteRoot->GetAttribute("preserveAspectRatio");
        if (!aspect.empty())
            symbol->AddAttribute("preserveAspectRatio", aspect);
        // Keeps artwork outside the view's frame from being drawn, as all top-level artwork may
        // end up in this symbol.
        symbol->AddAttribute("overflow", "hidden");
    } else {
        if (!hasOwner) {
            SetError(error, wxTRANSLATE("This named view has no exclusive clipped owner."));
            return false;
        }
        const wxXmlNode* owner = m.spans[placement.ownerSpan].node;
        symbol.reset(new wxXmlNode(*owner));
        // Taking the metadata from the owner itself serves as a check: an owner with structured or
        // foreign title or desc is refused. What it copies is replaced by the view's metadata
        // further down.
        if (!CopyViewMetadata(symbol.get(), owner, &message) ||
            !FreezeGradientCopies(symbol.get(), m.elementsById, &message)) {
            SetError(error, message);
            return false;
        }
        symbol->SetName("symbol");
        symbol->DeleteAttribute("x");
        symbol->DeleteAttribute("y");
        ReplaceAttribute(symbol.get(), "id", entry.id);
        ReplaceAttribute(symbol.get(), "overflow", "hidden");
    }
    // If the view has no title or desc, the symbol ends up without one; those of the owner are
    // removed either way.
    if (!CopyViewMetadata(symbol.get(), m.spans[placement.span].node, &message)) {
        SetError(error, message);
        return false;
    }

    const std::vector<std::size_t>& candidates =
        m.canonicalAtlas && (exportForm || qualifying) ? m.topLevelDefinitionSpans : m.topLevelSpans;
    // Style sheets are copied once at the root, so the style nodes inside the symbol are removed
    // to avoid a second set.
    for (const SpriteStyleSheet& sheet : m.styleSheets)
        root->AddChild(new wxXmlNode(*m.spans[sheet.span].node));
    RemoveStyleNodes(symbol.get());
    auto* defs = new wxXmlNode(wxXML_ELEMENT_NODE, "defs");
    root->AddChild(defs);

    std::set<std::string> givenIds;
    std::size_t counter = 1;
    wxString artworkError;
    bool artworkFailed = false;
    // Adds one drawn element to the symbol. Being called from a loop it cannot return from the
    // method, so it sets artworkFailed, which is checked once all artwork has been tried; the last
    // refusal is the one reported.
    const auto addArtwork = [&](const wxXmlNode* element) {
        NodePtr copy(new wxXmlNode(*element));
        RemoveStyleNodes(copy.get());
        wxString refusal;
        if (!CopyViewMetadata(copy.get(), element, &refusal) ||
            !FreezeGradientCopies(copy.get(), m.elementsById, &refusal)) {
            artworkFailed = true;
            artworkError = refusal;
            return;
        }
        // Artwork without an id gets one, except svg elements. Both sets are searched, so the name
        // repeats neither an id of the sprite nor one given just before.
        if (LocalName(copy.get()) != "svg" && !copy->HasAttribute("id")) {
            std::string name;
            do
                name = kViewportIdPrefix + std::to_string(counter++);
            while (m.ids.count(name) || givenIds.count(name));
            givenIds.insert(name);
            copy->AddAttribute("id", sw::FromUtf8(name));
        }
        symbol->AddChild(copy.release());
    };
    for (const std::size_t c : candidates) {
        const std::string& name = m.spans[c].name;
        const wxXmlNode* element = m.spans[c].node;
        if (name == "style" || name == "view" || name == "title" || name == "desc" || name == "metadata")
            continue;
        // Definitions go directly below the root in both forms. In the edit form other elements go
        // into defs, where they are not drawn but references to them still resolve. The owner is
        // left out because it already is the symbol.
        if (name == "defs" || name == "symbol" || !exportForm) {
            if (!exportForm && name != "defs" && name != "symbol" && c == placement.ownerSpan)
                continue;
            NodePtr copy = DetachedCopy(element, m.elementsById, message);
            if (!copy) {
                SetError(error, message);
                return false;
            }
            (name == "defs" || name == "symbol" ? root.get() : defs)->AddChild(copy.release());
            continue;
        }
        addArtwork(element);
    }
    // With a canonical atlas the candidates are only the definition spans, so the artwork the view
    // shows has to be added separately.
    if (m.canonicalAtlas && exportForm && hasOwner)
        addArtwork(m.spans[placement.ownerSpan].node);
    if (artworkFailed) {
        SetError(error, artworkError);
        return false;
    }
    root->AddChild(symbol.release());

    if (!exportForm && !qualifying) {
        // Ids of the sprite that the view sprite lacks are held by empty
        // groups, so an edit cannot take one of them unnoticed.
        std::set<std::string> present;
        ForEachElement(root.get(), [&present](wxXmlNode* element) {
            if (element->HasAttribute("id"))
                present.insert(AttributeUtf8(element, "id"));
        });
        for (const std::string& id : m.ids)
            if (!present.count(id)) {
                auto* holder = new wxXmlNode(wxXML_ELEMENT_NODE, "g");
                holder->AddAttribute("id", sw::FromUtf8(id));
                defs->AddChild(holder);
            }
    }

    const std::string text = SerializeXmlSubtree(root.release());
    Source built;
    wxString loadError;
    if (built.Load(sw::FromUtf8(text), &loadError) != LoadResult::Loaded) {
        SetError(error, loadError);
        return false;
    }
    viewSource = std::move(built);
    return true;
}

// Exports an entry so that a stack layer keeps the viewport of the whole stack; other kinds give
// the same picture as a plain export. A view must be previewable both here and in the sprite built
// for it. The fragment is set only on success.
bool Source::BuildStackFragment(std::size_t index, wxString& fragment, wxString* error) const
{
    SetError(error, wxString());
    if (!m_impl || index >= m_impl->entries.size()) {
        SetError(error, kMissingIcon);
        return false;
    }
    const Impl& m = *m_impl;
    const Entry& entry = m.entries[index];
    if (entry.kind == EntryKind::View) {
        if (!entry.previewable) {
            SetError(error, entry.reason);
            return false;
        }
        Source viewSource;
        if (!BuildViewSource(index, true, viewSource, error, false))
            return false;
        const std::vector<Entry>& viewEntries = viewSource.Entries();
        const auto found = std::find_if(viewEntries.begin(), viewEntries.end(),
                                        [&entry](const Entry& candidate) { return candidate.id == entry.id; });
        if (found == viewEntries.end()) {
            SetError(error, kMissingViewProjection);
            return false;
        }
        SetError(error, wxString());
        if (!found->previewable) {
            SetError(error, found->reason);
            return false;
        }
        return viewSource.BuildStaticProjection(static_cast<std::size_t>(found - viewEntries.begin()), fragment, error);
    }
    if (entry.kind != EntryKind::StackLayer)
        return BuildExportSource(index, fragment, error);

    wxString exported;
    if (!BuildExportSource(index, exported, error))
        return false;
    const wxXmlNode* spriteRoot = m.spans[0].node;
    std::string viewport;
    // Without a viewBox the root's size takes its place, provided both sides are given and above
    // zero: width 24 and height 48 give "0 0 24 48".
    if (!ReadViewBox(spriteRoot, viewport)) {
        double width = 0;
        double height = 0;
        if (HasAttribute(spriteRoot, "width") && HasAttribute(spriteRoot, "height") &&
            ReadNumberAttribute(spriteRoot, "width", width, 0) && ReadNumberAttribute(spriteRoot, "height", height, 0) &&
            width > 0 && height > 0)
            viewport = "0 0 " + FormatRoundTripNumber(width) + " " + FormatRoundTripNumber(height);
    }
    std::vector<double> box;
    // The text is parsed once more because the numbers are needed below: box[2] and box[3] are the
    // width and height of the stack.
    if (viewport.empty() || !ParseNumberList(viewport, box) || box.size() != 4) {
        SetError(error,
                 wxTRANSLATE("This stack needs an explicit finite root viewport before its fragment can be exported."));
        return false;
    }
    std::vector<XmlSpan> spans;
    wxXmlDocument document;
    bool symbolOrView = false;
    if (!ParseAndIndexSprite(exported, spans, document, symbolOrView, error))
        return false;
    if (spans.empty() || !document.GetRoot()) {
        SetError(error, kProjectionTooLarge);
        return false;
    }
    wxXmlNode* projection = document.GetRoot();
    const wxXmlNode* layer = m.spans[m.entrySpans[index]].node;
    // A g has no viewport of its own, so it is enough to give the exported root the viewport and
    // aspect setting of the sprite root.
    if (LocalName(layer) == "g") {
        ReplaceAttribute(projection, "viewBox", sw::FromUtf8(viewport));
        projection->DeleteAttribute("preserveAspectRatio");
        if (spriteRoot->HasAttribute("preserveAspectRatio"))
            projection->AddAttribute("preserveAspectRatio", spriteRoot->GetAttribute("preserveAspectRatio"));
        // DetachRoot takes the tree out of the document first, as the serialiser is given the node
        // to keep and the document would otherwise delete it too.
        fragment = sw::FromUtf8(SerializeXmlSubtree(document.DetachRoot()));
        return true;
    }

    // A layer with its own viewport becomes an svg inside a new outer svg: the outer one has the
    // stack's viewport, the inner one the layer's position and size.
    NodePtr root(new wxXmlNode(wxXML_ELEMENT_NODE, "svg"));
    root->AddAttribute("xmlns", kSvgNamespace);
    for (const wxXmlAttribute* a = spriteRoot->GetAttributes(); a; a = a->GetNext())
        if (a->GetName().StartsWith("xmlns:") || a->GetName() == "preserveAspectRatio")
            root->AddAttribute(a->GetName(), a->GetValue());
    root->AddAttribute("id", entry.id);
    root->AddAttribute("viewBox", sw::FromUtf8(viewport));

    NodePtr copy(new wxXmlNode(*projection));
    // Title and desc move to the outer root, which now stands for the icon. RemoveChild only
    // detaches the node, so the next sibling has to be read before it.
    for (wxXmlNode* child = copy->GetChildren(); child;) {
        wxXmlNode* next = child->GetNext();
        if (child->GetType() == wxXML_ELEMENT_NODE && (LocalName(child) == "title" || LocalName(child) == "desc")) {
            copy->RemoveChild(child);
            root->AddChild(child);
        }
        child = next;
    }
    // The outer root has taken the entry's id, so the inner copy needs another one the sprite does
    // not use. For "home" that is "home-stack-viewport", or "home-stack-viewport-2" if the first
    // is taken.
    const std::string entryId = sw::ToUtf8(entry.id);
    const std::string base = entryId + "-stack-viewport";
    std::string viewportId = base;
    for (std::size_t n = 2; m.ids.count(viewportId); ++n)
        viewportId = base + "-" + std::to_string(n);
    RewriteIdReferences(copy.get(), {{entryId, viewportId}});

    // These are the values SVG gives a nested svg that leaves the attributes out: position 0 and
    // the full viewport. In a stack of "0 0 24 48" they are 0, 0, 24 and 48.
    const double extent[4] = {0, 0, box[2], box[3]};
    const char* const names[4] = {"x", "y", "width", "height"};
    for (int i = 0; i < 4; ++i) {
        // Even places, x and width, are measured against the stack's width, and y and height
        // against its height. So the order of names must stay in step with extent and this test.
        const double reference = i % 2 == 0 ? box[2] : box[3];
        double value = 0;
        // Read from the layer in the sprite, because the projection has already lost x and y. A
        // width or height of zero is refused, and written as a negation the test also catches a
        // value that is not a number.
        if (!ReadLengthAttribute(layer, names[i], value, extent[i], reference) || (i >= 2 && !(value > 0))) {
            SetError(error, wxTRANSLATE("This stack owner has no finite fragment viewport mapping."));
            return false;
        }
        ReplaceAttribute(copy.get(), names[i], sw::FromUtf8(FormatRoundTripNumber(value)));
    }
    root->AddChild(copy.release());
    fragment = sw::FromUtf8(SerializeXmlSubtree(root.release()));
    return true;
}

}  // namespace swsprite
