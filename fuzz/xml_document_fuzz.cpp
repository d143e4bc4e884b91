// The linear XML loader against the toolkit's own loader, and the export
// gate built on it. On any text the two loaders succeed and fail together
// and give the same tree; the gate refuses with one of its messages or
// accepts a text it gives back without byte order mark and standard
// document type.
#include <cstddef>
#include <cstdint>
#include <string>

#include <wx/log.h>
#include <wx/strconv.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include "FuzzSupport.h"
#include "common/raster/ExportGate.h"
#include "common/text/XmlDocumentLoad.h"
#include "common/text/XmlIndentation.h"

namespace {

std::string Describe(const wxXmlNode* node)
{
    std::string out;
    for (; node; node = node->GetNext()) {
        out += std::to_string(static_cast<int>(node->GetType())) + "<" + node->GetName().utf8_string();
        for (const wxXmlAttribute* a = node->GetAttributes(); a; a = a->GetNext())
            out += " " + a->GetName().utf8_string() + "=[" + a->GetValue().utf8_string() + "]";
        out += ">[" + node->GetContent().utf8_string() + "]";
        if (node->GetChildren())
            out += "{" + Describe(node->GetChildren()) + "}";
    }
    return out;
}

// Describe of the gate's tree less what its outline leaves out: elements
// keep only their id, href, xlink:href, filter and style attributes, and
// nodes other than elements are kept only inside style elements (`content`
// says whether they are kept at this level).
std::string DescribeOutline(const wxXmlNode* node, bool content)
{
    std::string out;
    for (; node; node = node->GetNext()) {
        const bool element = node->GetType() == wxXML_ELEMENT_NODE;
        if (!element && !content)
            continue;
        out += std::to_string(static_cast<int>(node->GetType())) + "<" + node->GetName().utf8_string();
        for (const wxXmlAttribute* a = node->GetAttributes(); a; a = a->GetNext()) {
            const wxString& name = a->GetName();
            if (name == "id" || name == "href" || name == "xlink:href" || name == "filter" || name == "style")
                out += " " + name.utf8_string() + "=[" + a->GetValue().utf8_string() + "]";
        }
        out += ">[" + node->GetContent().utf8_string() + "]";
        const bool style = element && node->GetName().AfterLast(':') == "style";
        const std::string inner = DescribeOutline(node->GetChildren(), style);
        if (!inner.empty())
            out += "{" + inner + "}";
    }
    return out;
}

// True when the text's XML declaration names an encoding that leaves a byte
// of the text undefined: the toolkit's loader reads such a byte as the
// character of the byte before it, the linear loader refuses the text.
bool HasByteUndefinedInDeclaredEncoding(const std::string& text)
{
    // A UTF-8 byte order mark before the declaration leaves the declared
    // encoding in force for both loaders.
    const std::string input = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? text.substr(3) : text;
    if (input.compare(0, 5, "<?xml") != 0)
        return false;
    const std::size_t end = input.find("?>");
    const std::size_t at = input.find("encoding");
    if (end == std::string::npos || at == std::string::npos || at > end)
        return false;
    const std::size_t open = input.find_first_of("\"'", at);
    if (open == std::string::npos || open > end)
        return false;
    const std::size_t close = input.find(input[open], open + 1);
    if (close == std::string::npos || close > end)
        return false;
    wxCSConv conv(wxString::FromUTF8(input.substr(open + 1, close - open - 1)));
    if (!conv.IsOk())
        return false;
    for (const char c : input) {
        if (static_cast<unsigned char>(c) < 0x80)
            continue;
        const char bytes[2] = {c, 0};
        wchar_t wide[4] = {0, 0, 0, 0};
        if (conv.MB2WC(wide, bytes, 2) == wxCONV_FAILED)
            return true;
    }
    return false;
}

void RunOne(std::uint8_t choice, std::string_view text)
{
    const std::string input(text);
    const int flags = choice & 1 ? wxXMLDOC_KEEP_WHITESPACE_NODES : wxXMLDOC_NONE;
    // The toolkit's loader frees a deep tree recursively and is quadratic in
    // long tokens: it is the reference on small texts only.
    if (input.size() < 65536 && sw::XmlNestingWithin(input, 200)) {
        wxXmlDocument linear;
        const bool linearLoaded = sw::LoadXmlDocument(input, linear, flags);
        wxXmlDocument toolkit;
        wxMemoryInputStream stream(input.data(), input.size());
        const bool toolkitLoaded = toolkit.Load(stream, "UTF-8", flags);
        swfuzz::Require(linearLoaded == toolkitLoaded ||
                            (toolkitLoaded && HasByteUndefinedInDeclaredEncoding(input)),
                        "both loaders accept the same texts", input);
        if (linearLoaded)
            swfuzz::Require(Describe(linear.GetDocumentNode()) == Describe(toolkit.GetDocumentNode()),
                            "both loaders give the same tree", input);
    }
    std::string accepted, message;
    bool parseFailed = false;
    const bool passed = sw::CheckBatchExportSvgSafety(input, accepted, message, &parseFailed);
    // Read as it is parsed, or from the tree it hands back: one verdict.
    std::string treeAccepted, treeMessage;
    wxXmlDocument tree;
    swfuzz::Require(sw::CheckBatchExportSvgSafety(input, treeAccepted, treeMessage, nullptr, &tree) == passed &&
                        treeMessage == message,
                    "the gate gives the same verdict with and without its tree", input);
    // The outline: the same verdict, and the tree less what it leaves out.
    std::string outlineAccepted, outlineMessage;
    wxXmlDocument outline;
    const bool outlinePassed = sw::CheckBatchExportSvgSafety(input, outlineAccepted, outlineMessage, outline, nullptr);
    swfuzz::Require(outlinePassed == passed && outlineMessage == message,
                    "the gate gives the same verdict with its outline", input);
    if (passed)
        swfuzz::Require(Describe(outline.GetDocumentNode()) == DescribeOutline(tree.GetDocumentNode(), true),
                        "the outline is the tree less what it leaves out", input);
    if (passed) {
        swfuzz::Require(!parseFailed && accepted.size() <= input.size(), "an accepted text is the input or less",
                        input);
    } else {
        swfuzz::Require(!message.empty(), "a refusal says why", input);
        swfuzz::Require(parseFailed == (message == "Unable to parse SVG for batch export."),
                        "only a parse failure is flagged as one", input);
    }
}

}  // namespace

SWFUZZ_CHOICE_AND_TEXT_HARNESS(RunOne)
