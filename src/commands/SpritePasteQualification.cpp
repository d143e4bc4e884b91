/*
 * Turns pasted SVG text into a drawing that can join a sprite entry, or throws with a message.
 * QualifySpritePaste drives the rest in a fixed order: it checks the text and its element tree,
 * has the current probe project it as a one-symbol sprite, checks the projected viewport, gathers
 * the ids in use, renames the projected ids, then regroups and serializes. Everything after the
 * probe step works on the projection, not on the pasted tree. The installed probe is shared by
 * CurrentSpritePasteProbe and InstallSpritePasteProbe, with null standing for the default one.
 */
#include "commands/SpritePasteQualification.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <deque>
#include <map>
#include <sstream>

#include <wx/log.h>
#include <wx/sstream.h>
#include <wx/translation.h>

#include "commands/SpriteDuplicate.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/model/StructureElements.h"
#include "svg/validation/SourceValidation.h"
#include "common/text/XmlDocumentLoad.h"

namespace sw {

namespace {

// The message travels as written: wxTRANSLATE only marks a literal for extraction and looks up no
// translation. Since this never returns, code after a check can rely on the condition it tested.
[[noreturn]] void QualifyRefuse(const std::string& message) { throw swsvg::PreservationError(message); }

// A function-local static, so the slot is built on first use whatever the order of static
// initialization elsewhere.
std::unique_ptr<SpritePasteProbe>& QualifyInstalledProbe()
{
    static std::unique_ptr<SpritePasteProbe> probe;
    return probe;
}

// The root is part of the test because callers dereference GetRoot() without checking it again.
bool QualifyLoad(const std::string& text, wxXmlDocument& xml)
{
    return sw::LoadXmlDocument(text, xml) && xml.GetRoot();
}

// A plain text search, so the words count even inside a comment or an attribute value.
bool QualifyHasDoctype(const std::string& text)
{
    return text.find("<!DOCTYPE") != std::string::npos || text.find("<!doctype") != std::string::npos;
}

// A missing attribute and an empty one both give an empty string; ask QualifyHasAttr where the
// difference matters, as for an id that may be absent but not empty.
std::string QualifyAttr(const wxXmlNode* node, const char* name)
{
    wxString value;
    return node->GetAttribute(wxString::FromUTF8(name), &value) ? value.utf8_string() : std::string();
}

bool QualifyHasAttr(const wxXmlNode* node, const char* name) { return node->HasAttribute(wxString::FromUTF8(name)); }

// Elements only, the root first; text, comments and processing instructions are left out, so
// callers that care about those must look at the children themselves. The root must not be null.
std::vector<wxXmlNode*> QualifyBreadthFirst(wxXmlNode* root)
{
    std::vector<wxXmlNode*> order{root};
    // Indexed rather than iterated, because push_back may reallocate the vector during the walk.
    for (std::size_t i = 0; i < order.size(); ++i)
        for (wxXmlNode* c = order[i]->GetChildren(); c; c = c->GetNext())
            if (c->GetType() == wxXML_ELEMENT_NODE)
                order.push_back(c);
    return order;
}

// Reads one finite number independently of the locale. Leading blanks are skipped; with
// allowTrailingBlank " 24 " gives 24, while "24px" fails on the rest and an empty text fails in
// from_chars.
bool QualifyNumber(std::string_view text, double& value, bool allowTrailingBlank)
{
    while (!text.empty() && wxlunasvg::isSpace(text.front()))
        text.remove_prefix(1);
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars accepts "inf" and "nan" without an error, so finiteness needs its own test.
    if (error != std::errc() || !std::isfinite(value))
        return false;
    std::string_view rest(end, static_cast<std::size_t>(text.data() + text.size() - end));
    if (!allowTrailingBlank)
        return rest.empty();
    return std::all_of(rest.begin(), rest.end(), [](char c) { return wxlunasvg::isSpace(c); });
}

char QualifyLower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// Gives the position of the "u" of the next "url(" in any letter case, or npos.
std::size_t QualifyFindUrl(const std::string& text, std::size_t from)
{
    for (std::size_t i = from; i + 4 <= text.size(); ++i)
        if (QualifyLower(text[i]) == 'u' && QualifyLower(text[i + 1]) == 'r' && QualifyLower(text[i + 2]) == 'l' &&
            text[i + 3] == '(')
            return i;
    return std::string::npos;
}

// Replaces ids inside url( references and leaves all other text alone, so it can be run on any
// attribute value. References to ids that are not in the table stay as they are.
std::string QualifyRewriteUrls(std::string text, const SpriteRenameTable& renames)
{
    std::size_t position = 0;
    while (text.size() >= position + 4) {
        const std::size_t at = QualifyFindUrl(text, position);
        if (at == std::string::npos)
            break;
        std::size_t close = text.find(')', at + 4);
        if (close == std::string::npos)
            QualifyRefuse(wxTRANSLATE("An inserted paint reference is invalid."));
        // A "#" behind the closing parenthesis belongs to later text, not to this reference.
        const std::size_t hash = text.find('#', at + 4);
        if (hash != std::string::npos && hash < close) {
            for (const auto& [from, to] : renames) {
                if (text.compare(hash + 1, from.size(), from) != 0)
                    continue;
                const std::size_t after = hash + 1 + from.size();
                // The id must end here, at a parenthesis, quote or blank. Otherwise a rename of
                // "a" would also hit the start of "url(#ab)".
                if (after < text.size() && std::string_view(")'\" \t\r\n").find(text[after]) == std::string_view::npos)
                    continue;
                text.replace(hash + 1, from.size(), to);
                // Keeps the parenthesis position true after the length change, so the search
                // resumes behind this reference. For "url(#a)" with a to a-paste, close goes from
                // 6 to 6 - 1 + 7 = 12.
                close = close - from.size() + to.size();
                break;
            }
        }
        position = close + 1;
    }
    return text;
}

}  // namespace

// Takes the first element child of the root and turns a copy of it into a standalone svg root.
// When that child is missing or no symbol, the message is cleared and the caller supplies its own.
bool SpritePasteProbe::ProjectSingleEntry(const std::string& spriteSource, std::string& projected, std::string& message)
{
    wxXmlDocument xml;
    if (!QualifyLoad(spriteSource, xml)) {
        message = wxTRANSLATE("The sprite source could not be read.");
        return false;
    }
    wxXmlNode* symbol = xml.GetRoot()->GetChildren();
    while (symbol && symbol->GetType() != wxXML_ELEMENT_NODE)
        symbol = symbol->GetNext();
    if (!symbol || symbol->GetName() != wxS("symbol")) {
        message.clear();
        return false;
    }
    // A deep copy, because the symbol belongs to the local document while SerializeXmlRoot takes
    // over the node it gets.
    auto* root = new wxXmlNode(*symbol);
    root->SetName(wxS("svg"));
    // The symbol may have relied on the namespace declared on the sprite root, which is not copied
    // along.
    if (!root->HasAttribute(wxS("xmlns")))
        root->AddAttribute(wxS("xmlns"), wxS("http://www.w3.org/2000/svg"));
    projected = SerializeXmlRoot(root).utf8_string();
    return true;
}

// The reference stays usable only while the probe lives; an installed one is handed to the caller
// of InstallSpritePasteProbe when it is replaced.
SpritePasteProbe& CurrentSpritePasteProbe()
{
    static SpritePasteProbe fallback;
    auto& installed = QualifyInstalledProbe();
    return installed ? *installed : fallback;
}

std::unique_ptr<SpritePasteProbe> InstallSpritePasteProbe(std::unique_ptr<SpritePasteProbe> probe)
{
    // Moved out before the assignment, which would otherwise destroy the old probe instead of
    // returning it.
    auto previous = std::move(QualifyInstalledProbe());
    QualifyInstalledProbe() = std::move(probe);
    return previous;
}

// The local document deletes the node on the way out, also when the save fails. Pass a fresh node
// or a copy, never one that another document or parent still owns.
wxString SerializeXmlRoot(wxXmlNode* root)
{
    wxXmlDocument xml;
    xml.SetRoot(root);
    wxStringOutputStream out(nullptr, wxConvUTF8);
    // Silences wxWidgets' own log messages; a failure is reported through the exception instead.
    wxLogNull quiet;
    if (!xml.Save(out, wxXML_NO_INDENTATION))
        QualifyRefuse(wxTRANSLATE("The private paste could not be serialized."));
    return out.GetString();
}

// The inventory is filled only after the projection and its viewport have passed, but a bad url(
// found while renaming still throws after ids were added. The sprite itself is only read.
wxString QualifySpritePaste(const wxString& text, qvSvgDocument& document, std::set<std::string>& inventory)
{
    swsvg::SvgSourceValidationOptions options;
    options.checkSemantics = false;
    options.maxDiagnostics = 100;
    const swsvg::SvgSourceValidationResult checked = swsvg::ValidateSvgSource(text, {}, options);
    if (!checked.valid)
        QualifyRefuse(checked.diagnostic.message.utf8_string());

    const std::string utf8 = text.utf8_string();
    wxXmlDocument xml;
    if (!QualifyLoad(utf8, xml) || xml.GetRoot()->GetName() != wxS("svg") || QualifyHasDoctype(utf8))
        QualifyRefuse(wxTRANSLATE("Sprite insertion requires a bounded self-contained SVG drawing."));
    // Looks at the nodes beside the root, such as an xml-stylesheet line; instructions inside
    // elements are caught in the element loop below.
    for (wxXmlNode* n = xml.GetDocumentNode()->GetChildren(); n; n = n->GetNext())
        if (n->GetType() == wxXML_PI_NODE)
            QualifyRefuse(wxTRANSLATE("Stylesheet instructions cannot be inserted into a sprite."));

    // Whatever is not listed is refused by name, so style, use, image, text or script elements do
    // not get through.
    static const std::set<wxString> kAllowed = {
        "svg",     "g",    "path",           "rect",           "circle", "ellipse", "line", "polyline",
        "polygon", "defs", "linearGradient", "radialGradient", "stop",   "title",   "desc"};
    static const std::set<wxString> kGeometry = {"path", "rect", "circle", "ellipse", "line", "polyline", "polygon"};
    wxXmlNode* root = xml.GetRoot();
    std::set<std::string> seen;
    bool geometry = false;
    // Checks name, class, id and child instructions of each element in one pass. An svg element
    // passes only as the root, and "seen" collects the ids that the probe id must avoid.
    for (wxXmlNode* node : QualifyBreadthFirst(root)) {
        if (!kAllowed.count(node->GetName()) || (node->GetName() == wxS("svg") && node != root) ||
            QualifyHasAttr(node, "class"))
            QualifyRefuse(wxTRANSLATE("Sprite insertion accepts class-free geometry and local gradients only."));
        if (QualifyHasAttr(node, "id")) {
            const std::string id = QualifyAttr(node, "id");
            if (id.empty() || !seen.insert(id).second)
                QualifyRefuse(wxTRANSLATE("The inserted artwork contains repeated SVG IDs."));
        }
        for (wxXmlNode* c = node->GetChildren(); c; c = c->GetNext())
            if (c->GetType() == wxXML_PI_NODE)
                QualifyRefuse(wxTRANSLATE("Processing instructions cannot be inserted into a sprite."));
        geometry = geometry || kGeometry.count(node->GetName());
    }
    // A paste of gradients, titles or empty groups alone passes the name check but has nothing to
    // draw.
    if (!geometry)
        QualifyRefuse(wxTRANSLATE("The inserted SVG contains no editable geometry."));

    // Each round appends one "-", so a drawing that already uses "sw-paste-probe" gets
    // "sw-paste-probe-". The id is needed only when the root has none.
    std::string probeId = "sw-paste-probe";
    while (seen.count(probeId))
        probeId += "-";
    // The pasted root becomes the symbol itself, so its viewBox and presentation attributes reach
    // the probe with the children. The copy passes to the wrapper through AddChild.
    auto* symbol = new wxXmlNode(*root);
    symbol->SetName(wxS("symbol"));
    if (!QualifyHasAttr(symbol, "id"))
        symbol->AddAttribute(wxS("id"), wxString::FromUTF8(probeId));
    auto* wrapper = new wxXmlNode(wxXML_ELEMENT_NODE, wxS("svg"));
    wrapper->AddAttribute(wxS("xmlns"), wxS("http://www.w3.org/2000/svg"));
    wrapper->AddAttribute(wxS("xmlns:xlink"), wxS("http://www.w3.org/1999/xlink"));
    wrapper->AddChild(symbol);
    const std::string probeText = SerializeXmlRoot(wrapper).utf8_string();
    std::string projected, message;
    // An empty projection counts as a refusal even when the probe reports success.
    if (!CurrentSpritePasteProbe().ProjectSingleEntry(probeText, projected, message) || projected.empty())
        QualifyRefuse(message.empty()
                          ? wxTRANSLATE("The inserted SVG contains unsupported or external appearance context.")
                          : message);

    wxXmlDocument art;
    if (!QualifyLoad(projected, art))
        QualifyRefuse(wxTRANSLATE("The qualified paste could not be read."));
    wxXmlNode* artRoot = art.GetRoot();

    {
        // The classic locale keeps the decimal point fixed. Values must be separated by blanks:
        // "0,0,24,24" stops at the first comma with one number read and is refused, as is a
        // missing viewBox.
        std::istringstream in(QualifyAttr(artRoot, "viewBox"));
        in.imbue(std::locale::classic());
        double box[4] = {0, 0, 0, 0};
        int read = 0;
        while (read < 4 && in >> box[read])
            ++read;
        if (read != 4 || box[0] != 0 || box[1] != 0 || !(box[2] > 0) || !(box[3] > 0) || !std::isfinite(box[2]) ||
            !std::isfinite(box[3]))
            QualifyRefuse(wxTRANSLATE("Sprite insertion requires a zero-origin finite viewport."));
        const char* names[2] = {"width", "height"};
        // Width and height may be absent, but when given they must be plain numbers equal to the
        // viewBox size. With "0 0 24 24", width="24" passes while "48" and "24px" are refused.
        for (int k = 0; k < 2; ++k) {
            if (!QualifyHasAttr(artRoot, names[k]))
                continue;
            double value = 0;
            if (!QualifyNumber(QualifyAttr(artRoot, names[k]), value, true) || value != box[2 + k])
                QualifyRefuse(wxTRANSLATE("Sprite insertion requires matching numeric viewport dimensions."));
        }
    }

    std::shared_ptr<swsvg::SpriteSession> session = document.GetSpriteSession();
    std::string reason;
    const std::string spriteSource = session ? session->EffectiveSource(reason) : std::string();
    if (spriteSource.empty())
        QualifyRefuse(reason);
    wxXmlDocument sprite;
    if (!QualifyLoad(spriteSource, sprite))
        QualifyRefuse(wxTRANSLATE("The complete sprite ID inventory is unavailable."));
    for (wxXmlNode* node : QualifyBreadthFirst(sprite.GetRoot()))
        if (QualifyHasAttr(node, "id"))
            inventory.insert(QualifyAttr(node, "id"));
    // Ids of the live element tree are added to those read from the sprite source, so an id held
    // by only one of the two is still taken.
    if (wxlunasvg::Document* model = document.GetElementModel(); model && model->rootElement()) {
        std::vector<wxlunasvg::SVGElement*> stack{model->rootElement()};
        while (!stack.empty()) {
            wxlunasvg::SVGElement* e = stack.back();
            stack.pop_back();
            const std::string& id = e->getAttribute(wxlunasvg::PropertyID::Id);
            if (!id.empty())
                inventory.insert(id);
            for (wxlunasvg::SVGNode* c = e->firstChild(); c; c = c->nextSibling())
                if (c->isElement())
                    stack.push_back(static_cast<wxlunasvg::SVGElement*>(c));
        }
    }
    const std::vector<wxXmlNode*> artNodes = QualifyBreadthFirst(artRoot);
    std::set<std::string> artIds;
    for (wxXmlNode* node : artNodes)
        if (QualifyHasAttr(node, "id"))
            artIds.insert(QualifyAttr(node, "id"));
    // The artwork's old ids are reserved before any new one is chosen, so no new id can equal an
    // old one and no reference becomes ambiguous during the rewrite.
    inventory.insert(artIds.begin(), artIds.end());

    SpriteRenameTable renames;
    // Every id is renamed, even one that is free. For artwork ids "a" and "a-paste", the first
    // finds "a-paste" taken and becomes "a-paste-2"; the second becomes "a-paste-paste".
    for (const std::string& id : artIds) {
        std::string candidate = id + "-paste";
        for (int counter = 2; inventory.count(candidate); ++counter)
            candidate = id + "-paste-" + std::to_string(counter);
        inventory.insert(candidate);
        renames.emplace(id, candidate);
    }

    for (wxXmlNode* node : artNodes) {
        for (wxXmlAttribute* a = node->GetAttributes(); a; a = a->GetNext()) {
            const wxString name = a->GetName();
            std::string value = a->GetValue().utf8_string();
            if (name == wxS("id")) {
                auto it = renames.find(value);
                if (it != renames.end())
                    a->SetValue(wxString::FromUTF8(it->second));
                continue;
            }
            // Only a reference starting with "#" and at least one more character is looked up; one
            // that names no artwork id keeps its value.
            if ((name == wxS("href") || name == wxS("xlink:href")) && value.size() >= 2 && value[0] == '#') {
                auto it = renames.find(std::string_view(value).substr(1));
                if (it != renames.end())
                    value = "#" + it->second;
            }
            value = QualifyRewriteUrls(value, renames);
            a->SetValue(wxString::FromUTF8(value));
        }
    }

    static const char* const kRootPresentation[] = {"clip-rule",         "color",          "fill",
                                                    "fill-opacity",      "fill-rule",      "opacity",
                                                    "shape-rendering",   "stroke",         "stroke-dasharray",
                                                    "stroke-dashoffset", "stroke-linecap", "stroke-linejoin",
                                                    "stroke-miterlimit", "stroke-opacity", "stroke-width",
                                                    "visibility"};
    // Moves the listed attributes and the drawing into one group, so the shapes keep inheriting
    // from it what they took from the root. An svg with fill="red", defs and a path becomes an svg
    // with defs and a g that has the fill and holds the path.
    auto* group = new wxXmlNode(wxXML_ELEMENT_NODE, wxS("g"));
    for (const char* name : kRootPresentation) {
        const wxString key = wxString::FromUTF8(name);
        wxString value;
        if (artRoot->GetAttribute(key, &value)) {
            group->AddAttribute(key, value);
            artRoot->DeleteAttribute(key);
        }
    }
    for (wxXmlNode* child = artRoot->GetChildren(); child;) {
        // Fetched first, because the child may be unlinked or deleted before the loop moves on.
        wxXmlNode* next = child->GetNext();
        if (child->GetType() == wxXML_ELEMENT_NODE && child->GetName() != wxS("defs")) {
            // RemoveChild only unlinks, so the node must be deleted or given a new parent. Only
            // titles and descriptions directly under the root are dropped; nested ones stay.
            artRoot->RemoveChild(child);
            if (child->GetName() == wxS("title") || child->GetName() == wxS("desc"))
                delete child;
            else
                group->AddChild(child);
        }
        child = next;
    }
    artRoot->AddChild(group);
    // A copy is serialized because "art" still owns artRoot and deletes it at the end.
    return SerializeXmlRoot(new wxXmlNode(*artRoot));
}

}  // namespace sw
