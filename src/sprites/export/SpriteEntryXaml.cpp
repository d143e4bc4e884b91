/*
 * Converts one standalone SVG to XAML text in stages, each of which parses the text left by the
 * one before. First the SVG tree is edited in place while colours and stroke widths are still SVG
 * values; then the saved tree goes to the canvas writer, and the canvas it returns is edited again
 * and wrapped in a Viewbox. Both tree walks use a queue instead of recursion, so deep nesting does
 * not use up the call stack. Ordinary failures leave through XamlFail, and the output is assigned
 * only after the last check has passed.
 */
#include "sprites/export/SpriteEntryXaml.h"

#include <charconv>
#include <cmath>
#include <deque>
#include <utility>
#include <vector>

#include <wx/log.h>
#include <wx/xml/xml.h>

#include "common/text/NumberText.h"
#include "common/text/StringOutputStream.h"
#include "common/text/TextConversion.h"
#include "sprites/engine/SpriteStandalone.h"
#include "svg/export/XamlCanvasExporter.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"
#include "svg/validation/NumericChecks.h"
#include "svg/validation/SourceHelpers.h"
#include "svg/validation/XmlTreeLoader.h"

namespace swsprite {

namespace {

constexpr const char* kXamlPresentationNamespace = "http://schemas.microsoft.com/winfx/2006/xaml/presentation";
constexpr const char* kXamlLanguageNamespace = "http://schemas.microsoft.com/winfx/2006/xaml";

// Always returns false, so a caller can set the error and leave in a single return statement.
bool XamlFail(std::string& error, const char* message)
{
    error = message;
    return false;
}

std::string XamlAttribute(const wxXmlNode* node, const char* name)
{
    wxString value;
    return node->GetAttribute(name, &value) ? sw::ToUtf8(value) : std::string();
}

// The old attribute is deleted first because AddAttribute appends without looking for the same
// name, and a repeated attribute would make the saved XML ill-formed.
void XamlSet(wxXmlNode* node, const char* name, const std::string& value)
{
    node->DeleteAttribute(name);
    node->AddAttribute(name, wxString::FromUTF8(value));
}

// The number a classic-locale stream reads at the start of `text`, after
// white space; false when none reads.
bool XamlLeadingNumber(std::string_view text, std::size_t& used, double& value)
{
    std::size_t i = 0;
    while (i < text.size() && sw::IsClassicSpace(text[i]))
        ++i;
    const std::size_t length = sw::MatchDecimal(text.substr(i));
    if (length == 0)
        return false;
    const sw::NumberRead read = sw::ReadDecimal(text.substr(i, length), value);
    // A number too small for a double still counts as read; other results than Ok make the read
    // fail.
    if (read != sw::NumberRead::Ok && read != sw::NumberRead::Underflow)
        return false;
    // The count includes the skipped white space, so removing this many characters lands right
    // behind the number. For " 4 2" it is 2, which leaves " 2".
    used = i + length;
    return true;
}

// SVG gives dashes in user units, XAML in multiples of the stroke thickness, so each length is
// divided by the stroke width. With a width of 2, the dashes "4,2" become "2,1" and an offset of 3
// becomes 1.5.
void XamlScaleDashes(wxXmlNode* node)
{
    const std::string dashes = XamlAttribute(node, "stroke-dasharray");
    if (dashes.empty() || dashes == "none")
        return;
    // 1 is the initial stroke width in SVG. It also stands in for a width that is unreadable,
    // zero, negative or infinite, which keeps the divisions below from dividing by zero.
    double width = 1;
    std::size_t used = 0;
    if (!XamlLeadingNumber(XamlAttribute(node, "stroke-width"), used, width) || !std::isfinite(width) || !(width > 0))
        width = 1;
    // Commas become spaces so that one white-space skip handles both separators. The view below
    // points into this copy, which therefore has to live as long as the loop.
    std::string copy = dashes;
    for (char& c : copy)
        if (c == ',')
            c = ' ';
    std::string_view rest = copy;
    std::string joined;
    bool any = false;
    bool atEnd = false;
    for (;;) {
        std::size_t i = 0;
        while (i < rest.size() && sw::IsClassicSpace(rest[i]))
            ++i;
        if (i == rest.size()) {
            atEnd = true;
            break;
        }
        double number = 0;
        if (!XamlLeadingNumber(rest, used, number))
            break;
        joined += (any ? "," : "") + FormatXamlNumber(number / width);
        any = true;
        rest.remove_prefix(used);
    }
    // The list is replaced only when the loop has read it to its end. Text that is not a number
    // stops the loop early and leaves the attribute as it was.
    if (atEnd && any)
        XamlSet(node, "stroke-dasharray", joined);
    double offset = 0;
    if (node->HasAttribute("stroke-dashoffset") && XamlLeadingNumber(XamlAttribute(node, "stroke-dashoffset"), used, offset))
        XamlSet(node, "stroke-dashoffset", FormatXamlNumber(offset / width));
}

bool XamlSave(wxXmlDocument& document, std::string& text, int indentation)
{
    sw::StringOutputStream stream;
    // Silences wxWidgets' own log messages in this scope, so a failure shows only through the
    // return value.
    wxLogNull quiet;
    if (!document.Save(stream, indentation))
        return false;
    text = stream.TakeText();
    return true;
}

}  // namespace

std::string FormatXamlNumber(double value)
{
    // to_chars ignores the locale, so the decimal separator is always a point. Nine significant
    // digits with sign, point and exponent take at most 16 characters, so the buffer cannot run
    // out and the error code need not be read.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 9);
    return std::string(buffer, result.ptr);
}

bool WriteSpriteEntryXaml(const std::string& svg, const SvgCodeFormatOptions& options, std::string& output,
                          std::string& error)
{
    {
        const std::unique_ptr<wxlunasvg::Document> check = wxlunasvg::Document::loadFromData(svg);
        const wxlunasvg::SVGRootElement* root = check ? check->rootElement() : nullptr;
        if (!root || !std::isfinite(root->intrinsicWidth()) || !(root->intrinsicWidth() > 0) ||
            !std::isfinite(root->intrinsicHeight()) || !(root->intrinsicHeight() > 0))
            return XamlFail(error, "The XAML document has no valid canvas.");
    }
    wxXmlDocument document;
    {
        wxLogNull quiet;
        if (!swsvg::LoadXmlTreeInOnePass(svg, document, true) || !document.GetRoot())
            return XamlFail(error, "The XAML document has no valid canvas.");
    }
    wxXmlNode* root = document.GetRoot();
    std::vector<double> box;
    // The negated comparisons also reject a NaN, which "<= 0" would let through.
    if (!swsvg::ParseSvgNumberList(XamlAttribute(root, "viewBox"), box) || box.size() != 4 || !(box[2] > 0) ||
        !(box[3] > 0))
        return XamlFail(error, "The XAML document has no valid logical viewBox.");
    // With the size equal to the viewBox, one user unit is one canvas unit: a 48 by 48 icon with
    // the viewBox "0 0 24 24" gives a 24 by 24 canvas. The outer Viewbox does the scaling.
    XamlSet(root, "width", FormatXamlNumber(box[2]));
    XamlSet(root, "height", FormatXamlNumber(box[3]));

    // Each queue item carries the colour its parent resolved to. Black applies until an element
    // sets its own colour, so a path with the fill currentColor inside a group coloured red is
    // written with red.
    std::deque<std::pair<wxXmlNode*, std::string>> queue{{root, "#000000"}};
    while (!queue.empty()) {
        // The pair is copied, not referenced, because pop_front destroys the item.
        auto [node, inherited] = queue.front();
        queue.pop_front();
        const std::string own = XamlAttribute(node, "color");
        const std::string colour = own.empty() || own == "inherit" || own == "currentColor" ? inherited : own;
        for (const char* name : {"fill", "stroke", "stop-color"}) {
            if (!node->HasAttribute(name))
                continue;
            const std::string value = XamlAttribute(node, name);
            if (value == "currentColor")
                XamlSet(node, name, colour);
            else if (std::string_view(name) == "stroke" && value == "none")
                XamlSet(node, name, "");
        }
        XamlScaleDashes(node);
        for (wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
            if (child->GetType() == wxXML_ELEMENT_NODE)
                queue.emplace_back(child, colour);
    }

    std::string prepared;
    if (!XamlSave(document, prepared, wxXML_NO_INDENTATION))
        return XamlFail(error, "Unable to serialize the icon to XAML.");
    const std::unique_ptr<wxlunasvg::Document> model = wxlunasvg::Document::loadFromData(prepared);
    if (!model || !model->rootElement())
        return XamlFail(error, "Unable to serialize the icon to XAML.");
    const std::string canvas = swsvg::XamlCanvasExporter(wxlunasvg::Element(model->rootElement()), nullptr, true,
                                                         static_cast<int>(options.compactDecimalPlaces));
    if (canvas.empty())
        return XamlFail(error, "Unable to serialize the icon to XAML.");

    wxXmlDocument xaml;
    {
        wxLogNull quiet;
        if (!swsvg::LoadXmlTreeInOnePass(canvas, xaml, false) || !xaml.GetRoot())
            return XamlFail(error, "The XAML encoder produced invalid XML.");
    }
    // A XAML Canvas does not clip its children by default, so without this, shapes reaching past
    // the viewport would be drawn outside it.
    xaml.GetRoot()->AddAttribute("ClipToBounds", "True");
    std::deque<wxXmlNode*> walk{xaml.GetRoot()};
    while (!walk.empty()) {
        wxXmlNode* node = walk.front();
        walk.pop_front();
        if (node->GetName() == "Path") {
            // A XAML Path has no FillRule attribute; the rule is the first token of its data, F0
            // for even-odd and F1 for nonzero. "M0 0L4 4" with EvenOdd becomes "F0 M0 0L4 4", and
            // a missing rule counts as nonzero.
            const std::string rule = node->HasAttribute("FillRule") ? XamlAttribute(node, "FillRule") : "Nonzero";
            node->DeleteAttribute("FillRule");
            const std::string data = XamlAttribute(node, "Data");
            // The canvas writer already leads its path data with the fill
            // rule; a second prefix would make the data unreadable.
            const bool ruled = data.size() > 2 && data[0] == 'F' && (data[1] == '0' || data[1] == '1') && data[2] == ' ';
            if (!data.empty() && !ruled)
                XamlSet(node, "Data", (rule == "EvenOdd" ? "F0 " : "F1 ") + data);
        }
        for (wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
            if (child->GetType() == wxXML_ELEMENT_NODE)
                walk.push_back(child);
    }
    std::string saved;
    if (!XamlSave(xaml, saved, 2))
        return XamlFail(error, "The XAML canvas could not be formatted.");
    // Saving writes an XML declaration before the root. It is cut off here, because a declaration
    // is allowed only at the very start and the text below begins with its own.
    const std::size_t start = saved.find("<Canvas");
    if (saved.size() <= 6 || start == std::string::npos)
        return XamlFail(error, "The XAML has no canvas element.");

    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    if (options.writeGeneratorComment)
        text += "<!-- " + GeneratorCommentText() + " -->\n";
    text += std::string("<Viewbox xmlns=\"") + kXamlPresentationNamespace + "\" xmlns:x=\"" + kXamlLanguageNamespace +
            "\" Stretch=\"Uniform\">\n";
    text += saved.substr(start);
    if (!text.empty() && text.back() != '\n')
        text += '\n';
    text += "</Viewbox>\n";
    // May throw, so it has to run before the output is assigned.
    swsvg::CheckVectorOutput(wxString::FromUTF8(text));
    output = std::move(text);
    return true;
}

}  // namespace swsprite
