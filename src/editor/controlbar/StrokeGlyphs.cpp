/*
 * Composes the SVG texts for the stroke, cap, join and tool pictures and can turn such a text into
 * a bitmap bundle. The stroke preview is made by parsing a fixed template, changing attributes of
 * its marked path and saving the tree as text again. The cap, join and tool glyphs are joined from
 * string pieces without any parsing. ThemeIconSvg is applied here to the stroke preview; the other
 * functions return their text as composed.
 */
#include "editor/controlbar/StrokeGlyphs.h"

#include <cmath>
#include <vector>

#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include "ui/SvgBitmaps.h"
#include "common/text/XmlDocumentLoad.h"

namespace sw {

namespace {

// FindLastPreviewNode looks for the id on this path, so the two must change together.
const wxString& StrokePreviewTemplate()
{
    static const wxString text =
        wxS("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"48\" height=\"24\" viewBox=\"0 0 48 24\">"
            "<path id=\"quorvel-dynamic-stroke-preview\" d=\"M5 12 H43\" fill=\"none\" stroke=\"#000000\" "
            "stroke-width=\"4\" stroke-linecap=\"butt\"/></svg>");
    return text;
}

// The mark is 2 wide at y 7 and so covers y 6 to 8. The preview line is 4 wide at y 12 and covers
// 10 to 14, which keeps the two apart.
const wxString& CustomDashMarkSvg()
{
    static const wxString text = wxS(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"48\" height=\"24\" viewBox=\"0 0 48 24\">"
        "<path d=\"M16 7 H32\" fill=\"none\" stroke=\"#000000\" stroke-width=\"2\" stroke-dasharray=\"2 2\"/></svg>");
    return text;
}

// A document that loads but has no root counts as a failure, so callers use GetRoot() without
// checking it.
bool LoadGlyphXml(const wxString& text, wxXmlDocument& doc)
{
    // The converted text needs a named local, because the string view below only points into it.
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return sw::LoadXmlDocument(std::string_view(utf8.data(), utf8.length()), doc, wxXMLDOC_KEEP_WHITESPACE_NODES) &&
           doc.GetRoot() != nullptr;
}

// Depth first, the last match wins; no recursion, so deep text is harmless.
wxXmlNode* FindLastPreviewNode(wxXmlNode* root)
{
    wxXmlNode* found = nullptr;
    std::vector<wxXmlNode*> stack{root};
    while (!stack.empty()) {
        wxXmlNode* node = stack.back();
        stack.pop_back();
        if (node->GetType() == wxXML_ELEMENT_NODE &&
            node->GetAttribute(wxS("id")) == wxS("quorvel-dynamic-stroke-preview"))
            found = node;
        std::vector<wxXmlNode*> children;
        for (wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
            children.push_back(child);
        // Pushing in reverse makes the first child the next one popped. The walk then follows
        // document order, and the last match is the last in the text.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back(*it);
    }
    return found;
}

// Band from the right edge to the end point at x 8, centre line cut out as a
// slot ending in a ring around the end point.
wxString CapGlyph(const wxString& bandEnd)
{
    // With the even-odd rule the circle and the slot become holes in the band. The slot starts at
    // x 9.4, just where the circle of radius 1.4 around (8, 12) ends; if they overlapped, the
    // shared area would be filled again.
    return wxS("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
               "<path fill-rule=\"evenodd\" fill=\"#000000\" d=\"") +
           bandEnd +
           wxS(" M8 10.6 A1.4 1.4 0 1 0 8 13.4 A1.4 1.4 0 1 0 8 10.6 Z"
               " M9.4 11.5 H24 V12.5 H9.4 Z\"/></svg>");
}

// The outline passed in is an L-shaped band 16 wide. The ring lies around (12, 12), and two slots
// leave it, one to the right edge and one to the bottom.
wxString JoinGlyph(const wxString& outerCorner)
{
    return wxS("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
               "<path fill-rule=\"evenodd\" fill=\"#000000\" d=\"") +
           outerCorner +
           wxS(" M12 10.6 A1.4 1.4 0 1 0 12 13.4 A1.4 1.4 0 1 0 12 10.6 Z"
               " M13.4 11.5 H24 V12.5 H13.4 Z M11.5 13.4 H12.5 V24 H11.5 Z\"/></svg>");
}

wxString ToolGlyph(const wxString& body)
{
    return wxS("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\" "
               "opacity=\"1\">") +
           body + wxS("</svg>");
}

}  // namespace

wxString BuildStrokePreviewSvg(const wxString& dashArray, const wxString& lineCap, bool customMark)
{
    wxXmlDocument doc;
    if (!LoadGlyphXml(StrokePreviewTemplate(), doc))
        return {};
    wxXmlNode* node = FindLastPreviewNode(doc.GetRoot());
    if (!node)
        return {};
    // AddAttribute appends without looking for an attribute of the same name, so the old one is
    // deleted first; otherwise the path would carry two caps.
    node->DeleteAttribute(wxS("stroke-linecap"));
    node->AddAttribute(wxS("stroke-linecap"), lineCap.empty() ? wxString(wxS("butt")) : lineCap);
    node->DeleteAttribute(wxS("stroke-dasharray"));
    if (!dashArray.empty() && dashArray.CmpNoCase(wxS("none")) != 0)
        node->AddAttribute(wxS("stroke-dasharray"), dashArray);
    if (customMark) {
        wxXmlDocument mark;
        if (!LoadGlyphXml(CustomDashMarkSvg(), mark))
            return {};
        // The nodes are copied because the mark document deletes its own when it goes out of
        // scope, while the root takes ownership of what is added to it.
        for (wxXmlNode* child = mark.GetRoot()->GetChildren(); child; child = child->GetNext())
            doc.GetRoot()->AddChild(new wxXmlNode(*child));
    }
    wxStringOutputStream out;
    if (!doc.Save(out, 2))
        return {};
    wxString svg = out.GetString();
    // Theming comes last, on the finished text, so that the mark passes through it together with
    // the line.
    ThemeIconSvg(svg);
    return svg;
}

wxString LineCapGlyphSvg(const wxString& capName)
{
    // The band runs from y 4 to 20, so half its height is 8. Round bulges 8 beyond the end point
    // at x 8, square runs the same distance to x 0, and butt stops at x 8.
    if (capName == wxS("round"))
        return CapGlyph(wxS("M24 4 H8 A8 8 0 0 0 8 20 H24 Z"));
    if (capName == wxS("square"))
        return CapGlyph(wxS("M24 4 H0 V20 H24 Z"));
    return CapGlyph(wxS("M24 4 H8 V20 H24 Z"));
}

wxString LineJoinGlyphSvg(const wxString& joinName)
{
    // The outlines differ only at the outer corner. Round goes from (12, 4) to (4, 12) on an arc
    // of radius 8, bevel cuts straight between the same points, and miter runs out to (4, 4).
    if (joinName == wxS("round"))
        return JoinGlyph(wxS("M24 4 H12 A8 8 0 0 0 4 12 V24 H20 V20 H24 Z"));
    if (joinName == wxS("bevel"))
        return JoinGlyph(wxS("M24 4 H12 L4 12 V24 H20 V20 H24 Z"));
    return JoinGlyph(wxS("M24 4 H4 V24 H20 V20 H24 Z"));
}

wxBitmapBundle MakeWideGlyphBundle(const wxString& svg)
{
    std::vector<wxSize> sizes;
    // Sizes are rounded to whole pixels: a scale of 1.5 gives 48 x 27. The function below holds
    // its own copies of the text and sizes, since it can run after this one has returned.
    for (const double scale : kBundleScales)
        sizes.emplace_back(static_cast<int>(std::lround(32 * scale)), static_cast<int>(std::lround(18 * scale)));
    // Each scale is rendered at its own size when it is first shown.
    return MakeBundleOnDemand(sizes, [svg, sizes](std::size_t index) {
        return RenderSvgToBitmap(svg, sizes[index].x, sizes[index].y, 0);
    });
}

wxString GridToolGlyphSvg()
{
    return ToolGlyph(wxS("<path d=\"M9 3 V21 M15 3 V21 M3 9 H21 M3 15 H21\" fill=\"none\" stroke=\"#000000\" "
                         "stroke-width=\"1.6\"/>"));
}

wxString SnapToolGlyphSvg()
{
    // The white pieces cover the top 3 units of both arms, y 4 to 7. They must follow the black
    // path, which would otherwise be painted over them.
    return ToolGlyph(wxS("<path d=\"M5 4 V12 A7 7 0 0 0 19 12 V4 H15 V12 A3 3 0 0 1 9 12 V4 Z\" fill=\"#000000\"/>"
                         "<path d=\"M5 4 H9 V7 H5 Z M15 4 H19 V7 H15 Z\" fill=\"#ffffff\"/>"));
}

wxString PixelAlignToolGlyphSvg()
{
    return ToolGlyph(wxS("<path d=\"M12 5 V19 M5 12 H19\" fill=\"none\" stroke=\"#000000\" stroke-width=\"1.6\"/>"
                         "<path d=\"M3 3 H7 V7 H3 Z M17 3 H21 V7 H17 Z M3 17 H7 V21 H3 Z M17 17 H21 V21 H17 Z\" "
                         "fill=\"#000000\"/>"));
}

wxString CodeToolGlyphSvg()
{
    return ToolGlyph(wxS("<path d=\"M8 6 L2 12 L8 18 M16 6 L22 12 L16 18 M14 4 L10 20\" fill=\"none\" "
                         "stroke=\"#000000\" stroke-width=\"1.8\" stroke-linecap=\"round\" "
                         "stroke-linejoin=\"round\"/>"));
}

wxString CenterToolGlyphSvg()
{
    return ToolGlyph(wxS("<path d=\"M3 8 V3 H8 M16 3 H21 V8 M21 16 V21 H16 M8 21 H3 V16 M12 8 V16 M8 12 H16\" "
                         "fill=\"none\" stroke=\"#000000\" stroke-width=\"1.6\"/>"));
}

wxString SuggestToolGlyphSvg()
{
    return ToolGlyph(wxS("<path d=\"M12 2 A7 7 0 0 0 8 14.7 V17 H16 V14.7 A7 7 0 0 0 12 2 Z\" fill=\"none\" "
                         "stroke=\"#000000\" stroke-width=\"1.6\"/><path d=\"M9 19 H15 M10 22 H14\" "
                         "stroke=\"#000000\" stroke-width=\"1.6\"/>"));
}

// NextIconGlyphSvg has the same points mirrored about y 12, where 15 becomes 9 and 8 becomes 16,
// so a change of shape belongs in both.
wxString PreviousIconGlyphSvg()
{
    return ToolGlyph(wxS("<path d=\"M5 15 L12 8 L19 15\" fill=\"none\" stroke=\"#000000\" stroke-width=\"2\"/>"));
}

wxString NextIconGlyphSvg()
{
    return ToolGlyph(wxS("<path d=\"M5 9 L12 16 L19 9\" fill=\"none\" stroke=\"#000000\" stroke-width=\"2\"/>"));
}

}  // namespace sw
