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

namespace {

// The colour at a pixel, unpremultiplied, as 0xRRGGBB (0 for transparent).
unsigned ColourAt(const wxlunasvg::Bitmap& bitmap, int x, int y)
{
    const std::uint8_t* p = bitmap.data() + y * bitmap.stride() + x * 4;
    const unsigned a = p[3];
    if (a == 0)
        return 0;
    const auto channel = [a](unsigned v) { return (v * 255 + a / 2) / a; };
    return channel(p[2]) << 16 | channel(p[1]) << 8 | channel(p[0]);
}

// "!important" in a style attribute ranks the declaration; it is not part of
// the value. Each quadrant of the fixture has one colour that must win, in
// the source, in the saved text and in the saved text opened again.
TEST(QvDocumentRoundTrip, ImportantDeclarationsDrawTheirColourThroughSaving)
{
    const fs::path fixture = fs::path(SW_SOURCE_DIR) / "tests/svg/document/qvdocument_fixtures/important-declarations.svg";
    const std::string source = ReadAll(fixture);
    qvSvgDocument doc;
    ASSERT_TRUE(doc.LoadFromData(wxString::FromUTF8(source), wxString::FromUTF8(fixture.string()), true));
    const std::string saved(doc.GetSvgTextForSave(true).utf8_str());
    qvSvgDocument reopened;
    ASSERT_TRUE(reopened.LoadFromData(wxString::FromUTF8(saved), wxString(), true)) << saved;
    const std::string savedAgain(reopened.GetSvgTextForSave(true).utf8_str());
    struct Probe {
        int x, y;
        unsigned colour;
    };
    const Probe probes[] = {
        {12, 36, 0xff0000},  // important inline beats the class rule
        {84, 12, 0xff8800},  // "! IMPORTANT" beats a later plain declaration
        {12, 84, 0x00ffff},  // inherited from an important group fill
        {84, 60, 0x00aa00},  // an important rule beats the plain inline fill
        {48, 48, 0xffff00},  // the important stroke on top
    };
    for (const std::string& text : {source, saved, savedAgain}) {
        auto model = wxlunasvg::Document::loadFromData(text);
        ASSERT_TRUE(model) << text;
        const wxlunasvg::Bitmap bitmap = model->renderToBitmap(96, 96);
        for (const Probe& probe : probes)
            EXPECT_EQ(ColourAt(bitmap, probe.x, probe.y), probe.colour)
                << "at " << probe.x << "," << probe.y << " in\n" << text;
    }
    EXPECT_EQ(saved.find("!important\""), std::string::npos) << saved;
}

}  // namespace
