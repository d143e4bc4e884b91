// The Element Library the installation carries, opened as the editor opens
// an icon (with normalisation) and saved again: every file opens, and the
// saved text draws as the file does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "svg/document/qvSvgDocument.h"

namespace shipped_library_roundtrip_test {

namespace fs = std::filesystem;

// Walks the shipped library folder, passes each .svg through qvSvgDocument and back to text, and
// renders the source and the saved text at the same size. DifferentPixels counts the pixels that
// moved apart, and a separate alpha count makes sure there was something to compare. A file that
// fails to open or render ends the whole test, while a difference in the picture is reported and
// the walk goes on.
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
                    // Leaves only the channel loop, so a pixel counts once however many of its
                    // channels differ.
                    break;
                }
    return different;
}

TEST(ShippedLibrary, EveryFileOpensAndSavesToTheSamePicture)
{
    int checked = 0;
    for (const fs::directory_entry& entry :
         fs::recursive_directory_iterator(fs::path(SW_CONTENT_DIR) / "Element Library")) {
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
        // Integer division: a 96 by 96 bitmap allows 92 differing pixels.
        EXPECT_LE(DifferentPixels(a, b), a.width() * a.height() / 100) << entry.path() << "\n" << saved;
        long drawn = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                drawn += a.data()[y * a.stride() + x * 4 + 3] != 0 ? 1 : 0;
        // Two blank pictures would pass the comparison above, so more than 184 of 9216 pixels must
        // have some alpha.
        EXPECT_GT(drawn, a.width() * a.height() / 50) << entry.path() << " draws next to nothing";
    }
    // Catches a folder that is missing files; adding or removing an .svg means changing this
    // number.
    EXPECT_EQ(checked, 366);
}

}  // namespace shipped_library_roundtrip_test
