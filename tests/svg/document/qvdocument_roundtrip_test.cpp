#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "svg/document/qvSvgDocument.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Pixels whose channels differ by more than anti-aliasing does.
long DifferentPixels(const wxlunasvg::Bitmap& a, const wxlunasvg::Bitmap& b)
{
    long different = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            for (int c = 0; c < 4; ++c)
                if (std::abs(int(a.data()[y * a.stride() + x * 4 + c]) - int(b.data()[y * b.stride() + x * 4 + c])) >
                    48) {
                    ++different;
                    break;
                }
    return different;
}

// Every fixture is loaded as the editor opens it (with normalisation), saved
// to text, and both the source and the saved text are rendered.
TEST(QvDocumentRoundTrip, SavedTextRendersLikeTheSource)
{
    const fs::path folder = fs::path(SW_SOURCE_DIR) / "tests/svg/document/qvdocument_fixtures";
    int checked = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() != ".svg")
            continue;
        ++checked;
        const std::string source = ReadAll(entry.path());
        qvSvgDocument doc;
        ASSERT_TRUE(doc.LoadFromData(wxString::FromUTF8(source), wxString::FromUTF8(entry.path().string()), true))
            << entry.path();
        const std::string saved(doc.GetSvgTextForSave(true).utf8_str());
        auto original = wxlunasvg::Document::loadFromData(source);
        auto written = wxlunasvg::Document::loadFromData(saved);
        ASSERT_TRUE(original && written) << saved;
        const wxlunasvg::Bitmap a = original->renderToBitmap(96, 96);
        const wxlunasvg::Bitmap b = written->renderToBitmap(96, 96);
        ASSERT_FALSE(a.isNull());
        ASSERT_EQ(a.width(), b.width());
        ASSERT_EQ(a.height(), b.height());
        EXPECT_LE(DifferentPixels(a, b), a.width() * a.height() / 100) << entry.path() << "\n" << saved;
    }
    EXPECT_GE(checked, 5);
}

}  // namespace
