// Outside drawings inserted into an icon of a session, or replacing its
// drawing. A sprite is one SVG document with one id space: every inserted id
// is made private and every reference must stay inside its drawing.
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <wx/log.h>
#include <wx/translation.h>
#include <wx/xml/xml.h>

#include "common/text/TextConversion.h"
#include "sprites/engine/SpriteXml.h"
#include "sprites/session/SpriteArtworkQualification.h"
#include "sprites/session/SpriteSession.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/optimize/XmlTreeWriter.h"
#include "svg/sanitize/SvgImport.h"
#include "svg/sanitize/SvgSanitizer.h"
#include "svg/validation/SourceDecoding.h"

namespace swsprite {

namespace {

// The count and byte limits hold for a whole insertion, not for each drawing; a replacement uses
// the byte limit for its one drawing.
constexpr std::size_t kMaxInsertedDrawings = 1000;
constexpr std::size_t kMaxArtworkBytes = 16777216;
// Counts bytes and is applied before any prefix or suffix, so a finished id can be longer:
// "artwork-" plus 80 bytes plus "-paste" is 94.
constexpr std::size_t kMaxIdStem = 80;
// wxTRANSLATE only marks the literal for the message catalogue; the pointer still holds the
// untranslated text.
const char* const kArtworkUnreadable = wxTRANSLATE("The private sprite artwork could not be read safely.");
const char* const kArtworkUnvalidated = wxTRANSLATE("The sprite operation could not be validated safely.");

// Allow-list for a qualified drawing: one element outside it, such as text, image, use or style,
// makes InsertArtwork refuse the whole insertion.
const std::set<wxString>& InsertableElements()
{
    static const std::set<wxString> names = {"svg",  "g",        "path",    "rect", "circle",         "ellipse",
                                             "line", "polyline", "polygon", "defs", "linearGradient", "radialGradient",
                                             "stop", "title",    "desc"};
    return names;
}

const std::set<wxString>& InsertableShapes()
{
    static const std::set<wxString> names = {"path", "rect", "circle", "ellipse", "line", "polyline", "polygon"};
    return names;
}

// Attributes the drawing's root hands down when InsertArtwork leaves that root behind. The xlink
// declaration is among them because a moved xlink:href needs its prefix bound.
const std::vector<wxString>& CarriedPresentation()
{
    static const std::vector<wxString> names = {"fill",
                                                "stroke",
                                                "color",
                                                "opacity",
                                                "fill-opacity",
                                                "stroke-opacity",
                                                "stroke-width",
                                                "stroke-linecap",
                                                "stroke-linejoin",
                                                "stroke-miterlimit",
                                                "stroke-dasharray",
                                                "stroke-dashoffset",
                                                "fill-rule",
                                                "clip-rule",
                                                "visibility",
                                                "shape-rendering",
                                                "xmlns:xlink"};
    return names;
}

// Returns false in every case, so a caller can fail in one return statement; an empty message from
// a helper becomes the general text rather than a blank error.
bool ArtworkFails(wxString* error, const wxString& message)
{
    SetError(error, message.empty() ? wxString(kArtworkUnvalidated) : message);
    return false;
}

// The vector is both result and queue: the node itself comes first, and deep nesting costs no call
// stack. The loop goes by index because push_back may move the storage. The node must not be null.
std::vector<wxXmlNode*> CollectElementsBreadthFirst(wxXmlNode* node)
{
    std::vector<wxXmlNode*> elements{node};
    for (std::size_t q = 0; q < elements.size(); ++q)
        for (wxXmlNode* child = elements[q]->GetChildren(); child; child = child->GetNext())
            if (child->GetType() == wxXML_ELEMENT_NODE)
                elements.push_back(child);
    return elements;
}

// Adds to the set without clearing it, so the ids of several documents can be gathered by repeated
// calls.
void CollectIdAttributes(wxXmlNode* node, std::set<std::string>& reserved)
{
    for (wxXmlNode* element : CollectElementsBreadthFirst(node)) {
        wxString id;
        if (element->GetAttribute("id", &id))
            reserved.insert(sw::ToUtf8(id));
    }
}

// Compares ranges instead of asking the C library, so the locale has no influence and the bytes of
// a multi-byte UTF-8 character are not letters.
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Reserves the id it returns, so the next call cannot hand it out again. With "sun" and "sun-2"
// taken, base "sun" gives "sun-3".
std::string MakeUniqueId(const std::string& base, std::set<std::string>& reserved)
{
    std::string id = base;
    for (unsigned n = 2; reserved.count(id); ++n)
        id = base + "-" + std::to_string(n);
    reserved.insert(id);
    return id;
}

bool IsArtworkBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Ignores ASCII case, so "URL(#a)" counts as well. Leading blanks must be gone already.
bool StartsWithUrl(const std::string& trimmed)
{
    if (trimmed.size() < 4)
        return false;
    static const char lower[] = "url(";
    for (std::size_t i = 0; i < 4; ++i) {
        char c = trimmed[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != lower[i])
            return false;
    }
    return true;
}

// The private id for a local reference "#id"; false with the message.
bool PrivateTarget(const std::string& reference, const std::map<std::string, std::string>& privateIds,
                   std::string& target, wxString& message)
{
    // The first byte decides: "other.svg#a" is refused as external although it has a fragment.
    if (reference.empty() || reference[0] != '#') {
        message = wxTRANSLATE("Inserted artwork cannot reference resources outside its own drawing.");
        return false;
    }
    // A bare "#" looks up the empty id, which is never in the map because MakeArtworkIdsPrivate
    // refuses empty ids.
    const auto found = privateIds.find(reference.substr(1));
    if (found == privateIds.end()) {
        message = wxTRANSLATE("An inserted artwork reference has no private resource target.");
        return false;
    }
    target = found->second;
    return true;
}

// Rewrites the value of a url() paint; other paints stay as they are.
bool RewritePaint(std::string& value, const std::map<std::string, std::string>& privateIds, wxString& message)
{
    // Trimming only moves offsets, so the blanks around the paint survive the rewrite.
    std::size_t begin = 0;
    while (begin < value.size() && IsArtworkBlank(value[begin]))
        ++begin;
    std::size_t end = value.size();
    while (end > begin && IsArtworkBlank(value[end - 1]))
        --end;
    // Paints such as "none" or "#ff0000" leave here unchanged and count as success.
    if (!StartsWithUrl(value.substr(begin, end - begin)))
        return true;
    // The closing bracket must be the last non-blank byte, so a paint with a fallback colour,
    // "url(#a) red", is refused. The check also rules out a bare "url(", which keeps the inner
    // range below from being negative.
    if (value[end - 1] != ')') {
        message = wxTRANSLATE("An inserted paint URL is not a qualified local reference.");
        return false;
    }
    std::size_t inner = begin + 4;
    std::size_t innerEnd = end - 1;
    while (inner < innerEnd && IsArtworkBlank(value[inner]))
        ++inner;
    while (innerEnd > inner && IsArtworkBlank(value[innerEnd - 1]))
        --innerEnd;
    std::size_t refBegin = inner;
    std::size_t refEnd = innerEnd;
    if (inner < innerEnd && (value[inner] == '\'' || value[inner] == '"')) {
        // The length test catches a lone quote, which would otherwise match itself as its own
        // closing quote.
        if (innerEnd - inner < 2 || value[innerEnd - 1] != value[inner]) {
            message = wxTRANSLATE("An inserted paint URL has unmatched quotes.");
            return false;
        }
        ++refBegin;
        --refEnd;
    }
    std::string target;
    if (!PrivateTarget(value.substr(refBegin, refEnd - refBegin), privateIds, target, message))
        return false;
    // Only the bytes between the quotes or blanks are exchanged: with a mapped to a-paste, "url(
    // '#a' )" becomes "url( '#a-paste' )".
    value = value.substr(0, refBegin) + "#" + target + value.substr(refEnd);
    return true;
}

// Parser messages are silenced while it runs; the caller gets one general error instead. A
// document without a root counts as unreadable.
bool ParsePrivateSvg(const wxString& text, wxXmlDocument& document, wxString* error)
{
    wxLogNull quiet;
    if (!swsvg::ParseSvgForRewrite(sw::ToUtf8(swsvg::DecodeSourceAsUtf8(text)), document) || !document.GetRoot()) {
        SetError(error, kArtworkUnreadable);
        return false;
    }
    return true;
}

// Empty output is a failure too, so a caller that gets true has text to compose.
bool WriteArtworkDocument(const wxXmlDocument& document, wxString& text)
{
    wxLogNull quiet;
    std::string written;
    // No indent inside text content, where SVG would draw it.
    if (!swsvg::WriteXmlTreeAsUtf8(document, 2, written, true))
        return false;
    text = sw::FromUtf8(written);
    return !text.empty();
}

// Looks in both places a document type can be held: as a node beside the root and as the
// document's own doctype record. A document without a document node is allowed for.
bool HasDoctype(const wxXmlDocument& document)
{
    for (const wxXmlNode* node = document.GetDocumentNode() ? document.GetDocumentNode()->GetChildren() : nullptr; node;
         node = node->GetNext())
        if (node->GetType() == wxXML_DOCUMENT_TYPE_NODE)
            return true;
    return !document.GetDoctype().GetRootName().empty();
}

}  // namespace

// Renames each id of the drawing and the references to it. It works in two passes because a
// reference may come before its target, so the map must be complete first. After a failure the
// tree may be half rewritten and the set has grown; the callers here then give up both.
bool MakeArtworkIdsPrivate(wxXmlNode* root, std::set<std::string>& reserved, wxString& message)
{
    const std::vector<wxXmlNode*> elements = CollectElementsBreadthFirst(root);
    std::set<std::string> own;
    for (wxXmlNode* element : elements) {
        wxString id;
        // A repeated id would leave a reference with two possible targets, so the drawing is
        // refused before anything is renamed.
        if (element->GetAttribute("id", &id) && (id.empty() || !own.insert(sw::ToUtf8(id)).second)) {
            message = wxTRANSLATE("The inserted artwork contains repeated or empty SVG identifiers.");
            return false;
        }
    }
    // The drawing's old ids are reserved too, so that no new id equals an old one. With "a" and
    // "a-paste" in one drawing, "a" becomes "a-paste-2" and "a-paste" becomes "a-paste-paste".
    reserved.insert(own.begin(), own.end());
    std::map<std::string, std::string> privateIds;
    for (const std::string& id : own)
        privateIds[id] = MakeUniqueId(MakeArtworkIdStem(sw::FromUtf8(id)) + "-paste", reserved);
    for (wxXmlNode* element : elements) {
        for (wxXmlAttribute* attribute = element->GetAttributes(); attribute; attribute = attribute->GetNext()) {
            const wxString name = attribute->GetName();
            std::string value = sw::ToUtf8(attribute->GetValue());
            if (name == "id") {
                // The lookup cannot add an entry, since the first pass recorded each id.
                value = privateIds[value];
            } else if (name == "href" || name == "xlink:href") {
                std::size_t begin = 0;
                std::size_t end = value.size();
                while (begin < end && IsArtworkBlank(value[begin]))
                    ++begin;
                while (end > begin && IsArtworkBlank(value[end - 1]))
                    --end;
                // An empty or blank link points at nothing and is left as it is.
                if (begin == end)
                    continue;
                std::string target;
                if (!PrivateTarget(value.substr(begin, end - begin), privateIds, target, message))
                    return false;
                value = value.substr(0, begin) + "#" + target + value.substr(end);
            } else if (name == "fill" || name == "stroke") {
                if (!RewritePaint(value, privateIds, message))
                    return false;
            } else {
                continue;
            }
            attribute->SetValue(sw::FromUtf8(value));
        }
    }
    return true;
}

// Turns free text into the start of an id: runs of other bytes become one hyphen and are dropped
// at the front. "My Sun & Moon" gives "My-Sun-Moon", and "24 hours" gives "artwork-24-hours".
std::string MakeArtworkIdStem(const wxString& text)
{
    const std::string bytes = sw::ToUtf8(text);
    std::string stem;
    for (char c : bytes) {
        if (stem.size() >= kMaxIdStem)
            break;
        if (IsAsciiLetter(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_')
            stem += c;
        else if (!stem.empty() && stem.back() != '-')
            stem += '-';
    }
    // Trailing hyphens and dots go before the empty test, so a text of dots alone ends as
    // "artwork".
    while (!stem.empty() && (stem.back() == '-' || stem.back() == '.'))
        stem.pop_back();
    if (stem.empty())
        return "artwork";
    // An id must not begin with a digit, hyphen or dot under XML naming rules, hence the prefix.
    if (!IsAsciiLetter(stem[0]) && stem[0] != '_')
        stem = "artwork-" + stem;
    return stem;
}

// Adds the drawings to a private copy of the icon's canvas, composes that into the sprite text and
// hands the text to PrepareSourceReplacement for the two states. One unsuitable drawing fails the
// whole call, and the drawings before it are dropped with the copy.
bool Session::InsertArtwork(std::size_t index, const std::vector<ArtworkDrawing>& drawings,
                            std::shared_ptr<StructureState>& before, std::shared_ptr<StructureState>& after,
                            std::vector<std::int32_t>& elementIds, wxString* error)
{
    SetError(error, wxString());
    before.reset();
    after.reset();
    elementIds.clear();
    if (IsSharedEditingActive()) {
        SetError(error, wxTRANSLATE("Finish shared-symbol editing before inserting artwork."));
        return false;
    }
    // Nothing to insert is a success with both states null, so a caller must test them before use.
    if (drawings.empty())
        return true;
    if (drawings.size() > kMaxInsertedDrawings) {
        SetError(error, wxTRANSLATE("Insert at most 1,000 SVG drawings in one operation."));
        return false;
    }
    std::size_t total = 0;
    for (const ArtworkDrawing& drawing : drawings) {
        const std::size_t size = sw::ToUtf8(drawing.svg).size();
        total += size;
        // Two drawings of 9 MiB pass one by one but fail on the sum. Testing the single size as
        // well means a sum that wrapped around could not slip through.
        if (size > kMaxArtworkBytes || total > kMaxArtworkBytes) {
            SetError(error, wxTRANSLATE("The complete artwork insertion is limited to 16 MiB of SVG source."));
            return false;
        }
    }
    if (!IsEntryEditable(index)) {
        SetError(error, wxTRANSLATE("Select an editable sprite icon before inserting SVG artwork."));
        return false;
    }
    Source pending;
    wxString effective;
    if (!LoadEffective(pending, error, &effective))
        return false;
    wxString message;
    const std::shared_ptr<qvSvgDocument> workspace = PrepareEntryWorkspace(index, &message);
    if (!workspace || !IsEntryEditable(index))
        return ArtworkFails(error, message);
    // Kept unchanged to the end: Compose receives it beside the edited text as the state the edit
    // started from.
    const wxString baseline = workspace->GetSvgText();
    swsvg::ViewBoxRect box;
    // The origin must be 0,0 because only width and height are passed on to the qualification
    // below; ReplaceArtwork passes the origin as well.
    if (!swsvg::ReadSvgViewBox(baseline, box) || box.x != 0 || box.y != 0) {
        SetError(error, wxTRANSLATE("The active sprite editing canvas cannot accept artwork safely."));
        return false;
    }
    // The canvas is edited and written back; the whole sprite is parsed only for its ids.
    wxXmlDocument canvas;
    wxXmlDocument whole;
    if (!ParsePrivateSvg(baseline, canvas, error) || !ParsePrivateSvg(effective, whole, error))
        return false;
    // One set serves all drawings of the call. If the same drawing with id "a" comes twice, the
    // first gets "a-paste" and the second "a-paste-2".
    std::set<std::string> reserved;
    CollectIdAttributes(canvas.GetRoot(), reserved);
    CollectIdAttributes(whole.GetRoot(), reserved);
    std::vector<wxString> inserted;
    for (const ArtworkDrawing& drawing : drawings) {
        wxString qualified;
        if (!QualifyArtworkForSprite(drawing.svg, box.width, box.height, qualified, &message, drawing.fitToIcon))
            return ArtworkFails(error, message);
        wxXmlDocument parsed;
        if (!ParsePrivateSvg(qualified, parsed, error))
            return false;
        wxXmlNode* root = parsed.GetRoot();
        if (root->GetName() != "svg" || HasDoctype(parsed)) {
            SetError(error, wxTRANSLATE("The prepared artwork is not a private SVG drawing."));
            return false;
        }
        bool hasShape = false;
        for (wxXmlNode* element : CollectElementsBreadthFirst(root)) {
            // A class would pick up the sprite's own style rules, and a style attribute may hold
            // references that MakeArtworkIdsPrivate does not read, as it looks at id, link, fill
            // and stroke attributes.
            if (!InsertableElements().count(element->GetName()) || (element != root && element->GetName() == "svg") ||
                element->HasAttribute("class") || element->HasAttribute("style")) {
                SetError(
                    error,
                    wxTRANSLATE("The prepared artwork contains content that cannot be inserted into a sprite safely."));
                return false;
            }
            hasShape = hasShape || InsertableShapes().count(element->GetName()) > 0;
        }
        if (!hasShape) {
            SetError(error, wxTRANSLATE("The SVG drawing contains no editable artwork."));
            return false;
        }
        // Must run while the elements still hang under the drawing's root; once they are moved, a
        // walk from that root would miss them.
        if (!MakeArtworkIdsPrivate(root, reserved, message))
            return ArtworkFails(error, message);
        // The list is taken before anything moves, because moving a node changes the sibling links
        // this loop follows. Title and desc stay behind, so the icon keeps its own.
        std::vector<wxXmlNode*> top;
        for (wxXmlNode* child = root->GetChildren(); child; child = child->GetNext())
            if (child->GetType() == wxXML_ELEMENT_NODE && child->GetName() != "title" && child->GetName() != "desc")
                top.push_back(child);
        wxXmlNode* target = canvas.GetRoot();
        if (drawing.asGroup) {
            auto* group = new wxXmlNode(wxXML_ELEMENT_NODE, "g");
            // The group takes its id from the drawing's name without "-paste"; a second drawing
            // called "sun" becomes "sun-2".
            const std::string id = MakeUniqueId(MakeArtworkIdStem(drawing.name), reserved);
            group->AddAttribute("id", sw::FromUtf8(id));
            // The children inherited these from the root that is left behind, so the group has to
            // supply them.
            for (const wxString& name : CarriedPresentation()) {
                wxString value;
                if (root->GetAttribute(name, &value))
                    group->AddAttribute(name, value);
            }
            for (wxXmlNode* child : top) {
                // RemoveChild unlinks without deleting, which passes ownership on. A node left in
                // both trees would be deleted twice.
                root->RemoveChild(child);
                group->AddChild(child);
            }
            // Appended last, so the drawing paints over what the icon already shows, and later
            // drawings over earlier ones.
            target->AddChild(group);
            inserted.push_back(sw::FromUtf8(id));
            continue;
        }
        // Checked for the whole list before the first move. A top-level defs is refused as well,
        // so a drawing with gradients there needs a group.
        for (wxXmlNode* child : top)
            if (child->GetName() != "path") {
                SetError(error, wxTRANSLATE("Only paths can be placed without a group."));
                return false;
            }
        for (wxXmlNode* path : top) {
            wxString id;
            // An existing id is already private at this point; a path without one gets
            // "trace-path", then "trace-path-2".
            if (!path->GetAttribute("id", &id)) {
                id = sw::FromUtf8(MakeUniqueId("trace-path", reserved));
                path->AddAttribute("id", id);
            }
            for (const wxString& name : CarriedPresentation()) {
                wxString value;
                // The path's own value wins over the root's, just as it would by inheritance.
                if (!path->HasAttribute(name) && root->GetAttribute(name, &value))
                    path->AddAttribute(name, value);
            }
            // Must follow the copying above: a root value of 0.5 is then kept, and 1 is written
            // only where neither had one. The explicit value stops the path from inheriting an
            // opacity from the icon.
            if (!path->HasAttribute("fill-opacity"))
                path->AddAttribute("fill-opacity", "1");
            if (!path->HasAttribute("stroke-opacity"))
                path->AddAttribute("stroke-opacity", "1");
            root->RemoveChild(path);
            target->AddChild(path);
            inserted.push_back(id);
        }
    }
    wxString serialised;
    if (!WriteArtworkDocument(canvas, serialised)) {
        SetError(error, wxTRANSLATE("The private artwork insertion could not be serialized."));
        return false;
    }
    wxString composed;
    if (!pending.Compose({EntryEdit{index, serialised, baseline}}, composed, &message))
        return ArtworkFails(error, message);
    // The inserted ids go along in drawing order, one for each group or loose path, together with
    // the list that receives the element ids.
    return PrepareSourceReplacement(composed, index, before, after, error, inserted, &elementIds);
}

bool Session::ReplaceEntryArtwork(std::size_t index, const wxString& svg, std::shared_ptr<StructureState>& before,
                                  std::shared_ptr<StructureState>& after, wxString* error)
{
    // Changes this icon alone, so the entry itself must be editable.
    return ReplaceArtwork(index, svg, false, before, after, error);
}

bool Session::ReplaceSharedSymbolArtwork(std::size_t index, const wxString& svg,
                                         std::shared_ptr<StructureState>& before,
                                         std::shared_ptr<StructureState>& after, wxString* error)
{
    // Changes the symbol for each icon that uses it, so the symbol must qualify for shared
    // editing.
    return ReplaceArtwork(index, svg, true, before, after, error);
}

// Replaces the content of an icon but keeps its id, view box, title and description. If the sprite
// text comes out unchanged, the call succeeds with both states null.
bool Session::ReplaceArtwork(std::size_t index, const wxString& svg, bool shared,
                             std::shared_ptr<StructureState>& before, std::shared_ptr<StructureState>& after,
                             wxString* error)
{
    SetError(error, wxString());
    before.reset();
    after.reset();
    if (IsSharedEditingActive()) {
        SetError(error, wxTRANSLATE("Finish shared-symbol editing before replacing sprite artwork."));
        return false;
    }
    if (index >= EntryCount()) {
        SetError(error, wxTRANSLATE("The requested sprite icon does not exist."));
        return false;
    }
    if (sw::ToUtf8(svg).size() > kMaxArtworkBytes) {
        SetError(error, wxTRANSLATE("Artwork replacement is limited to 16 MiB of SVG source."));
        return false;
    }
    wxString message;
    // The replacement starts from the text with the workspace edits composed in, so these are part
    // of the result. Empty text is taken as a failure.
    const wxString composedText = ComposeWorkspaceEdits(&message);
    Source pending;
    if (composedText.empty() || pending.Load(composedText, &message) != Source::LoadResult::Loaded)
        return ArtworkFails(error, message);
    std::vector<std::size_t> invalidate;
    if (shared) {
        const SharedResource qualification = pending.QualifySharedSymbol(index);
        if (!qualification.editable)
            return ArtworkFails(error, qualification.reason);
        // A shared edit alters the look of the users too, so they are listed together with the
        // symbol itself.
        invalidate = qualification.users;
        invalidate.push_back(index);
        if (index >= pending.Entries().size()) {
            SetError(error, wxTRANSLATE("The sprite icon does not exist."));
            return false;
        }
        // A shared symbol needs only to be previewable here, as QualifySharedSymbol has judged
        // whether it can be edited; a single icon must be editable.
        if (!pending.Entries()[index].previewable)
            return ArtworkFails(error, pending.Entries()[index].reason);
    } else {
        if (!IsEntryEditable(index))
            return ArtworkFails(error, EntryUnavailableReason(index));
        if (index >= pending.Entries().size()) {
            SetError(error, wxTRANSLATE("The sprite icon does not exist."));
            return false;
        }
        if (!pending.Entries()[index].editable)
            return ArtworkFails(error, pending.Entries()[index].reason);
        invalidate.push_back(index);
    }
    // Serves three ends: it gives the view box, the attributes and title to keep, and the state
    // the edit is compared with.
    wxString projection;
    if (!pending.BuildExportSource(index, projection, &message))
        return ArtworkFails(error, message);
    swsvg::ViewBoxRect box;
    // Written as negated comparisons so that a NaN size is refused too; "width <= 0" would let it
    // pass.
    if (!swsvg::ReadSvgViewBox(projection, box) || !(box.width > 0) || !(box.height > 0)) {
        SetError(error, wxTRANSLATE("The sprite icon needs a finite viewBox before replacing its artwork."));
        return false;
    }
    wxString qualified;
    // The full rectangle is passed so the origin counts: a view box of "10 20 24 24" gives the
    // sizes 24 and 24 and the frame 10, 20, 24, 24.
    if (!QualifyArtworkForSprite(svg, box.width, box.height, qualified, &message, false,
                                 std::array<double, 4>{box.x, box.y, box.width, box.height}))
        return ArtworkFails(error, message);
    wxXmlDocument icon;
    wxXmlDocument replacement;
    wxXmlDocument whole;
    if (!ParsePrivateSvg(projection, icon, error) || !ParsePrivateSvg(qualified, replacement, error) ||
        !ParsePrivateSvg(composedText, whole, error))
        return false;
    // The ids of the drawing being replaced are reserved as well, so the new artwork never takes
    // over one of them.
    std::set<std::string> reserved;
    CollectIdAttributes(whole.GetRoot(), reserved);
    wxXmlNode* root = replacement.GetRoot();
    if (!MakeArtworkIdsPrivate(root, reserved, message))
        return ArtworkFails(error, message);
    // Names are gathered first because DeleteAttribute frees the attribute the loop would be
    // standing on.
    std::vector<wxString> dropped;
    for (wxXmlAttribute* a = root->GetAttributes(); a; a = a->GetNext()) {
        const wxString name = a->GetName();
        if (name == "id" || name == "viewBox" || name == "preserveAspectRatio" || name == "overflow" ||
            name == "role" || name.StartsWith("data-") || name.StartsWith("aria-"))
            dropped.push_back(name);
    }
    for (const wxString& name : dropped)
        root->DeleteAttribute(name);
    // Must come after the ids were made private, or the icon's own id "home" would turn into
    // "home-paste" and references to it would break. Other root attributes, such as fill, remain
    // those of the new drawing.
    const wxXmlNode* iconRoot = icon.GetRoot();
    for (const char* name : {"id", "viewBox", "preserveAspectRatio", "overflow"}) {
        wxString value;
        if (iconRoot->GetAttribute(name, &value))
            root->AddAttribute(name, value);
    }
    for (wxXmlNode* child = root->GetChildren(); child;) {
        // The next sibling is read before the child is unlinked and deleted.
        wxXmlNode* following = child->GetNext();
        if (child->GetType() == wxXML_ELEMENT_NODE && (child->GetName() == "title" || child->GetName() == "desc")) {
            root->RemoveChild(child);
            delete child;
        }
        child = following;
    }
    // Read after the removal above, so it cannot point at a deleted node. Since each copy goes
    // directly before this same node, title and desc keep their order at the front.
    wxXmlNode* first = root->GetChildren();
    for (const wxXmlNode* child = iconRoot->GetChildren(); child; child = child->GetNext()) {
        if (child->GetType() != wxXML_ELEMENT_NODE || (child->GetName() != "title" && child->GetName() != "desc"))
            continue;
        // A deep copy, because the original still belongs to the icon's document, which deletes it
        // at the end.
        auto* copy = new wxXmlNode(*child);
        if (first)
            root->InsertChild(copy, first);
        else
            root->AddChild(copy);
    }
    wxString serialised;
    if (!WriteArtworkDocument(replacement, serialised)) {
        SetError(error, wxTRANSLATE("The replacement drawing could not be serialized."));
        return false;
    }
    wxString result;
    const EntryEdit edit{index, serialised, projection};
    const bool applied =
        shared ? pending.ApplySharedSymbolEdit(edit, result, &message) : pending.Compose({edit}, result, &message);
    if (!applied)
        return ArtworkFails(error, message);
    // Without a change there is nothing to undo, so no states are prepared.
    if (result == composedText)
        return true;
    // A shared edit names no single icon; the list of affected entries tells which ones are out of
    // date.
    return PrepareSourceReplacement(result, shared ? std::nullopt : std::optional<std::size_t>(index), before, after,
                                    error, {}, nullptr, invalidate);
}

}  // namespace swsprite
