/*
 * Turns an icon's projection into a loaded document that a workspace can edit.
 * LoadWorkspaceDocument drives the path: it limits the element count, has PrepareWorkspaceText
 * size the root and keep the styles, cleans the text, loads it and, if a style sheet got lost,
 * generates one. Rounding of path data is a separate step that callers run on the loaded document.
 * The text steps work on local copies and assign the result last, so a failed step leaves the
 * caller's text alone.
 */
#include "sprites/session/SpriteWorkspaceText.h"

#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <wx/log.h>
#include <wx/translation.h>
#include <wx/xml/xml.h>

#include "commands/core/Command.h"
#include "common/settings/Settings.h"
#include "common/text/TextConversion.h"
#include "geometry/LivarotPathData.h"
#include "graphics/Parsers.h"
#include "graphics/Path.h"
#include "sprites/engine/SpriteStandalone.h"
#include "sprites/engine/SpriteXml.h"
#include "styles/embedded/EmbeddedCss.h"
#include "styles/embedded/EnableStyleSheet.h"
#include "styles/embedded/GenerateStyles.h"
#include "styles/embedded/ImportMapping.h"
#include "styles/embedded/Reconciliation.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/model/wxlunasvg.h"
#include "svg/optimize/XmlTreeWriter.h"
#include "svg/sanitize/SvgImport.h"
#include "svg/sanitize/SvgSanitizer.h"
#include "svg/validation/SourceDiagnostics.h"
#include "svg/validation/XmlTreeLoader.h"

namespace swsprite {

namespace {

const char* const kWorkspaceNoCanvas = wxTRANSLATE("The sprite icon has no finite logical canvas.");

// White space inside text elements stays: there it is what the text draws
// between its runs.
bool ParseWorkspaceXml(const wxString& text, wxXmlDocument& document)
{
    // Silences wxWidgets logging until the function returns. A parse error is therefore seen only
    // in the return value, and callers leave `failure` without a message for it.
    wxLogNull quiet;
    return swsvg::LoadXmlTreeInOnePass(sw::ToUtf8(text), document, false, {}, true) && document.GetRoot();
}

// Written straight into one UTF-8 buffer, the bytes the toolkit's writer
// gives, and made a string once.
bool WriteWorkspaceXml(const wxXmlDocument& document, wxString& text)
{
    wxLogNull quiet;
    std::string written;
    // No indent inside text content, where SVG would draw it.
    if (!swsvg::WriteXmlTreeAsUtf8(document, 2, written, true))
        return false;
    text = sw::FromUtf8(written);
    return true;
}

// Only the four ASCII white-space characters count, and an empty value is blank. A no-break space
// makes the value non-blank.
bool IsBlankText(const wxString& value)
{
    for (wxUniChar c : value)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            return false;
    return true;
}

// Depth first, each element before its children, without recursion.
void WalkWorkspaceElements(wxXmlNode* root, const std::function<void(wxXmlNode*)>& visit)
{
    // An explicit stack keeps deep nesting from using up the call stack. Children are listed only
    // after the visit to their parent.
    std::vector<wxXmlNode*> stack{root};
    while (!stack.empty()) {
        wxXmlNode* node = stack.back();
        stack.pop_back();
        visit(node);
        std::vector<wxXmlNode*> children;
        for (wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
            if (child->GetType() == wxXML_ELEMENT_NODE)
                children.push_back(child);
        // Pushed in reverse so that the first child is popped first: for children a and b, a and
        // everything below it are visited before b. The style elements are collected in document
        // order because of this.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back(*it);
    }
}

// A missing command means there was nothing to do and counts as success. A standard exception
// thrown by the command becomes the failure text.
bool RunDirectly(std::unique_ptr<sw::Command>& command, wxString& failure)
{
    if (!command)
        return true;
    try {
        command->execute();
    } catch (const std::exception& e) {
        failure = sw::FromUtf8(e.what());
        return false;
    }
    return true;
}

// Counts the moveto letters without parsing, which is enough to tell compound paths apart: "M0
// 0H4ZM8 0h4z" gives 2.
int CountMovetos(const std::string& data)
{
    int count = 0;
    for (char c : data)
        if (c == 'M' || c == 'm')
            ++count;
    return count;
}

// An exponent, or a decimal point followed by more digits than kept.
bool HasExcessDecimals(const std::string& data, int precision)
{
    for (std::size_t i = 0; i < data.size(); ++i) {
        if (data[i] == 'e' || data[i] == 'E')
            return true;
        if (data[i] != '.')
            continue;
        // Counts the digits that follow the point, trailing zeros included: at precision 2, "1.25"
        // passes and "1.250" is too long.
        int digits = 0;
        std::size_t j = i + 1;
        while (j < data.size() && data[j] >= '0' && data[j] <= '9') {
            ++digits;
            ++j;
        }
        if (digits > precision)
            return true;
        // Steps back to the last digit, since the loop adds one. In "1.25.5" the second point
        // directly follows the 5 and starts a number of its own, so it must not be skipped.
        i = j - 1;
    }
    return false;
}

struct PathBox {
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool any = false;
};

// An empty path keeps the all-zero box, so it has neither width nor height to lose in the
// comparison made by RoundWorkspacePathData.
PathBox BoxOfPath(const swgfx::Path& path)
{
    PathBox box;
    const swgfx::Rect r = path.extents();
    if (path.empty())
        return box;
    box.minX = r.x;
    box.minY = r.y;
    box.maxX = r.x + r.w;
    box.maxY = r.y + r.h;
    box.any = true;
    return box;
}

}  // namespace

namespace {

// The canvas size written into a document already parsed from the text.
bool SetExplicitCanvasSizeOf(wxXmlDocument& document, wxString& text, wxString& failure)
{
    swsvg::ViewBoxRect box;
    // Written as !(x > 0) so that a NaN size is refused together with zero and negative ones.
    if (!swsvg::ReadSvgViewBox(text, box) || !(box.width > 0) || !(box.height > 0)) {
        failure = kWorkspaceNoCanvas;
        return false;
    }
    wxXmlNode* root = document.GetRoot();
    // AddAttribute appends without looking for an attribute of the same name, so the old ones must
    // go first or the root would carry two widths. It also makes width and height the last
    // attributes.
    root->DeleteAttribute("width");
    root->DeleteAttribute("height");
    root->AddAttribute("width", sw::FromUtf8(FormatRoundTripNumber(box.width)));
    root->AddAttribute("height", sw::FromUtf8(FormatRoundTripNumber(box.height)));
    return WriteWorkspaceXml(document, text);
}

}  // namespace

bool SetExplicitCanvasSize(wxString& text, wxString& failure)
{
    // Tested before parsing, so that a missing canvas is reported with its own message and costs
    // no parse.
    swsvg::ViewBoxRect box;
    if (!swsvg::ReadSvgViewBox(text, box) || !(box.width > 0) || !(box.height > 0)) {
        failure = kWorkspaceNoCanvas;
        return false;
    }
    wxXmlDocument document;
    if (!ParseWorkspaceXml(text, document))
        return false;
    return SetExplicitCanvasSizeOf(document, text, failure);
}

// Takes one of three routes: a standalone copy, a plain resize when nothing can be lost, or a
// clean-up followed by putting the style elements back. `text` is replaced only at the end of each
// route.
bool PrepareWorkspaceText(wxString& text, wxString& failure, bool standalone, bool* styleSheet)
{
    // Stays false on the non-standalone routes, so LoadWorkspaceDocument attempts to restore a
    // sheet only for standalone copies.
    if (styleSheet)
        *styleSheet = false;
    if (standalone) {
        if (styleSheet) {
            wxXmlDocument document;
            if (!ParseWorkspaceXml(text, document))
                return false;
            // Looks at the projection itself, before the standalone copy is built from it.
            WalkWorkspaceElements(document.GetRoot(), [styleSheet](wxXmlNode* node) {
                if (node->GetName() == "style")
                    *styleSheet = true;
            });
        }
        wxString written;
        if (!BuildStandaloneEntrySvg(text, written, &failure, true))
            return false;
        if (!SetExplicitCanvasSize(written, failure))
            return false;
        text = std::move(written);
        return true;
    }

    wxXmlDocument document;
    if (!ParseWorkspaceXml(text, document))
        return false;
    // Full copies, not pointers, because they are later inserted into a different tree, that of
    // the cleaned text.
    std::vector<wxXmlNode> styles;
    bool transformed = false;
    WalkWorkspaceElements(document.GetRoot(), [&styles, &transformed](wxXmlNode* node) {
        if (node->GetName() == "style")
            styles.emplace_back(*node);
        if (node->HasAttribute("transform") && !IsBlankText(node->GetAttribute("transform")))
            transformed = true;
    });
    // The clean-up is needed only when a non-blank transform and a style element occur together. A
    // transformed icon without styles takes this short route.
    if (!transformed || styles.empty()) {
        // The tree parsed above is the text's own and still unchanged: it
        // is sized and written as it stands, not parsed a second time.
        wxString sized = text;
        if (!SetExplicitCanvasSizeOf(document, sized, failure))
            return false;
        text = std::move(sized);
        return true;
    }
    // The clean-up bakes transforms into geometry and may drop the style
    // elements it folded; the workspace keeps the sheet the icon has.
    swsvg::PixelSize size;
    swsvg::SvgSourceDiagnostic diagnostic;
    const wxString cleaned = swsvg::SanitizeSvgTextWithDiagnostics(text, size, &diagnostic);
    if (cleaned.empty()) {
        failure = diagnostic.message;
        return false;
    }
    wxXmlDocument result;
    if (!ParseWorkspaceXml(cleaned, result))
        return false;
    wxXmlNode* root = result.GetRoot();
    // Fixed before the loop, so each style goes in front of the same node and the order is kept:
    // styles A and B before a group give A, B, group. A root without children gets them appended.
    // The tree owns the copies.
    wxXmlNode* first = root->GetChildren();
    for (const wxXmlNode& style : styles) {
        auto* copy = new wxXmlNode(style);
        if (first)
            root->InsertChild(copy, first);
        else
            root->AddChild(copy);
    }
    wxString written;
    // Sizing comes last and reads the viewBox from the cleaned text, not from the original one.
    if (!WriteWorkspaceXml(result, written) || !SetExplicitCanvasSize(written, failure))
        return false;
    text = std::move(written);
    return true;
}

bool RestoreWorkspaceStyleSheet(qvSvgDocument& workspace, wxString& failure)
{
    swsvgstyles::Diagnostic diagnostic;
    std::unique_ptr<sw::Command> command;
    // Captures the diagnostic by reference, so it reports the message of whichever step has just
    // failed.
    const auto fail = [&failure, &diagnostic]() {
        failure = sw::FromUtf8(diagnostic.message);
        return false;
    };
    if (swsvgstyles::IsDocumentBlank(workspace)) {
        if (!swsvgstyles::PrepareEnableEmptyStyleSheet(workspace, command, diagnostic, {}))
            return fail();
    } else {
        swsvgstyles::GenerateStylesPlan plan;
        if (!swsvgstyles::PlanGenerateStyles(workspace, plan, diagnostic, {}, {}))
            return fail();
        // Every planned style is passed on by name, so none of the generated ones is left out.
        std::vector<std::string> names;
        for (const swsvgstyles::GeneratedStyle& style : plan.styles)
            names.push_back(style.name);
        if (!swsvgstyles::PrepareGenerateStyles(workspace, plan, names, command, diagnostic, {}, {}))
            return fail();
    }
    if (!RunDirectly(command, failure))
        return false;
    // Prepared only after the first command has run, because it must see the styles which that
    // command put into the document.
    std::unique_ptr<sw::Command> reconcile;
    if (!swsvgstyles::PrepareCanonicalStyleReconciliation(workspace, reconcile, diagnostic, {}))
        return fail();
    if (!RunDirectly(reconcile, failure))
        return false;
    return swsvgstyles::HasStyleSheet(workspace);
}

bool RoundWorkspacePathData(qvSvgDocument& workspace, int precision)
{
    if (precision < 0)
        return false;
    bool changed = false;
    for (wxlunasvg::SVGElement* element : workspace.GetElements()) {
        if (!element || element->id() != wxlunasvg::ElementID::Path)
            continue;
        const std::string data = element->getAttribute(wxlunasvg::PropertyID::D);
        // Two cheap looks at the text spare most work: single-subpath data and data already short
        // enough are never parsed.
        if (CountMovetos(data) < 2 || !HasExcessDecimals(data, precision))
            continue;
        swgfx::Path before;
        if (!swgfx::parsePathData(before, data, swgfx::PathParseFailure::AddNothing))
            continue;
        const std::string rewritten = sw::PathToSvgData(&before);
        // The new data is parsed again, so that the boxes compare what would really be drawn
        // before and after.
        swgfx::Path after;
        if (rewritten.empty() || !swgfx::parsePathData(after, rewritten, swgfx::PathParseFailure::AddNothing))
            continue;
        const PathBox was = BoxOfPath(before);
        const PathBox now = BoxOfPath(after);
        // A shape 0.004 wide that comes back with width 0 would vanish, so its data is kept. A
        // line that had no height to begin with does not block the rewrite.
        const bool flattensWidth = was.maxX - was.minX > 0 && !(now.maxX - now.minX > 0);
        const bool flattensHeight = was.maxY - was.minY > 0 && !(now.maxY - now.minY > 0);
        if (flattensWidth || flattensHeight)
            continue;
        element->setAttribute(wxlunasvg::kSpecificityProgram, wxlunasvg::PropertyID::D, rewritten);
        changed = true;
    }
    // Layout is brought up to date once after all the paths, and not at all when nothing was
    // rewritten.
    if (changed && workspace.GetElementModel())
        workspace.GetElementModel()->updateLayout();
    return changed;
}

bool RoundWorkspacePathData(qvSvgDocument& workspace)
{
    return RoundWorkspacePathData(workspace, sw::CurrentSettings().decimalPrecision);
}

// Returns null on any failure. `failure` stays empty when the element limit is exceeded or the XML
// cannot be parsed, so callers need a message of their own. Standard exceptions from any step are
// turned into the failure text.
std::shared_ptr<qvSvgDocument> LoadWorkspaceDocument(const wxString& projection, const wxString& path, bool standalone,
                                                     wxString& failure)
{
    failure.clear();
    try {
        // A projection of more elements than the document model takes is
        // refused before it is prepared and cleaned, as the open refuses
        // such an icon: uses nested four deep with ten each expand into
        // tens of thousands of elements, and cleaning them takes seconds
        // for a load that fails. A standalone copy is counted once it is
        // made, as making it expands what it uses.
        const auto tooLarge = [](const wxString& text) {
            return wxlunasvg::countSvgElements(sw::ToUtf8(text)) > static_cast<std::size_t>(wxlunasvg::kMaxSvgElements);
        };
        if (!standalone && tooLarge(projection))
            return nullptr;
        wxString text = projection;
        bool styleSheet = false;
        if (!PrepareWorkspaceText(text, failure, standalone, &styleSheet))
            return nullptr;
        if (standalone && tooLarge(text))
            return nullptr;
        swsvg::PixelSize size;
        swsvg::SvgSourceDiagnostic diagnostic;
        swsvg::EmbeddedStyleRecord styles;
        // The clean-up also records the style sheet apart from the cleaned text; the load below
        // receives both.
        const wxString cleaned = swsvg::SanitizeSvgTextWithDiagnostics(text, size, &diagnostic, &styles);
        if (cleaned.empty()) {
            failure = diagnostic.message;
            return nullptr;
        }
        swsvg::StyleImportSource importSource;
        if (styles.hasStyleSheet) {
            importSource.source = std::move(styles.text);
            importSource.hasStyleSheet = true;
        }
        auto document = std::make_shared<qvSvgDocument>();
        if (!document->LoadFromData(cleaned, path, true, &importSource, swsvg::SvgEditingProjection::SpriteEntry)) {
            failure = diagnostic.message;
            return nullptr;
        }
        // Restores only if the projection had a style element and the loaded document shows
        // neither a sheet nor rules. If that fails, the loaded document is dropped.
        if (styleSheet && !swsvgstyles::HasStyleSheet(*document) && !swsvgstyles::HasStyleRules(*document) &&
            !RestoreWorkspaceStyleSheet(*document, failure))
            return nullptr;
        return document;
    } catch (const std::exception& e) {
        failure = sw::FromUtf8(e.what());
        return nullptr;
    }
}

}  // namespace swsprite
