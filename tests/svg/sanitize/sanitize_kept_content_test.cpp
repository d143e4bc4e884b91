// Content the editor does not edit comes through every door into a
// document and back out of the writer where it stood: text, images, foreign
// objects, switches and elements of no known kind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "svg/model/Element.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"
#include "svg/sanitize/SvgImport.h"
#include "svg/validation/SourceDiagnostics.h"
#include "svg/writer/SvgDomSerializer.h"
#include "support/InertOutput.h"

namespace {

const std::string kIcon =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"24\" "
    "height=\"24\" viewBox=\"0 0 24 24\"><rect x=\"1\" y=\"1\" width=\"4\" height=\"4\"/>"
    "<text x=\"2\" y=\"23\" font-size=\"4\" fill=\"#00aa00\">Hi<tspan fill=\"#f00\">!</tspan></text>"
    "<image x=\"6\" y=\"1\" width=\"4\" height=\"4\" xlink:href=\"data:image/png;base64,AAAA\"/>"
    "<foreignObject x=\"1\" y=\"8\" width=\"8\" height=\"8\"><div xmlns=\"http://www.w3.org/1999/xhtml\">note</div>"
    "</foreignObject>"
    "<switch><circle systemLanguage=\"de\" cx=\"12\" cy=\"12\" r=\"2\"/><circle cx=\"12\" cy=\"12\" r=\"3\"/></switch>"
    "<sparkle points=\"5\"/><circle cx=\"20\" cy=\"20\" r=\"2\"/></svg>";

std::string Written(const std::string& sanitised)
{
    const auto document = wxlunasvg::Document::loadFromData(sanitised);
    if (!document)
        return "(the model refused: " + sanitised + ")";
    return swsvg::SvgDomSerializer(document.get(), wxlunasvg::Element(document->rootElement()), nullptr, false, 2);
}

struct Door {
    const char* door;
    std::function<std::string(const std::string&)> sanitise;
};

// Each door as its road calls it: open and the bridge's document_open and
// document_setSvg (bytes), insert and the Element Library (the file), paste
// (text), a sprite's entry workspace (text in sprite mode) and a drop (text
// prepared for merging).
std::vector<Door> Doors(const std::filesystem::path& file)
{
    return {
        {"open, document_open, document_setSvg",
         [](const std::string& icon) {
             swsvg::PixelSize size;
             swsvg::SvgSourceDiagnostic diagnostic;
             return swsvg::SanitizeSvgBytesToUtf8(icon, size, &diagnostic);
         }},
        {"insert, Element Library",
         [file](const std::string& icon) {
             std::ofstream(file, std::ios::binary | std::ios::trunc) << icon;
             swsvg::PixelSize size;
             return swsvg::LoadAndSanitizeSVG(wxString::FromUTF8(file.string()), size).utf8_string();
         }},
        {"paste",
         [](const std::string& icon) {
             swsvg::PixelSize size;
             return swsvg::SanitizeSvgText(wxString::FromUTF8(icon), size).utf8_string();
         }},
        {"sprite entry",
         [](const std::string& icon) {
             swsvg::PixelSize size;
             swsvg::SvgSourceDiagnostic diagnostic;
             return swsvg::SanitizeSvgTextWithDiagnostics(wxString::FromUTF8(icon), size, &diagnostic).utf8_string();
         }},
        {"drop",
         [](const std::string& icon) {
             swsvg::PixelSize size;
             const wxString text = swsvg::SanitizeSvgText(wxString::FromUTF8(icon), size);
             swsvg::SvgEditorImportPreparation prepared;
             wxString error;
             if (!swsvg::PrepareSvgForEditorImport(text, "drop-1", "Dropped", prepared, &error))
                 return "(preparation failed: " + error.utf8_string() + ")";
             return prepared.svgText.utf8_string();
         }},
    };
}

}  // namespace

TEST(SanitizeKeptContent, EveryDoorKeepsWhatTheEditorDoesNotEdit)
{
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "sw-kept-content.svg";
    for (const Door& door : Doors(file)) {
        SCOPED_TRACE(door.door);
        const std::string sanitised = door.sanitise(kIcon);
        ASSERT_FALSE(sanitised.empty());
        const std::string written = Written(sanitised);
        for (const char* kept : {
                 // The text in the writer's order of attributes, its runs
                 // without a break between them (which would draw a space).
                 "<text fill=\"#00aa00\" font-size=\"4\" x=\"2\" y=\"23\">Hi<tspan fill=\"#f00\">!</tspan></text>",
                 "data:image/png;base64,AAAA",
                 "<div xmlns=\"http://www.w3.org/1999/xhtml\">note</div>",
                 "systemLanguage=\"de\"",
                 "<sparkle points=\"5\"/>",
             })
            EXPECT_NE(written.find(kept), std::string::npos) << kept << "\n" << written;
        // Where each stood: between the rect and the last circle, in order.
        std::size_t at = written.find("<rect");
        for (const char* next : {"<text", "<image", "<foreignObject", "<switch", "<sparkle", "<circle cx=\"20\""}) {
            const std::size_t found = written.find(next, at);
            EXPECT_NE(found, std::string::npos) << next << "\n" << written;
            at = found == std::string::npos ? at : found;
        }
    }
    std::filesystem::remove(file);
}

// Markup that runs script, loads a document or reaches outside the file,
// spelled as hostile files spell it (prefixes bound to XHTML or SVG, case,
// entities, CDATA, lists of values): after every door none of it is left,
// the artwork beside it stays, and the open names what went.
TEST(SanitizeKeptContent, NothingThatActsPassesAnyDoor)
{
    const char* const xhtml = "http://www.w3.org/1999/xhtml";
    const std::string fo = "<foreignObject x=\"1\" y=\"1\" width=\"8\" height=\"8\">";
    const std::string iframe = std::string("<iframe xmlns=\"") + xhtml +
                               "\" srcdoc=\"&lt;script&gt;alert(1)&lt;/script&gt;\"/>";
    const struct {
        const char* name;
        std::string body;
        bool refused = false;  // the whole file is refused instead
    } hostile[] = {
        {"prefixed XHTML script", fo + "<h:script xmlns:h=\"" + xhtml + "\">alert(1)</h:script></foreignObject>"},
        {"XHTML prefix bound on the foreign object",
         "<foreignObject xmlns:h=\"" + std::string(xhtml) +
             "\" width=\"8\" height=\"8\"><h:div><h:script>alert(1)</h:script></h:div></foreignObject>"},
        {"SVG-prefixed script in a foreign object",
         fo + "<s:script xmlns:s=\"http://www.w3.org/2000/svg\">alert(1)</s:script></foreignObject>"},
        {"script inside XHTML without a foreign object",
         "<blink xmlns=\"" + std::string(xhtml) + "\" xmlns:x=\"" + xhtml +
             "\"><x:script>alert(1)</x:script></blink>"},
        {"iframe srcdoc at the top", iframe},
        {"iframe srcdoc in a foreign object", fo + iframe + "</foreignObject>"},
        {"iframe srcdoc in a switch", "<switch>" + iframe + "</switch>"},
        {"object loading a page",
         fo + "<object xmlns=\"" + xhtml + "\" data=\"http://127.0.0.1:9/o\"/></foreignObject>"},
        {"meta refresh",
         fo + "<meta xmlns=\"" + xhtml + "\" http-equiv=\"refresh\" content=\"0;url=http://127.0.0.1:9/m\"/>" +
             "</foreignObject>"},
        {"upper-case XHTML iframe",
         fo + "<H:IFRAME xmlns:H=\"" + xhtml + "\" SRC=\"http://127.0.0.1:9/f\"/></foreignObject>"},
        {"animated link into a script URL",
         "<rect id=\"r\" width=\"2\" height=\"2\"/><a href=\"#r\"><animate attributeName=\"href\" "
         "values=\"#r;javascript:alert(1)\"/><rect width=\"1\" height=\"1\"/></a>"},
        {"animated link out of the file",
         "<use href=\"#r\"><animate attributeName=\"xlink:href\" values=\"#r;http://127.0.0.1:9/a\"/></use>"},
        {"handler", "<handler type=\"application/ecmascript\">alert(1)</handler>"},
        {"mixed-case script", "<ScRiPt>alert(1)</ScRiPt>"},
        {"script in metadata", "<metadata><script>alert(1)</script></metadata>"},
        {"script in CDATA", "<script><![CDATA[alert(1)]]></script>"},
        {"XHTML image with an error handler",
         fo + "<div xmlns=\"" + xhtml + "\"><img src=\"x\" onerror=\"alert(1)\"/></div></foreignObject>"},
        {"XHTML body with a load handler",
         fo + "<body xmlns=\"" + xhtml + "\" onload=\"alert(1)\"><p>x</p></body></foreignObject>"},
        {"link to a script URL", "<a href=\"javascript:alert(1)\"><rect width=\"2\" height=\"2\"/></a>"},
        {"link to a script URL through entities",
         "<a xlink:href=\"&#106;ava&#x09;script:alert(1)\"><rect width=\"2\" height=\"2\"/></a>"},
        {"handlers on kept elements",
         "<text onclick=\"alert(1)\" x=\"1\" y=\"9\">t</text><circle r=\"1\" onbegin=\"alert(1)\"/>"},
        {"image of a local file", "<image href=\"file:///etc/passwd\" width=\"2\" height=\"2\"/>"},
        {"image from the network", "<image xlink:href=\"http://127.0.0.1:9/i.png\" width=\"2\" height=\"2\"/>"},
        {"HTML as an image", "<image href=\"data:text/html,&lt;script&gt;alert(1)&lt;/script&gt;\" width=\"2\" "
                             "height=\"2\"/>"},
        {"filter image from the network",
         "<filter id=\"f\"><feImage href=\"http://127.0.0.1:9/f.png\"/></filter>"},
        {"style sheet in the body", "<?xml-stylesheet href=\"http://127.0.0.1:9/s.css\"?>", true},
        {"imported style sheet", "<style><![CDATA[@import url(http://127.0.0.1:9/s.css);]]></style>"},
        {"XHTML style sheet in a foreign object",
         fo + "<h:style xmlns:h=\"" + xhtml + "\">p{background:url(http://127.0.0.1:9/b)}</h:style></foreignObject>"},
        {"outside background in kept markup",
         fo + "<div xmlns=\"" + xhtml + "\" style=\"background:url(http://127.0.0.1:9/b);color:red\">t</div>" +
             "</foreignObject>"},
    };
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "sw-inert-content.svg";
    for (const auto& c : hostile) {
        const std::string icon =
            "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"24\" "
            "height=\"24\" onload=\"alert(1)\">" +
            c.body + "<path id=\"kept\" d=\"M0 0H4\"/></svg>";
        for (const Door& door : Doors(file)) {
            SCOPED_TRACE(std::string(c.name) + " through " + door.door);
            const std::string sanitised = door.sanitise(icon);
            if (c.refused && (sanitised.empty() || sanitised.front() == '('))
                continue;
            ASSERT_FALSE(sanitised.empty());
            EXPECT_EQ(swtest::FindActiveMarkup(sanitised), "") << sanitised;
            EXPECT_NE(sanitised.find("M0 0H4"), std::string::npos) << sanitised;
        }
        swsvg::PixelSize size;
        swsvg::SvgSourceDiagnostic diagnostic;
        swsvg::ImportWarnings warnings;
        const std::string opened = swsvg::SanitizeSvgBytesToUtf8(icon, size, &diagnostic, nullptr, &warnings);
        // The root's handler and the case's own removal.
        if (!opened.empty()) {
            EXPECT_GE(warnings.size(), 2u) << c.name;
        }
    }
    std::filesystem::remove(file);

    // What is passive stays whole: text structure in kept markup and an
    // embedded raster picture.
    const std::string passive =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\">" + fo + "<div xmlns=\"" + xhtml +
        "\"><p>a <b>b</b></p><img src=\"data:image/png;base64,AAAA\"/></div></foreignObject></svg>";
    swsvg::PixelSize size;
    swsvg::SvgSourceDiagnostic diagnostic;
    swsvg::ImportWarnings warnings;
    const std::string kept = swsvg::SanitizeSvgBytesToUtf8(passive, size, &diagnostic, nullptr, &warnings);
    for (const char* part : {"<b>b</b>", "<img src=\"data:image/png;base64,AAAA\"/>"})
        EXPECT_NE(kept.find(part), std::string::npos) << part << "\n" << kept;
    EXPECT_TRUE(warnings.empty());
}
