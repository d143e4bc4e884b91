/*
 * Turns a sprite entry and its file path into a line of HTML, puts such a line on the clipboard,
 * and fades a tool icon by rewriting its root element. The address in the snippet passes through
 * two layers in a fixed order: percent-encoding, which leaves plain ASCII, then XML escaping for
 * the attribute. The functions share no state.
 */
#include "sprites/ui/SpriteUsageCode.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/mstream.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include "svg/document/OutputSerialization.h"

namespace sw {

namespace {

bool UsageUnreserved(unsigned char byte)
{
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
           byte == '-' || byte == '.' || byte == '_' || byte == '~';
}

// The name after the last "/": the page that uses the sprite sits beside it.
wxString UsageFileName(const wxString& path)
{
    // Searches from the right, so "art/ui/icons.svg" gives "icons.svg". A path without "/" comes
    // back whole, and an empty one stays empty.
    const int slash = path.Find('/', true);
    return slash == wxNOT_FOUND ? path : path.Mid(static_cast<size_t>(slash) + 1);
}

}  // namespace

wxString PercentEncodeUtf8(const wxString& text)
{
    static const char kHex[] = "0123456789ABCDEF";
    const wxScopedCharBuffer bytes = text.utf8_str();
    std::string out;
    for (std::size_t i = 0; i < bytes.length(); ++i) {
        // Unsigned, so that the shift below gives an index from 0 to 15 for bytes above 127 too:
        // "é" is C3 A9 in UTF-8 and becomes "%C3%A9".
        const unsigned char byte = static_cast<unsigned char>(bytes.data()[i]);
        if (UsageUnreserved(byte)) {
            out.push_back(static_cast<char>(byte));
        } else {
            out.push_back('%');
            out.push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 0x0F]);
        }
    }
    return wxString::FromAscii(out.c_str());
}

wxString SpriteUsageSnippet(const swsprite::Entry& entry, const wxString& filePath)
{
    // The "#" is added between the two encoded parts; encoded with them it would become "%23" and
    // no longer start the fragment. "my icons.svg" with the id "home" gives my%20icons.svg#home.
    const wxString url = PercentEncodeUtf8(UsageFileName(filePath)) + wxS("#") + PercentEncodeUtf8(entry.id);
    const wxString value = swsvg::EscapeXmlAttribute(url);
    if (entry.kind == swsprite::EntryKind::View || entry.kind == swsprite::EntryKind::StackLayer)
        return wxS("<img src=\"") + value + wxS("\" alt=\"\"/>");
    return wxS("<svg><use href=\"") + value + wxS("\"/></svg>");
}

bool CopySpriteUsageSnippet(const wxString& snippet)
{
    if (!wxTheClipboard->Open())
        return false;
    // The clipboard takes ownership of the data object, so it is not deleted here.
    wxTheClipboard->SetData(new wxTextDataObject(snippet));
    wxTheClipboard->Flush();
    wxTheClipboard->Close();
    return true;
}

wxString MakeDisabledToolIconSvg(const wxString& svg)
{
    const wxScopedCharBuffer bytes = svg.utf8_str();
    wxMemoryInputStream input(bytes.data(), bytes.length());
    wxXmlDocument document;
    if (!document.Load(input, wxS("UTF-8"), wxXMLDOC_KEEP_WHITESPACE_NODES) || document.GetRoot() == nullptr)
        return svg;
    wxXmlNode* root = document.GetRoot();
    // AddAttribute appends without looking for the name, and two opacity attributes on one element
    // would not be well-formed XML, so an existing one goes first.
    root->DeleteAttribute(wxS("opacity"));
    root->AddAttribute(wxS("opacity"), wxS("0.3"));
    wxStringOutputStream output;
    if (!document.Save(output, wxXML_NO_INDENTATION))
        return svg;
    return output.GetString();
}

}  // namespace sw
