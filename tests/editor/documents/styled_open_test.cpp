// An icon with its own class style sheet through the open's preparation:
// with the style engine installed the document keeps its bindings and saves
// the sheet back; a flattened copy, and an editor without the engine, write
// the rules into the artwork instead.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "editor/documents/DocumentPreparation.h"
#include "styles/embedded/EmbeddedStyleServices.h"
#include "styles/embedded/StyleReaders.h"
#include "svg/document/DocumentServices.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/sanitize/SvgImport.h"

namespace styled_open_test {

const std::string kClassIcon =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
    "<style>.accent{fill:#1E90FF}.frame{stroke:#333333;stroke-width:2}</style>"
    "<rect class=\"frame\" x=\"1\" y=\"1\" width=\"22\" height=\"22\" fill=\"none\"/>"
    "<circle class=\"accent\" cx=\"12\" cy=\"12\" r=\"5\"/></svg>";

struct Prepared {
    std::unique_ptr<qvSvgDocument> document;
    swsvg::SvgSourceDiagnostic diagnostic;
};

Prepared Prepare(const std::string& bytes, bool flatten)
{
    Prepared prepared;
    bool declined = false;
    const sw::DocumentRoadSeams seams;
    prepared.document = sw::PrepareDocumentForEditing(bytes, wxS("/icons/styled.svg"), false, prepared.diagnostic,
                                                      declined, flatten, false, seams);
    EXPECT_FALSE(declined);
    return prepared;
}

class StyledOpenTest : public ::testing::Test {
protected:
    void InstallEngine()
    {
        swsvg::InstallDocumentServices(std::make_unique<swsvgstyles::EmbeddedStyleDocumentServices>());
        swsvgstyles::InstallEmbeddedStyleReaders();
    }
    void TearDown() override
    {
        swsvg::InstallDocumentServices(nullptr);
        swsvg::SetEmbeddedStyleReader(nullptr);
    }
};

TEST_F(StyledOpenTest, EngineKeepsTheSheetAndItsClasses)
{
    InstallEngine();
    const Prepared prepared = Prepare(kClassIcon, false);
    ASSERT_TRUE(prepared.document) << prepared.diagnostic.code << ": " << prepared.diagnostic.message;
    EXPECT_TRUE(prepared.document->HasEmbeddedStyles());
    const std::string saved = prepared.document->GetSvgTextForSaveUtf8();
    EXPECT_NE(saved.find("<style"), std::string::npos) << saved;
    EXPECT_NE(saved.find("class=\"accent\""), std::string::npos) << saved;
    EXPECT_NE(saved.find("class=\"frame\""), std::string::npos) << saved;
    // Saving twice gives the same bytes.
    EXPECT_EQ(prepared.document->GetSvgTextForSaveUtf8(), saved);
}

TEST_F(StyledOpenTest, FlattenedCopyAndPlainEditorWriteTheRulesIntoTheArtwork)
{
    for (const bool engine : {true, false}) {
        SCOPED_TRACE(engine ? "flattened copy" : "no style engine");
        if (engine)
            InstallEngine();
        const Prepared prepared = Prepare(kClassIcon, engine);
        ASSERT_TRUE(prepared.document) << prepared.diagnostic.code << ": " << prepared.diagnostic.message;
        EXPECT_FALSE(prepared.document->HasEmbeddedStyles());
        const std::string saved = prepared.document->GetSvgTextForSaveUtf8();
        EXPECT_EQ(saved.find("<style"), std::string::npos) << saved;
        EXPECT_NE(saved.find("#1E90FF"), std::string::npos) << saved;
        TearDown();
    }
}

}  // namespace styled_open_test

namespace styled_open_test {

// A shape's filter names a definition the open keeps, so the reference is
// kept with it and saved, with and without the style engine, whether the
// filter was an attribute, a declaration or a rule of the sheet.
TEST_F(StyledOpenTest, FilterReferencesSurviveOpenAndSave)
{
    const std::string filter = "<defs><filter id=\"b\"><feGaussianBlur stdDeviation=\"2\"/></filter></defs>";
    const struct {
        const char* name;
        std::string body;
        bool withEngine;  // false: only without the engine (its sheet rules refuse filters)
    } cases[] = {
        {"attribute on a path", filter + "<path d=\"M2 2h20v20z\" filter=\"url(#b)\"/>", true},
        {"attribute on a group", filter + "<g filter=\"url(#b)\"><path d=\"M2 2h20v20z\"/></g>", true},
        {"declaration", filter + "<circle cx=\"12\" cy=\"12\" r=\"5\" style=\"fill:red;filter:url(#b)\"/>", true},
        {"rule of a sheet", "<style>.x{filter:url(#b)}</style>" + filter + "<circle class=\"x\" cx=\"12\" cy=\"12\" "
                            "r=\"5\"/>", false},
    };
    for (const bool engine : {false, true}) {
        if (engine)
            InstallEngine();
        for (const auto& c : cases) {
            if (engine && !c.withEngine)
                continue;
            SCOPED_TRACE(std::string(c.name) + (engine ? " with the engine" : " without it"));
            const Prepared prepared =
                Prepare("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">" +
                            c.body + "</svg>",
                        false);
            ASSERT_TRUE(prepared.document) << prepared.diagnostic.message;
            const std::string saved = prepared.document->GetSvgTextForSave().utf8_string();
            EXPECT_NE(saved.find("filter=\"url(#b)\""), std::string::npos) << saved;
            EXPECT_NE(saved.find("<feGaussianBlur"), std::string::npos) << saved;
        }
    }
}

}  // namespace styled_open_test
