// The element allow-list of the import sanitiser and the normalisation of svg
// viewports to the origin. Script hooks go on every element: event handler
// attributes and javascript: links never reach the editor.
#include <string_view>
#include <unordered_set>

#include <wx/xml/xml.h>

#include "svg/optimize/ActiveContent.h"
#include "svg/optimize/OptimizerScan.h"
#include "svg/sanitize/SanitizerText.h"
#include "svg/sanitize/SvgImport.h"
#include "svg/validation/NumericChecks.h"

namespace swsvg {

using namespace sanitize_text;

namespace {

const std::unordered_set<std::string>& AllowedNames()
{
    // Clips, masks, patterns and markers draw in the element model and carry
    // nothing active; without them their references would draw otherwise.
    static const std::unordered_set<std::string> names = {
        "svg",     "g",   "path", "rect",  "circle", "ellipse",        "line",           "polyline",
        "polygon", "use", "defs", "title", "desc",   "lineargradient", "radialgradient", "stop",
        "style",   "clippath", "mask", "pattern", "marker"};
    return names;
}

bool IsConditionalAttribute(const wxString& name)
{
    return name == "requiredFeatures" || name == "requiredExtensions" || name == "systemLanguage";
}

bool HasConditionalAttribute(const wxXmlNode* element)
{
    for (const wxXmlAttribute* a = element->GetAttributes(); a; a = a->GetNext()) {
        if (IsConditionalAttribute(a->GetName()))
            return true;
    }
    return false;
}

// The value with white space and control characters taken out, lower case:
// the form in which a browser recognises a script link. Only the head is
// read: a path's data can be megabytes.
bool IsScriptLink(const wxString& value)
{
    static constexpr std::string_view kScheme = "javascript:";
    std::size_t matched = 0;
    for (const wxUniChar c : value) {
        const wxUniChar::value_type code = c.GetValue();
        if (code <= 0x20)
            continue;
        const char lower = static_cast<char>(code >= 'A' && code <= 'Z' ? code - 'A' + 'a' : code);
        if (code >= 0x80 || lower != kScheme[matched])
            return false;
        if (++matched == kScheme.size())
            return true;
    }
    return false;
}

void RemoveScriptHooks(wxXmlNode* element)
{
    std::vector<wxString> doomed;
    for (const wxXmlAttribute* a = element->GetAttributes(); a; a = a->GetNext()) {
        const std::string name = LowerAscii(Utf8(a->GetName()));
        if (name.rfind("on", 0) == 0 || IsScriptLink(a->GetValue()))
            doomed.push_back(a->GetName());
    }
    for (const wxString& name : doomed) {
        while (element->DeleteAttribute(name)) {
        }
    }
}

const char* const kLinkAttributes[] = {"href",       "xlink:href",    "target",     "download",       "ping",
                                       "rel",        "hreflang",      "type",       "referrerpolicy", "xlink:title",
                                       "xlink:show", "xlink:actuate", "xlink:type", "xlink:role",     "xlink:arcrole"};

void DeleteChild(wxXmlNode* parent, wxXmlNode* child)
{
    parent->RemoveChild(child);
    delete child;
}

}  // namespace

bool IsAllowedElementName(const wxString& name) { return AllowedNames().count(LowerAscii(Utf8(name))) > 0; }

namespace {

bool IsBoundPrefix(const std::string& name, const std::unordered_set<std::string>& declared)
{
    const std::size_t colon = name.find(':');
    if (colon == std::string::npos)
        return true;
    const std::string prefix = name.substr(0, colon);
    return prefix == "xml" || prefix == "xlink" || prefix == "xmlns" || declared.count(prefix) > 0;
}

// What another vocabulary wrote into kept markup with a namespace declared
// outside it (an editor's notes on a text, say) goes, as such notes go
// everywhere else: the markup then stands on its own wherever it is written.
void RemoveUnboundNames(wxXmlNode* element, std::unordered_set<std::string> declared)
{
    for (const wxXmlAttribute* a = element->GetAttributes(); a; a = a->GetNext()) {
        const std::string name = Utf8(a->GetName());
        if (name.rfind("xmlns:", 0) == 0)
            declared.insert(name.substr(6));
    }
    std::vector<wxString> unbound;
    for (const wxXmlAttribute* a = element->GetAttributes(); a; a = a->GetNext()) {
        if (!IsBoundPrefix(Utf8(a->GetName()), declared))
            unbound.push_back(a->GetName());
    }
    for (const wxString& name : unbound)
        DeleteAllAttributes(element, name);
    std::vector<wxXmlNode*> doomed;
    for (wxXmlNode* child = element->GetChildren(); child; child = child->GetNext()) {
        if (!IsElement(child))
            continue;
        if (IsBoundPrefix(NameOf(child), declared))
            RemoveUnboundNames(child, declared);
        else
            doomed.push_back(child);
    }
    for (wxXmlNode* child : doomed)
        DeleteChild(element, child);
}

// Scripts never reach the editor, wherever they stand.
void RemoveScriptsBelow(wxXmlNode* element)
{
    std::vector<wxXmlNode*> doomed;
    for (wxXmlNode* child = element->GetChildren(); child; child = child->GetNext()) {
        if (!IsElement(child))
            continue;
        if (IsActiveElement(child)) {
            doomed.push_back(child);
            continue;
        }
        RemoveScriptHooks(child);
        RemoveScriptsBelow(child);
    }
    for (wxXmlNode* child : doomed)
        DeleteChild(element, child);
}

}  // namespace

bool IsCarriedElement(const wxXmlNode* element)
{
    if (!IsElement(element) || IsAllowedElementName(element->GetName()))
        return false;
    const std::string name = NameOf(element);
    if (name.find(':') != std::string::npos || IsActiveElement(element))
        return false;
    const std::string uri = ResolveElementName(element).uri;
    return uri == kSvgNamespaceUri || uri == kXhtmlNamespaceUri;
}

void ResolveSwitchElements(wxXmlNode* element)
{
    if (!IsElement(element))
        return;
    const wxString name = element->GetName();
    if (name == "metadata" || name == "foreignObject")
        return;
    if (name == "switch") {
        element->SetName("g");
        wxXmlNode* chosen = nullptr;
        std::vector<wxXmlNode*> others;
        for (wxXmlNode* child = element->GetChildren(); child; child = child->GetNext()) {
            if (!IsElement(child))
                continue;
            if (!chosen && !HasConditionalAttribute(child))
                chosen = child;
            else
                others.push_back(child);
        }
        for (wxXmlNode* other : others)
            DeleteChild(element, other);
        for (const char* conditional : {"requiredFeatures", "requiredExtensions", "systemLanguage"})
            DeleteAllAttributes(element, conditional);
    }
    for (wxXmlNode* child = element->GetChildren(); child; child = child->GetNext())
        ResolveSwitchElements(child);
}

namespace {

void UnwrapLinks(wxXmlNode* element)
{
    if (!IsElement(element))
        return;
    const wxString name = element->GetName();
    if (name == wxS("metadata") || name == wxS("foreignObject"))
        return;
    if (name == wxS("a")) {
        element->SetName("g");
        for (const char* attribute : kLinkAttributes)
            DeleteAllAttributes(element, attribute);
    }
    for (wxXmlNode* child = element->GetChildren(); child; child = child->GetNext())
        UnwrapLinks(child);
}

}  // namespace

void UnwrapLinksAndSwitches(wxXmlNode* element, bool switches)
{
    // The switches of the whole subtree are resolved in one walk first (a
    // link makes none); resolving them again at every level below would
    // walk each subtree once per ancestor.
    if (switches)
        ResolveSwitchElements(element);
    UnwrapLinks(element);
}

void AddViewBoxFromSize(wxXmlNode* element)
{
    if (!IsElement(element) || LowerNameOf(element) != "svg" || element->HasAttribute("viewBox"))
        return;
    wxString width, height;
    if (!element->GetAttribute("width", &width) || !element->GetAttribute("height", &height))
        return;
    double w = 0, h = 0;
    if (!ParseFiniteNumber(TrimSvgValue(width), w) || !ParseFiniteNumber(TrimSvgValue(height), h))
        return;
    // The size as it stands: a rounded viewBox would scale the drawing (a
    // width of 16.022 drawn into 16 units shifts every edge).
    element->AddAttribute("viewBox", "0 0 " + TrimSvgValue(width) + " " + TrimSvgValue(height));
}

void SanitizeElement(wxXmlNode* element, bool skipViewBox, bool root)
{
    if (!IsElement(element))
        return;
    NormalizeElementPresentation(element);
    RemoveScriptHooks(element);
    if (element->GetName() != "svg")
        return;
    // A nested viewport stays as written: its viewBox maps and clips inside
    // its own x, y, width and height, which no transform of the element
    // itself reproduces, and a viewBox made up from a rounded size would
    // scale what it draws.
    if (!root)
        return;
    AddViewBoxFromSize(element);
    wxString viewBox;
    ViewBoxRect box;
    if (!element->GetAttribute("viewBox", &viewBox) || (skipViewBox && !root) || !ParseViewBoxValue(viewBox, box))
        return;
    SetNodeAttribute(element, "viewBox", "0 0 " + FormatMatrixNumber(box.width) + " " + FormatMatrixNumber(box.height));
    if (box.x == 0 && box.y == 0)
        return;
    wxString transform = "translate(" + FormatMatrixNumber(-box.x) + " " + FormatMatrixNumber(-box.y) + ")";
    const wxString former = element->GetAttribute("transform", wxString());
    if (!former.empty())
        transform += " " + former;
    SetNodeAttribute(element, "transform", transform);
}

namespace {

bool SanitizeChildrenOf(wxXmlNode* element, bool keepNestedViewports,
                        const std::set<const wxXmlNode*>* nestedViewports, const UseTargets& targets)
{
    if (!IsElement(element))
        return true;
    std::vector<wxXmlNode*> doomed;
    for (wxXmlNode* child = element->GetChildren(); child; child = child->GetNext()) {
        if (!IsElement(child))
            continue;
        if (!IsAllowedElementName(child->GetName())) {
            // What the editor does not edit stays where it stood, as it
            // stands (the element model holds it as markup).
            if (IsCarriedElement(child)) {
                RemoveScriptHooks(child);
                RemoveScriptsBelow(child);
                RemoveUnboundNames(child, {});
            } else {
                doomed.push_back(child);
            }
            continue;
        }
        // The pipeline checked every number just before; only what a bake
        // rewrote here is new (path data of megabytes is not read again).
        const bool transformed = child->HasAttribute("transform");
        BakeTransformIntoGeometry(child, &targets);
        if (transformed && !child->HasAttribute("transform") && !CheckTreeNumbers(child))
            return false;
        const bool kept = keepNestedViewports || (nestedViewports && nestedViewports->count(child) > 0);
        SanitizeElement(child, kept, false);
        if (!SanitizeChildrenOf(child, keepNestedViewports, nestedViewports, targets))
            return false;
    }
    for (wxXmlNode* child : doomed)
        DeleteChild(element, child);
    return true;
}

}  // namespace

bool SanitizeChildren(wxXmlNode* element, bool keepNestedViewports, const std::set<const wxXmlNode*>* nestedViewports)
{
    return SanitizeChildrenOf(element, keepNestedViewports, nestedViewports, FindUseTargets(element));
}

}  // namespace swsvg
