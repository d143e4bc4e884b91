// What the XAML texts ask of an open document: its element model, its
// canvas size, a trial of its SVG text and its generator comment.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "svg/document/XamlDocumentTexts.h"
#include "svg/document/qvSvgDocument.h"

namespace swsvg {

class DocumentXamlSource : public XamlTextSource {
public:
    explicit DocumentXamlSource(const qvSvgDocument& document) : m_document(document) {}
    wxlunasvg::Document* ElementModel() const override { return m_document.GetElementModel(); }
    float CanvasWidth() const override { return m_document.GetWidth(); }
    float CanvasHeight() const override { return m_document.GetHeight(); }
    void TrySvgText(const std::vector<std::uint32_t>* selection) const override
    {
        m_document.GetSvgTextUtf8(selection, false);
    }
    std::string GeneratorComment() const override
    {
        // The SVG header is the declaration line followed by the comment.
        const std::string header = m_document.AddSvgHeaderUtf8(true);
        const std::size_t lineEnd = header.find('\n');
        return lineEnd == std::string::npos ? std::string() : header.substr(lineEnd + 1);
    }

private:
    const qvSvgDocument& m_document;
};

}  // namespace swsvg
