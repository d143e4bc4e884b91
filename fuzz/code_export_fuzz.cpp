// The code exporters on any bytes. The VectorDrawable and SwiftUI writers
// take any element model (the editor's own edits can put any text into
// one); the XAML texts and the minified SVG take an opened document, as the
// code window does. Each either refuses (an exception or an empty text with
// its message) or writes text that a reader takes: well-formed XML (the SVG
// without a CDATA section, which a page would end early), or for Swift,
// UTF-8 without control characters.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <wx/string.h>

#include "FuzzSupport.h"
#include "TextChecks.h"
#include "common/text/TextConversion.h"
#include "svg/document/XamlDocumentTexts.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/export/SwiftUIShapeExporter.h"
#include "svg/export/VectorDrawableExporter.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"
#include "svg/validation/SourceDecoding.h"
#include "svg/validation/SourceValidation.h"

namespace {

void RequirePlainText(const std::string& text, std::string_view property, const std::string& source)
{
    bool plain = swsvg::IsStrictUtf8(text);
    for (unsigned char c : text)
        if ((c < 0x20 && c != '\n' && c != '\t' && c != '\r') || c == 0x7f)
            plain = false;
    if (!plain)
        swfuzz::Fail(property, "--- written:\n" + text + "\n--- source:\n" + source);
}

// What the code window gives the XAML writers of an open document.
class OpenDocumentSource : public swsvg::XamlTextSource {
public:
    explicit OpenDocumentSource(const qvSvgDocument& document) : m_document(document) {}
    wxlunasvg::Document* ElementModel() const override { return m_document.GetElementModel(); }
    float CanvasWidth() const override { return m_document.GetWidth(); }
    float CanvasHeight() const override { return m_document.GetHeight(); }
    void TrySvgText(const std::vector<std::uint32_t>* selection) const override
    {
        m_document.GetSvgTextUtf8(selection, false);
    }
    std::string GeneratorComment() const override { return "<!-- fuzz -->\n"; }

private:
    const qvSvgDocument& m_document;
};

void ExportModel(const wxlunasvg::Document& model, int precision, const std::string& source)
{
    if (!model.rootElement())
        return;
    for (bool minify : {false, true}) {
        swsvg::VectorDrawableExporter vector;
        vector.document = &model;
        vector.precision = precision;
        vector.minify = minify;
        const std::string drawable = vector.Export(wxlunasvg::Element(model.rootElement()));
        if (!drawable.empty())
            swfuzz::RequireWellFormed(drawable, "the VectorDrawable text is well-formed XML", source);
    }
    std::string error;
    const std::string swift = swsvg::SwiftUIShapeExporter::Export(&model, precision, &error);
    swfuzz::Require(swift.empty() != error.empty(), "the SwiftUI export gives text or a message", source);
    RequirePlainText(swift, "the SwiftUI text is UTF-8 without control characters", source);
}

void ExportDocument(const qvSvgDocument& document, int precision, const std::string& source)
{
    const OpenDocumentSource xaml(document);
    for (bool generator : {false, true}) {
        try {
            swfuzz::RequireWellFormed(swsvg::GetXamlCanvasText(xaml, nullptr, generator, precision),
                                      "the XAML canvas text is well-formed XML", source);
        } catch (const std::exception&) {
        }
    }
    try {
        swfuzz::RequireWellFormed(swsvg::GetXamlDrawingImageText(xaml, precision),
                                  "the XAML drawing text is well-formed XML", source);
    } catch (const std::exception&) {
    }
    try {
        const wxString clean = document.GetCleanSvgText();
        if (!clean.empty()) {
            const std::string text = sw::ToUtf8(clean);
            swfuzz::RequireWellFormed(text, "the minified SVG is well-formed XML", source);
            // A page reads a section as a comment that the first ">" ends.
            swfuzz::Require(text.find("<![CDATA[") == std::string::npos, "the minified SVG holds no CDATA section",
                            text);
        }
    } catch (const std::exception&) {
    }
}

// The first byte picks the variant; the rest is the input text.
void RunOne(std::uint8_t choice, std::string_view input)
{
    const int precision = choice % 8 - 1;
    const std::string source(input);
    if (std::unique_ptr<wxlunasvg::Document> model = wxlunasvg::Document::loadFromData(source))
        ExportModel(*model, precision, source);
    qvSvgDocument document;
    if (document.LoadFromUtf8(source, wxString(), true))
        ExportDocument(document, precision, source);
}

}  // namespace

SWFUZZ_CHOICE_AND_TEXT_HARNESS(RunOne)
