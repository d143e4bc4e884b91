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

namespace {

// An unstyled icon of plain filled paths, exactly `bytes` long, each path
// on a line of its own (the sanitiser's indented rewrite is longer).
std::string PlainPathsIcon(std::size_t paths, std::size_t bytes)
{
    std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\">\n";
    const std::string tail = "</svg>\n";
    const std::size_t each = (bytes - text.size() - tail.size()) / paths;
    for (std::size_t i = 0; i < paths; ++i) {
        std::string path = "<path fill=\"#0a0a0a\" d=\"M1 1";
        while (path.size() + 5 + 5 <= each)
            path += " l1 0";
        path.append(each - 5 - path.size(), ' ');
        path += "z\"/>\n";
        text += path;
    }
    text.append(bytes - text.size() - tail.size(), '\n');
    return text + tail;
}

}  // namespace

// The source limit is 16 MiB of decoded text: an icon just under it opens
// with the style engine installed (its rewrite, indented, is larger), and
// one over it is refused for its size, not for its styles.
TEST(StyleReaders, SourceLimitIsTheSourcesOwn)
{
    swsvgstyles::InstallEmbeddedStyleReaders();
    wxLogNull quiet;
    const struct {
        std::size_t bytes;
        const char* code;
    } cases[] = {
        {16775633, ""},
        {16777216, ""},
        {16777217, "svg.source.resource_limit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        const std::string icon = PlainPathsIcon(15503, c.bytes);
        ASSERT_EQ(icon.size(), c.bytes);
        swsvg::PixelSize size;
        swsvg::SvgSourceDiagnostic diagnostic;
        swsvg::EmbeddedStyleRecord record;
        const std::string text = swsvg::SanitizeSvgBytesToUtf8(icon, size, &diagnostic, &record);
        EXPECT_EQ(diagnostic.code.utf8_string(), c.code) << diagnostic.message.utf8_string();
        EXPECT_TRUE(record.code.empty()) << record.message;
        EXPECT_EQ(text.empty(), c.code[0] != '\0');
    }
    swsvg::SetEmbeddedStyleReader(nullptr);
    swsvg::SetStyleSheetResolver(nullptr);
}
