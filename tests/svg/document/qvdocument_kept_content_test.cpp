// Opening and saving keeps what an icon draws where the element model does
// not read every value itself: coordinate lists and length keywords, dash
// arrays in percentages and units, zero-length subpaths with caps, text
// whose whitespace draws, paint-order, blend modes, focal radii of radial
// gradients, colour interpolation (also of filters), an element with both
// href and xlink:href, and comments inside text, titles, descriptions and
// style sheets. Each named row and each generated icon goes through the
// document's open and save (straight and after the import sanitiser, as
// File > Open runs it without the style engine) and through the clean text;
// the checks are in support/KeptContentChecks.h.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/log.h>

#include "common/text/XmlIndentation.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/document/support/KeptContentChecks.h"
#include "svg/sanitize/SvgImport.h"

namespace {

using kept_content::Road;
using kept_content::RoadResult;

enum class Way { Document, Sanitized, CleanText };

// What the way writes for the source, as the save writes it (re-indented
// under the default settings); empty when it does not open.
RoadResult Through(const std::string& source, Way way)
{
    wxLogNull quiet;
    std::string text = source;
    if (way == Way::Sanitized) {
        swsvg::PixelSize size;
        text = swsvg::SanitizeSvgText(wxString::FromUTF8(source), size).utf8_string();
        if (text.empty())
            return {};
    }
    qvSvgDocument document;
    if (!document.LoadFromData(wxString::FromUTF8(text), wxString(), true))
        return {};
    RoadResult result;
    result.title = document.GetTitle().utf8_string();
    result.description = document.GetDescription().utf8_string();
    if (way == Way::CleanText) {
        result.text = document.GetCleanSvgText().utf8_string();
        return result;
    }
    result.text = document.GetSvgTextForSaveUtf8(true);
    std::string indented;
    if (sw::FormatXmlIndentedUtf8(result.text, indented))
        result.text = std::move(indented);
    return result;
}

std::vector<Road> DocumentRoads()
{
    return {
        {"open and save", [](const std::string& s) { return Through(s, Way::Document); }, true},
        {"sanitised open and save", [](const std::string& s) { return Through(s, Way::Sanitized); }, true},
        {"clean text", [](const std::string& s) { return Through(s, Way::CleanText); }, false},
    };
}

TEST(QvDocumentKeptContent, NamedRowsDrawTheSameAndKeepTheirText) { kept_content::CheckNamedRows(DocumentRoads()); }

// Two seeds, each its own test, so that each stays short with resvg.
TEST(QvDocumentKeptContent, GeneratedIconsDrawTheSameAndKeepTheirText)
{
    kept_content::CheckGenerated(186u, 30, DocumentRoads());
}

TEST(QvDocumentKeptContent, MoreGeneratedIconsDrawTheSameAndKeepTheirText)
{
    kept_content::CheckGenerated(187u, 30, DocumentRoads());
}

}  // namespace
