// Content the editor does not edit comes through every door into a
// document and back out of the writer where it stood: text, images, foreign
// objects, switches and elements of no known kind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "svg/model/Element.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"
#include "svg/sanitize/SvgImport.h"
#include "svg/validation/SourceDiagnostics.h"
#include "svg/writer/SvgDomSerializer.h"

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

}  // namespace

TEST(SanitizeKeptContent, EveryDoorKeepsWhatTheEditorDoesNotEdit)
{
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "sw-kept-content.svg";
    std::ofstream(file, std::ios::binary) << kIcon;
    const wxString path = wxString::FromUTF8(file.string());
    // Each door as its road calls it: open and the bridge's document_open
    // and document_setSvg (bytes), insert and the Element Library (the
    // file), paste (text), a sprite's entry workspace (text in sprite mode)
    // and a drop (text prepared for merging).
    const struct {
        const char* door;
        std::function<std::string()> sanitise;
    } doors[] = {
        {"open, document_open, document_setSvg",
         [] {
             swsvg::PixelSize size;
             swsvg::SvgSourceDiagnostic diagnostic;
             return swsvg::SanitizeSvgBytesToUtf8(kIcon, size, &diagnostic);
         }},
        {"insert, Element Library",
         [&] {
             swsvg::PixelSize size;
             return swsvg::LoadAndSanitizeSVG(path, size).utf8_string();
         }},
        {"paste",
         [] {
             swsvg::PixelSize size;
             return swsvg::SanitizeSvgText(wxString::FromUTF8(kIcon), size).utf8_string();
         }},
        {"sprite entry",
         [] {
             swsvg::PixelSize size;
             swsvg::SvgSourceDiagnostic diagnostic;
             return swsvg::SanitizeSvgTextWithDiagnostics(wxString::FromUTF8(kIcon), size, &diagnostic).utf8_string();
         }},
        {"drop",
         [] {
             swsvg::PixelSize size;
             const wxString text = swsvg::SanitizeSvgText(wxString::FromUTF8(kIcon), size);
             swsvg::SvgEditorImportPreparation prepared;
             wxString error;
             if (!swsvg::PrepareSvgForEditorImport(text, "drop-1", "Dropped", prepared, &error))
                 return "(preparation failed: " + error.utf8_string() + ")";
             return prepared.svgText.utf8_string();
         }},
    };
    for (const auto& door : doors) {
        SCOPED_TRACE(door.door);
        const std::string sanitised = door.sanitise();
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
