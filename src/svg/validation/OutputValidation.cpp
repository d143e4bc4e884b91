#include "svg/validation/OutputValidation.h"

#include <algorithm>
#include <string>

#include <expat.h>

#include "common/text/TextConversion.h"
#include "svg/validation/NumericChecks.h"

namespace swsvg {

bool ValidateSvgOutput(const wxString& svgText, wxString* error)
{
    return ValidateSvgOutputUtf8(sw::ToUtf8(svgText), error);
}

namespace {

// One streaming pass over the text with expat: no tree is built, so depth
// costs nothing but a counter, and the whole text is handed over at once so
// that a long attribute is scanned once rather than again for every chunk.
struct XmlScan {
    XML_Parser parser = nullptr;
    bool checkNumbers = false;
    int depth = 0;
    std::size_t elements = 0;
    int skipDepth = 0;
    int styleDepth = 0;
    std::string styleText;
    bool rootIsSvg = false;
    bool failed = false;
    wxString message;

    void Fail(wxString text)
    {
        if (failed)
            return;
        failed = true;
        message = std::move(text);
        XML_StopParser(parser, XML_FALSE);
    }
};

std::string_view LocalXmlName(std::string_view name)
{
    const std::size_t colon = name.rfind(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

bool IsSkippedForNumbers(std::string_view local)
{
    return local == "metadata" || local == "title" || local == "desc" || local == "foreignObject";
}

void XMLCALL OnScanStart(void* data, const XML_Char* name, const XML_Char** attributes)
{
    auto& scan = *static_cast<XmlScan*>(data);
    if (scan.failed)
        return;
    ++scan.depth;
    ++scan.elements;
    if (scan.depth > kMaxXmlDepth) {
        scan.Fail(wxString::Format("The SVG nests elements more than %d deep.", kMaxXmlDepth));
        return;
    }
    if (scan.elements > kMaxXmlElements) {
        scan.Fail(wxString::Format("The SVG has more than %zu elements.", kMaxXmlElements));
        return;
    }
    const std::string_view local = LocalXmlName(name);
    if (scan.depth == 1)
        scan.rootIsSvg = local == "svg";
    if (!scan.checkNumbers || scan.skipDepth != 0)
        return;
    if (IsSkippedForNumbers(local)) {
        scan.skipDepth = scan.depth;
        return;
    }
    for (const XML_Char** at = attributes; at[0] && at[1]; at += 2) {
        const std::string_view attribute = at[0];
        if (attribute == "style") {
            wxString message;
            if (!swsvg::CheckStyleNumbers(wxString::FromUTF8(at[1]), &message)) {
                scan.Fail(message);
                return;
            }
            continue;
        }
        if (swsvg::NumericAttributeNames().count(std::string(attribute)) != 0 &&
            !swsvg::HasOnlyFiniteNumbersUtf8(at[1])) {
            scan.Fail(wxString::FromUTF8("SVG contains a non-finite or out-of-range number in " + std::string(local) +
                                         " @" + std::string(attribute) + "."));
            return;
        }
    }
    if (local == "style" && scan.styleDepth == 0) {
        scan.styleDepth = scan.depth;
        scan.styleText.clear();
    }
}

void XMLCALL OnScanEnd(void* data, const XML_Char* /*name*/)
{
    auto& scan = *static_cast<XmlScan*>(data);
    if (scan.failed)
        return;
    if (scan.styleDepth == scan.depth) {
        scan.styleDepth = 0;
        wxString message;
        if (!swsvg::CheckStyleNumbers(wxString::FromUTF8(scan.styleText), &message))
            scan.Fail(message);
        scan.styleText.clear();
    }
    if (scan.skipDepth == scan.depth)
        scan.skipDepth = 0;
    --scan.depth;
}

void XMLCALL OnScanText(void* data, const XML_Char* text, int length)
{
    auto& scan = *static_cast<XmlScan*>(data);
    if (!scan.failed && scan.styleDepth != 0 && scan.skipDepth == 0)
        scan.styleText.append(text, static_cast<std::size_t>(length));
}

// True when the text is well-formed UTF-8 XML within the limits; `scan`
// holds the failure message of a limit or number check.
bool RunXmlScan(std::string_view text, XmlScan& scan)
{
    XML_Parser parser = XML_ParserCreate("UTF-8");
    if (!parser)
        return false;
    scan.parser = parser;
    XML_SetUserData(parser, &scan);
    XML_SetElementHandler(parser, OnScanStart, OnScanEnd);
    if (scan.checkNumbers)
        XML_SetCharacterDataHandler(parser, OnScanText);
    bool ok = true;
    constexpr std::size_t kPiece = std::size_t{1} << 30;
    std::size_t offset = 0;
    do {
        const std::size_t piece = std::min(kPiece, text.size() - offset);
        const bool last = offset + piece == text.size();
        if (XML_Parse(parser, text.data() + offset, static_cast<int>(piece), last ? XML_TRUE : XML_FALSE) !=
            XML_STATUS_OK) {
            ok = false;
            break;
        }
        offset += piece;
    } while (offset < text.size());
    XML_ParserFree(parser);
    return ok && !scan.failed;
}

}  // namespace

bool CheckXmlLimits(std::string_view text, wxString* error)
{
    if (error)
        error->clear();
    XmlScan scan;
    if (!text.empty() && RunXmlScan(text, scan))
        return true;
    if (error)
        *error = scan.failed ? scan.message : wxString("The text is empty or is not well-formed XML.");
    return false;
}

bool ValidateSvgOutputUtf8(std::string_view svgText, wxString* error)
{
    if (error)
        error->clear();
    XmlScan scan;
    scan.checkNumbers = true;
    const bool parsed = !svgText.empty() && RunXmlScan(svgText, scan);
    if (scan.failed) {
        if (error)
            *error = scan.message;
        return false;
    }
    if (!parsed || !scan.rootIsSvg) {
        if (error)
            *error = "SVG output is empty or is not a valid SVG document.";
        return false;
    }
    return true;
}

}  // namespace swsvg
