#include <gtest/gtest.h>

#include <wx/log.h>

#include "styles/embedded/StyleReaders.h"
#include "svg/sanitize/SvgImport.h"
#include "svg/validation/SourceDiagnostics.h"

TEST(StyleReaders, SanitisedImportHandsTheReadersOutcomeOn)
{
    swsvgstyles::InstallEmbeddedStyleReaders();
    wxLogNull quiet;
    struct Case {
        const char* text;
        const char* code;
    };
    const Case cases[] = {
        {"<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 8 8'><style>.a{fill:red}</style>"
         "<path class='a' d='M0 0h4v4z'/></svg>",
         ""},
        {"<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 8 8'><style>svg{fill:red}</style>"
         "<path d='M0 0h4v4z'/></svg>",
         "svg.styles.embedded_styles.unsupported_selector"},
    };
    for (const Case& c : cases) {
        swsvg::PixelSize size;
        swsvg::SvgSourceDiagnostic diagnostic;
        swsvg::EmbeddedStyleRecord record;
        const wxString text = swsvg::SanitizeSvgTextWithDiagnostics(c.text, size, &diagnostic, &record);
        EXPECT_EQ(record.code, c.code) << c.text;
        EXPECT_EQ(text.empty(), c.code[0] != '\0') << c.text;
        if (c.code[0] != '\0') {
            EXPECT_EQ(diagnostic.code, c.code);
        } else {
            EXPECT_NE(record.text.find("<style"), std::string::npos);
        }
    }
    swsvg::SetEmbeddedStyleReader(nullptr);
    swsvg::SetStyleSheetResolver(nullptr);
}
