// The editor's File > Open and save, and the bridge's open and Save As, keep
// what an icon draws, with the style engine installed as the program
// installs it: the open's checks load the tree, the preparation sanitises
// it (keeping an embedded style sheet) and loads the document, and the save
// writes and re-indents its text. The
// named rows and generated icons of kept content (text lists and
// whitespace, length keywords and units, dash arrays, zero-length subpaths,
// paint-order, blend modes, both hrefs, comments) go through it; the checks
// are those of the document's own roads (svg/document/support).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <wx/log.h>

#include "common/text/XmlIndentation.h"
#include "editor/documents/DocumentPreparation.h"
#include "editor/documents/McpPreparation.h"
#include "styles/embedded/EmbeddedStyleServices.h"
#include "styles/embedded/StyleReaders.h"
#include "svg/document/DocumentServices.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/document/support/KeptContentChecks.h"
#include "svg/sanitize/SvgImport.h"
#include "svg/validation/OpenFindings.h"

namespace {

using kept_content::Road;
using kept_content::RoadResult;

RoadResult EditorOpenAndSave(const std::string& source)
{
    wxLogNull quiet;
    // Findings of the open's checks are shown before the preparation runs
    // (an attribute outside SVG's vocabulary, say); it then runs on the text
    // as it is, without the checks' tree.
    swsvg::LoadedXmlTree checkedTree;
    const swsvg::SvgSourceValidationResult checked =
        swsvg::CheckDecodedSource(true, source, swsvg::SvgSourceDiagnostic(), true, &checkedTree);
    if (!checked.valid)
        return {};
    const bool findings = !swsvg::CollectSourceFindings(checked).empty();
    swsvg::SvgSourceDiagnostic diagnostic;
    bool declined = false;
    const sw::DocumentRoadSeams seams;
    const std::unique_ptr<qvSvgDocument> document =
        sw::PrepareDecodedDocumentForEditing(source, source, wxS("/icons/kept.svg"), false, diagnostic, declined, false,
                                             true, seams, findings ? nullptr : &checkedTree);
    if (!document) {
        RoadResult refused;
        refused.refusal = diagnostic.code.utf8_string() + ": " + diagnostic.message.utf8_string();
        return refused;
    }
    RoadResult result;
    result.title = document->GetTitle().utf8_string();
    result.description = document->GetDescription().utf8_string();
    result.text = document->GetSvgTextForSaveUtf8(true);
    std::string indented;
    if (sw::FormatXmlIndentedUtf8(result.text, indented))
        result.text = std::move(indented);
    return result;
}

// The bridge's open (its own preparation, the sanitiser keeping an
// embedded sheet) and its Save As, which writes as the document's save does.
RoadResult BridgeOpenAndSave(const std::string& source)
{
    wxLogNull quiet;
    const sw::DocumentRoadSeams seams;
    wxString error;
    const std::unique_ptr<qvSvgDocument> document =
        sw::PrepareDocumentForMcp(source, wxS("/icons/kept.svg"), false, seams, error);
    if (!document) {
        RoadResult refused;
        refused.refusal = error.utf8_string();
        return refused;
    }
    RoadResult result;
    result.title = document->GetTitle().utf8_string();
    result.description = document->GetDescription().utf8_string();
    result.text = document->GetSvgTextForSaveUtf8(true);
    std::string indented;
    if (sw::FormatXmlIndentedUtf8(result.text, indented))
        result.text = std::move(indented);
    return result;
}

class KeptContentOpenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        swsvg::InstallDocumentServices(std::make_unique<swsvgstyles::EmbeddedStyleDocumentServices>());
        swsvgstyles::InstallEmbeddedStyleReaders();
    }
    void TearDown() override
    {
        swsvg::InstallDocumentServices(nullptr);
        swsvg::SetEmbeddedStyleReader(nullptr);
    }

    static std::vector<Road> Roads()
    {
        return {{"editor open and save", EditorOpenAndSave, true}, {"bridge open and save", BridgeOpenAndSave, true}};
    }
};

TEST_F(KeptContentOpenTest, NamedRowsDrawTheSameAndKeepTheirText) { kept_content::CheckNamedRows(Roads()); }

TEST_F(KeptContentOpenTest, GeneratedIconsDrawTheSameAndKeepTheirText)
{
    // The style engine refuses, by name, an icon whose sheet it cannot keep
    // beside a group transform; such a refusal is counted, not a failure.
    kept_content::CheckGenerated(286u, 30, Roads(), true);
}

}  // namespace
