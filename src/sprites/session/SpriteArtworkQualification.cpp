/*
 * Turns the text of a standalone SVG drawing into artwork sized and positioned for one sprite
 * icon. The text is scanned raw, validated and parsed, and its tree is then checked and wrapped as
 * the single symbol of a throwaway sprite that the engine's loader must find editable. That trial
 * runs twice, before and after the CSS is turned into attributes, and the second run supplies the
 * projection that is measured and mapped onto the destination. Scale and offset are finally worked
 * into the geometry, so the result carries no root transform. A failing step returns false through
 * an optional message, and the output string is assigned only once the last check has passed.
 */
#include "sprites/session/SpriteArtworkQualification.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <wx/log.h>
#include <wx/translation.h>
#include <wx/xml/xml.h>

#include "commands/RenderedBounds.h"
#include "common/text/TextConversion.h"
#include "common/text/TextNote.h"
#include "sprites/engine/SpriteSource.h"
#include "sprites/engine/SpriteText.h"
#include "styles/embedded/EmbeddedCss.h"
#include "svg/document/BatchInputChecks.h"
#include "svg/model/Element.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"
#include "svg/sanitize/SvgImport.h"
#include "svg/sanitize/SvgSanitizer.h"
#include "svg/validation/NumericChecks.h"
#include "svg/validation/SourceDecoding.h"
#include "svg/validation/SourceDiagnostics.h"
#include "svg/validation/SourceValidation.h"

namespace swsprite {

namespace {

// Largest finite float. Sizes and offsets are computed in double here, while measured bounds are
// held in float, so values beyond this are refused.
constexpr double kArtworkFloatLimit = 3.4028234663852886e38;
// Temporary id given to the root while it is tried as a symbol; it is removed again before the
// result is written.
const char* const kArtworkProbeId = "sw-artwork-probe";

// State carried through the recursion of CheckArtworkTree. The caller sets root beforehand, and
// afterwards reads error on failure, or ids and inlineCss on success.
struct ArtworkCheck {
    wxString error;
    const wxXmlNode* root = nullptr;
    std::set<std::string> ids;
    bool inlineCss = false;
};

// Returns false in every case, so a caller can report and leave in one statement; error may be
// null.
bool FailArtwork(wxString* error, const wxString& message)
{
    if (error)
        *error = message;
    return false;
}

bool IsXmlBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The standard SVG 1.1 DOCTYPE as a whole, in either quote style and with
// either scheme; read by hand, since the text comes from outside.
bool IsStandardSvgDoctype(std::string_view d)
{
    // Cursor shared by the three lambdas below. It moves only past matched text and so never
    // exceeds d.size(), which keeps substr from throwing; at the end substr yields an empty view
    // that matches no word.
    std::size_t p = 0;
    const auto word = [&d, &p](std::string_view w) {
        if (d.substr(p, w.size()) != w)
            return false;
        p += w.size();
        return true;
    };
    // Skips any run of blanks and fails only when one was required and none was there.
    const auto blanks = [&d, &p](bool required) {
        const std::size_t start = p;
        while (p < d.size() && IsXmlBlank(d[p]))
            ++p;
        return !required || p > start;
    };
    const auto quoted = [&d, &p](const std::vector<std::string_view>& accepted) {
        if (p >= d.size() || (d[p] != '"' && d[p] != '\''))
            return false;
        // The literal must close with the same quote character that opened it, and its content
        // must equal one of the accepted strings exactly.
        const char quote = d[p];
        const std::size_t close = d.find(quote, p + 1);
        if (close == std::string_view::npos)
            return false;
        const std::string_view inner = d.substr(p + 1, close - p - 1);
        for (std::string_view a : accepted)
            if (inner == a) {
                p = close + 1;
                return true;
            }
        return false;
    };
    // The short-circuit chain consumes the tokens strictly from left to right, so reordering the
    // calls changes the grammar that is accepted.
    if (!word("<!DOCTYPE") || !blanks(true) || !word("svg") || !blanks(true) || !word("PUBLIC") || !blanks(true) ||
        !quoted({"-//W3C//DTD SVG 1.1//EN"}) || !blanks(true) ||
        !quoted(
            {"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd", "https://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd"}))
        return false;
    blanks(false);
    // An internal subset fails here, because its "[" stands where ">" is expected; the size test
    // refuses trailing text.
    return word(">") && p == d.size();
}

// Refuses what a sprite cannot carry before anything parses the text; an
// accepted DOCTYPE is blanked, keeping its line breaks.
bool PrescanArtwork(std::string& bytes, wxString* error)
{
    // These two flags enforce position and count: a DOCTYPE is accepted once, and only ahead of
    // the first tag.
    bool seenTag = false;
    bool seenDeclaration = false;
    std::size_t i = 0;
    while ((i = bytes.find('<', i)) != std::string::npos) {
        // A view into bytes, rebuilt on each pass. The blanking below overwrites characters
        // without resizing the string, so the view does not dangle.
        const std::string_view rest(bytes.data() + i, bytes.size() - i);
        if (rest.size() >= 4 && rest.compare(0, 4, "<!--") == 0) {
            // Searching from i + 4 keeps the opening dashes from serving as the closing ones, so
            // "<!-->" counts as unfinished. Jumping past the end means markup quoted inside a
            // comment is not examined.
            const std::size_t end = bytes.find("-->", i + 4);
            if (end == std::string::npos)
                return FailArtwork(error, wxTRANSLATE("The SVG contains an unfinished XML construct."));
            i = end + 3;
        } else if (rest.size() >= 9 && rest.compare(0, 9, "<![CDATA[") == 0) {
            const std::size_t end = bytes.find("]]>", i + 9);
            if (end == std::string::npos)
                return FailArtwork(error, wxTRANSLATE("The SVG contains an unfinished XML construct."));
            i = end + 3;
        } else if (rest.size() >= 2 && rest[1] == '!') {
            // The first ">" ends the candidate. For a DOCTYPE with an internal subset that falls
            // inside the subset, and the cut-off text then fails the exact match. The npos test
            // has to come before the length is computed from end.
            const std::size_t end = bytes.find('>', i + 1);
            if (seenTag || seenDeclaration || end == std::string::npos ||
                !IsStandardSvgDoctype(std::string_view(bytes.data() + i, end - i + 1)))
                return FailArtwork(error,
                                   wxTRANSLATE("Custom XML declarations, internal DTD subsets and entities cannot be "
                                               "inserted into a sprite icon."));
            // Overwriting byte for byte keeps the length, so whatever follows the DOCTYPE stays at
            // the same offset and on the same line.
            for (std::size_t k = i; k <= end; ++k)
                if (bytes[k] != '\r' && bytes[k] != '\n')
                    bytes[k] = ' ';
            seenDeclaration = true;
            i = end + 1;
        } else if (rest.size() >= 2 && rest[1] == '?') {
            // The blank after "xml" is what tells the declaration from other instructions:
            // "<?xml-stylesheet" has "-" at index 5 and is refused in the else branch.
            if (rest.size() >= 6 && rest.compare(2, 3, "xml") == 0 && IsXmlBlank(rest[5])) {
                const std::size_t end = bytes.find("?>", i + 2);
                if (end == std::string::npos)
                    return FailArtwork(error, wxTRANSLATE("The SVG XML declaration is unfinished."));
                i = end + 2;
            } else {
                return FailArtwork(error,
                                   wxTRANSLATE("SVG processing instructions cannot be inserted into a sprite icon."));
            }
        } else {
            // Any other "<", including that of a closing tag, counts as a tag and rules out a
            // later DOCTYPE.
            seenTag = true;
            ++i;
        }
    }
    return true;
}

wxString LocalName(const wxString& name)
{
    // Searches from the end, so the last colon decides: "svg:rect" has it at 3 and gives "rect". A
    // name without a colon comes back whole.
    const int colon = name.Find(':', true);
    return colon == wxNOT_FOUND ? name : name.Mid(static_cast<std::size_t>(colon) + 1);
}

bool IsArtworkStyleProperty(const std::string& name)
{
    // The two gradient stop properties are accepted in addition to those the embedded CSS module
    // recognises.
    return swsvgstyles::IsStyleProperty(name) || name == "stop-color" || name == "stop-opacity";
}

// Visits first and its following siblings, then recurses into children. It stops at the first
// problem, so ids and inlineCss are complete only when it returns true.
bool CheckArtworkTree(ArtworkCheck& check, const wxXmlNode* first)
{
    for (const wxXmlNode* node = first; node; node = node->GetNext()) {
        if (node->GetType() == wxXML_PI_NODE) {
            check.error = wxTRANSLATE("SVG processing instructions cannot be inserted into a sprite icon.");
            return false;
        }
        if (node->GetType() != wxXML_ELEMENT_NODE)
            continue;
        // Comparing the local name also catches a prefixed nested viewport such as "svg:svg"; the
        // root itself is exempt.
        if (node != check.root && LocalName(node->GetName()) == "svg") {
            check.error =
                wxTRANSLATE("Artwork with nested SVG viewports requires protected mode for sprite insertion.");
            return false;
        }
        wxString id;
        if (node->GetAttribute("id", &id)) {
            const bool emptyAllowed = node == check.root;
            // An empty id passes on the root alone, since that id is replaced later anyway. A
            // non-empty id must be new: a second "a" makes insert report false and the artwork is
            // refused.
            if (id.empty() ? !emptyAllowed : !check.ids.insert(sw::ToUtf8(id)).second) {
                check.error = wxTRANSLATE("The artwork contains duplicate or empty identifiers.");
                return false;
            }
        }
        wxString style;
        if (node->GetAttribute("style", &style)) {
            std::vector<swsvgstyles::Declaration> declarations;
            swsvgstyles::Diagnostic diagnostic;
            if (!swsvgstyles::ParseDeclarations(sw::ToUtf8(style), declarations, diagnostic)) {
                check.error = sw::FromUtf8(diagnostic.message);
                return false;
            }
            for (const swsvgstyles::Declaration& d : declarations)
                if (!IsArtworkStyleProperty(d.name)) {
                    check.error = wxTRANSLATE("The artwork contains inline CSS that cannot be inserted safely.");
                    return false;
                }
            // Set even for a style attribute without declarations; it later decides whether a
            // style element is added before inlining.
            check.inlineCss = true;
        }
        if (!CheckArtworkTree(check, node->GetChildren()))
            return false;
    }
    return true;
}

// Rewrites style attributes as separate attributes. The declarations were already accepted by
// CheckArtworkTree, so parsing is expected to succeed here.
void ExpandStyleAttributes(wxXmlNode* first)
{
    for (wxXmlNode* node = first; node; node = node->GetNext()) {
        if (node->GetType() != wxXML_ELEMENT_NODE)
            continue;
        wxString style;
        if (node->GetAttribute("style", &style)) {
            std::vector<swsvgstyles::Declaration> declarations;
            swsvgstyles::Diagnostic diagnostic;
            // In CSS a style declaration outranks a presentation attribute, so the value goes
            // through SetNodeAttribute; wxXmlNode::AddAttribute would append a second attribute of
            // the same name.
            if (swsvgstyles::ParseDeclarations(sw::ToUtf8(style), declarations, diagnostic))
                for (const swsvgstyles::Declaration& d : declarations)
                    swsvg::SetNodeAttribute(node, sw::FromUtf8(d.name), sw::FromUtf8(d.value));
            node->DeleteAttribute("style");
        }
        ExpandStyleAttributes(node->GetChildren());
    }
}

// Only gathers the nodes. Moving them during the walk would change the sibling links being
// followed.
void CollectStyleElements(wxXmlNode* first, std::vector<wxXmlNode*>& styles)
{
    for (wxXmlNode* node = first; node; node = node->GetNext()) {
        if (node->GetType() != wxXML_ELEMENT_NODE)
            continue;
        if (node->GetName() == "style")
            styles.push_back(node);
        else
            CollectStyleElements(node->GetChildren(), styles);
    }
}

// Must run after the stylesheets are inlined, because class selectors need these attributes to
// match.
void RemoveClassAttributes(wxXmlNode* first)
{
    for (wxXmlNode* node = first; node; node = node->GetNext()) {
        if (node->GetType() != wxXML_ELEMENT_NODE)
            continue;
        node->DeleteAttribute("class");
        RemoveClassAttributes(node->GetChildren());
    }
}

// The drawing as the only icon of a one-symbol sprite, read by the engine's
// own loader, which must find it editable.
bool QualifyArtworkAsSymbol(wxString* error, const wxXmlNode* artworkRoot, bool expand, Source* loaded)
{
    // The document owns the tree through SetRoot, so the nodes added below are freed with it on
    // every return.
    wxXmlDocument sprite;
    auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, "svg");
    root->AddAttribute("xmlns", "http://www.w3.org/2000/svg");
    sprite.SetRoot(root);
    // A deep copy, so renaming it, expanding its styles and moving its style elements leaves the
    // caller's tree unchanged.
    auto* symbol = new wxXmlNode(*artworkRoot);
    symbol->SetName("symbol");
    root->AddChild(symbol);
    if (expand)
        ExpandStyleAttributes(symbol);
    std::vector<wxXmlNode*> styles;
    CollectStyleElements(symbol->GetChildren(), styles);
    // Moves the style elements out of the symbol to stand directly before it. Each goes in right
    // ahead of the symbol, so sheets A and B end up as A, B, symbol and keep their cascade order.
    // RemoveChild detaches a node without deleting it.
    for (wxXmlNode* style : styles) {
        style->GetParent()->RemoveChild(style);
        root->InsertChild(style, symbol);
    }
    const wxString text = swsvg::SerializeXmlDocumentToString(sprite);
    Source source;
    wxString message;
    // Exactly one entry is required, which also makes the index 0 used below valid. A wrong count
    // may come without a loader message, hence the general fallback.
    if (text.empty() || source.Load(text, &message) != Source::LoadResult::Loaded || source.Entries().size() != 1)
        return FailArtwork(error,
                           message.empty()
                               ? wxString(wxTRANSLATE("The artwork cannot be qualified safely for sprite insertion."))
                               : message);
    if (!source.Entries()[0].editable)
        return FailArtwork(error, ComposedText(sw::TextNote(SW_TEXT("The artwork requires protected mode: {reason}"))
                                                   .Part("reason", ReasonNote(source.Entries()[0].reason))));
    // The first trial passes null and wants just the verdict; the second keeps the loaded sprite
    // to build the projection from.
    if (loaded)
        *loaded = source;
    return true;
}

// Zero and negative values pass, as offsets may be either; a scale needs its own test for being
// positive.
bool IsFiniteLimit(double v) { return std::isfinite(v) && std::fabs(v) <= kArtworkFloatLimit; }

}  // namespace

// Without a destination the drawn bounds are fitted into an icon of width by height, and forceFit
// applies to that case alone. With one, the whole viewBox is fitted instead; the first two numbers
// give the origin, while the size still comes from width and height.
bool QualifyArtworkForSprite(const wxString& artwork, double width, double height, wxString& prepared, wxString* error,
                             bool forceFit, const std::optional<std::array<double, 4>>& destination)
{
    if (error)
        error->clear();
    const auto usable = [](double v) { return std::isfinite(v) && v > 0 && v <= kArtworkFloatLimit; };
    if (!usable(width) || !usable(height))
        return FailArtwork(error, wxTRANSLATE("The destination icon needs finite positive logical dimensions."));

    std::string bytes = sw::ToUtf8(artwork);
    if (!PrescanArtwork(bytes, error))
        return false;
    // Built from the scanned bytes rather than from artwork, so the later steps see blanks where
    // the DOCTYPE stood.
    const wxString text = sw::FromUtf8(bytes);

    swsvg::SvgSourceValidationOptions options;
    options.checkSemantics = false;
    options.maxDiagnostics = 100;
    const swsvg::SvgSourceValidationResult checked = swsvg::ValidateSvgSource(text, {}, options);
    if (!checked.valid)
        return FailArtwork(error, checked.diagnostics.empty() ? checked.diagnostic.message
                                                              : checked.diagnostics.front().message);

    wxXmlDocument document;
    {
        // Silences wxWidgets' own parser messages for this scope; the failure is reported through
        // error instead.
        wxLogNull quiet;
        if (!swsvg::ParseSvgForRewrite(sw::ToUtf8(swsvg::DecodeSourceAsUtf8(text)), document) || !document.GetRoot() ||
            document.GetRoot()->GetName() != "svg" || !swsvg::IsInSvgNamespace(document.GetRoot()))
            return FailArtwork(error, wxTRANSLATE("Artwork insertion requires a standalone SVG root."));
    }
    wxXmlNode* root = document.GetRoot();
    if (swsvg::ContainsSpriteStructure(root) || root->GetAttribute("data-quorvel-sprite", wxString()) == "1")
        return FailArtwork(error, wxTRANSLATE("A complete SVG sprite cannot be inserted as artwork into one icon."));
    swsvg::RemoveEnableBackground(root);

    swsvg::ViewBoxRect box;
    wxString value;
    if (root->GetAttribute("viewBox", &value)) {
        // A viewBox that is present but invalid is an error; it does not fall back to width and
        // height.
        if (!swsvg::ParseViewBoxValue(value, box))
            return FailArtwork(error, wxTRANSLATE("The artwork needs a finite positive viewBox."));
    } else {
        double w = 0;
        double h = 0;
        wxString wText;
        wxString hText;
        // Both sizes must be positive because the scale divides by them later. The form !(w > 0)
        // refuses NaN as well.
        if (!root->GetAttribute("width", &wText) || !root->GetAttribute("height", &hText) ||
            !swsvg::ParseSvgLength(wText, w) || !swsvg::ParseSvgLength(hText, h) || !(w > 0) || !(h > 0) ||
            !std::isfinite(w) || !std::isfinite(h))
            return FailArtwork(error, wxTRANSLATE("Artwork without a viewBox needs finite absolute width and height."));
        // For example, width 32 and height 16 give the viewBox "0 0 32 16".
        box = swsvg::ViewBoxRect{0, 0, w, h};
        swsvg::SetNodeAttribute(root, "viewBox",
                                "0 0 " + swsvg::FormatMatrixNumber(w) + " " + swsvg::FormatMatrixNumber(h));
    }
    for (const auto& [name, reference] : {std::pair<const char*, double>{"x", box.width}, {"y", box.height}}) {
        // Starts at a non-zero value so that only a parsed zero removes the attribute. An offset
        // such as x="5" stays on the root and is left to the trials below.
        double coordinate = 1;
        if (root->GetAttribute(name, &value) && swsvg::ParseLengthOrPercent(value, reference, coordinate) &&
            coordinate == 0)
            root->DeleteAttribute(name);
    }

    ArtworkCheck check;
    check.root = root;
    if (!CheckArtworkTree(check, root))
        return FailArtwork(error, check.error);
    // If the artwork already uses the probe id, dashes are appended until it is unique, giving
    // "sw-artwork-probe-" first.
    std::string probe = kArtworkProbeId;
    while (check.ids.count(probe))
        probe += "-";
    swsvg::SetNodeAttribute(root, "id", sw::FromUtf8(probe));
    // This first trial works on a copy with its style attributes expanded, so unsuitable artwork
    // is turned away before the tree's CSS is rewritten.
    if (!QualifyArtworkAsSymbol(error, root, true, nullptr))
        return false;
    // Giving the root the size of its viewBox makes the scale between the two equal to one.
    swsvg::SetNodeAttribute(root, "width", swsvg::FormatMatrixNumber(box.width));
    swsvg::SetNodeAttribute(root, "height", swsvg::FormatMatrixNumber(box.height));
    // CSS may sit in style attributes alone, so an empty style element makes sure
    // InlineStyleSheets finds a sheet in the tree.
    if (check.inlineCss)
        root->AddChild(new wxXmlNode(wxXML_ELEMENT_NODE, "style"));
    if (!swsvg::InlineStyleSheets(root))
        return FailArtwork(error, wxTRANSLATE("The artwork stylesheet could not be materialized safely."));
    // SVG initial values, written out on the root so that inheritable ones are not taken over from
    // whatever surrounds the icon. This follows the inlining, and attributes already on the root
    // are kept.
    static const char* const kDefaults[][2] = {
        {"fill", "black"},
        {"stroke", "none"},
        {"opacity", "1"},
        {"fill-opacity", "1"},
        {"stroke-opacity", "1"},
        {"fill-rule", "nonzero"},
        {"visibility", "visible"},
        {"shape-rendering", "auto"},
        {"stroke-width", "1"},
        {"stroke-linecap", "butt"},
        {"stroke-linejoin", "miter"},
        {"stroke-miterlimit", "4"},
        {"stroke-dasharray", "none"},
        {"stroke-dashoffset", "0"},
    };
    for (const auto& pair : kDefaults)
        if (!root->HasAttribute(pair[0]))
            root->AddAttribute(pair[0], pair[1]);
    RemoveClassAttributes(root);
    Source sprite;
    if (!QualifyArtworkAsSymbol(error, root, false, &sprite))
        return false;
    if (error)
        error->clear();
    if (sprite.Entries().empty())
        return FailArtwork(error, wxTRANSLATE("The sprite icon does not exist."));
    if (!sprite.Entries()[0].editable)
        return FailArtwork(error, sprite.Entries()[0].reason);

    wxString projection;
    wxString message;
    if (!sprite.BuildEntrySource(0, projection, &message))
        return FailArtwork(error, message);
    wxXmlDocument projected;
    {
        wxLogNull quiet;
        if (!swsvg::ParseSvgForRewrite(sw::ToUtf8(projection), projected) || !projected.GetRoot())
            return FailArtwork(error, wxTRANSLATE("The qualified artwork projection could not be parsed."));
    }
    // From here on root belongs to the projected document, while box still holds the viewBox of
    // the input artwork.
    root = projected.GetRoot();
    swsvg::PushDownInheritedPaint(root, true, {});
    const std::string measured = swsvg::SerializeXmlDocumentToUtf8(projected);
    std::unique_ptr<wxlunasvg::Document> model =
        measured.empty() ? nullptr : wxlunasvg::Document::loadFromData(measured);
    if (!model || !model->rootElement())
        return FailArtwork(error, wxTRANSLATE("The qualified artwork bounds could not be measured."));
    // Layout has to be up to date before any bounds are read.
    model->updateLayout();
    const bool clipped = root->GetAttribute("overflow", wxString()).Strip(wxString::both) == "hidden";
    sw::RenderedBounds bounds;
    for (wxlunasvg::SVGNode* node : model->rootElement()->children()) {
        // This test is also what makes the cast to SVGElement below valid, since children may
        // include text nodes.
        if (!node->isElement())
            continue;
        // With overflow hidden, each child must lie wholly inside the viewBox. In a box from 0 to
        // 24, a child at x 20 with width 6 reaches 26 and the artwork is refused, because the
        // mapped icon would show the part that was cut off.
        const sw::RenderedBounds b = sw::ComputeRenderedBounds(static_cast<const wxlunasvg::SVGElement*>(node));
        if (!b.valid)
            continue;
        // The drawn box in the root's user space: hidden content, clip
        // paths and definitions have none.
        if (clipped && b.width >= 0 && b.height >= 0 &&
            !(b.x >= box.x && b.y >= box.y && b.x + b.width <= box.x + box.width &&
              b.y + b.height <= box.y + box.height))
            return FailArtwork(error, wxTRANSLATE("The artwork is clipped by its SVG viewport; that clipping cannot be "
                                                  "preserved safely during sprite insertion."));
        if (!bounds.valid) {
            bounds = b;
        } else {
            // The far edges are taken before x and y change, as they depend on the old values.
            // Spans 2 to 10 and 6 to 14 join into x 2, right 14, width 12.
            const float right = std::max(bounds.x + bounds.width, b.x + b.width);
            const float bottom = std::max(bounds.y + bounds.height, b.y + b.height);
            bounds.x = std::min(bounds.x, b.x);
            bounds.y = std::min(bounds.y, b.y);
            bounds.width = right - bounds.x;
            bounds.height = bottom - bounds.y;
        }
    }

    // The mapping sends a point x to s * x + tx, and y likewise with ty.
    double s = 1;
    double tx = 0;
    double ty = 0;
    double originX = 0;
    double originY = 0;
    if (destination) {
        const double dx = (*destination)[0];
        const double dy = (*destination)[1];
        // The smaller ratio keeps the whole viewBox visible, and the halved remainder centres it.
        // A 48 by 24 box going into 24 by 24 at origin 0 gives s = 0.5, tx = 0 and ty = (24 - 12)
        // * 0.5 = 6. Empty drawings are accepted in this branch, as bounds are not used.
        s = std::min(height / box.height, width / box.width);
        tx = (width - s * box.width) * 0.5 + dx - s * box.x;
        ty = (height - s * box.height) * 0.5 + dy - s * box.y;
        if (!(s > 0) || !IsFiniteLimit(s) || !IsFiniteLimit(tx) || !IsFiniteLimit(ty))
            return FailArtwork(error, wxTRANSLATE("The artwork cannot be mapped to the destination viewBox."));
        originX = dx;
        originY = dy;
    } else {
        if (!bounds.valid)
            return FailArtwork(error, wxTRANSLATE("The SVG contains no drawable artwork to insert."));
        // The fit works relative to the viewBox corner, and subtracting s * box.x afterwards
        // returns to user space. With box.x 10, scale 2 and offset 3, tx is -17, so a point at 12
        // lands on 7, which equals 3 + 2 * (12 - 10).
        const sw::CanvasFit fit = sw::FitRectIntoCanvas(bounds.x - box.x, bounds.y - box.y, bounds.width, bounds.height,
                                                        width, height, forceFit);
        if (!fit.ok)
            return FailArtwork(error, wxTRANSLATE("The artwork cannot be placed within finite destination bounds."));
        s = fit.scale;
        tx = fit.offsetX - s * box.x;
        ty = fit.offsetY - s * box.y;
    }

    // Copies of the root's own title and desc children, taken before the rewriting steps below and
    // put back after them.
    std::vector<wxXmlNode> descriptions;
    for (const wxXmlNode* child = root->GetChildren(); child; child = child->GetNext())
        if (child->GetType() == wxXML_ELEMENT_NODE && (child->GetName() == "title" || child->GetName() == "desc"))
            descriptions.emplace_back(*child);
    // The scale is uniform and there is no rotation or skew. The mapping is set on the root first,
    // then pushed down through the groups and flattened into the shapes.
    swsvg::SetNodeAttribute(root, "transform",
                            swsvg::FormatMatrixTransform(swsvg::TransformMatrix{s, 0, 0, s, tx, ty}));
    swsvg::PushGroupTransformsDown(root);
    swsvg::PushGroupPresentationDown(root);
    const std::set<std::string> noReserved;
    if (!swsvg::FlattenGeometryTransforms(root, &noReserved))
        return FailArtwork(error,
                           wxTRANSLATE("The artwork geometry and transformed paint cannot be represented exactly for "
                                       "insertion."));
    // The geometry now contains the mapping, so a transform left on the root would apply it a
    // second time.
    root->DeleteAttribute("transform");
    swsvg::DropNonShapeTransforms(root->GetChildren());
    std::size_t next = 0;
    // Pairs the copies with the current title and desc elements by position, which relies on their
    // order being unchanged.
    for (wxXmlNode* child = root->GetChildren(); child && next < descriptions.size(); child = child->GetNext()) {
        if (child->GetType() != wxXML_ELEMENT_NODE || (child->GetName() != "title" && child->GetName() != "desc"))
            continue;
        auto* copy = new wxXmlNode(descriptions[next++]);
        root->InsertChildAfter(copy, child);
        root->RemoveChild(child);
        // RemoveChild does not free the node. The walk then continues from the copy, because the
        // old child no longer exists.
        delete child;
        child = copy;
    }
    swsvg::SetNodeAttribute(root, "viewBox",
                            swsvg::FormatMatrixNumber(originX) + " " + swsvg::FormatMatrixNumber(originY) + " " +
                                swsvg::FormatMatrixNumber(width) + " " + swsvg::FormatMatrixNumber(height));
    swsvg::SetNodeAttribute(root, "width", swsvg::FormatMatrixNumber(width));
    swsvg::SetNodeAttribute(root, "height", swsvg::FormatMatrixNumber(height));
    root->DeleteAttribute("id");
    // Checked after the rewrite so that the scaled coordinates are covered, not just those of the
    // input.
    if (!swsvg::CheckTreeNumbers(root, &message))
        return FailArtwork(error, message);
    const wxString written = swsvg::SerializeXmlDocumentToString(projected);
    if (written.empty())
        return FailArtwork(error, wxTRANSLATE("The prepared artwork could not be serialized."));
    prepared = written;
    return true;
}

}  // namespace swsprite
