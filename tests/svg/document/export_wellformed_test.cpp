// Every XML form of the code export is well-formed for an outside checker,
// and use cycles end in every exporter.
#include <gtest/gtest.h>

#include "platform/support/Programs.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "svg/document/XamlDocumentTexts.h"
#include "svg/export/SwiftUIShapeExporter.h"
#include "svg/export/VectorDrawableExporter.h"
#include "svg/export/XamlCanvasExporter.h"
#include "svg/export/XamlDrawingGroupExporter.h"
#include "svg/model/Elements.h"
#include "svg/model/wxlunasvg.h"

namespace fs = std::filesystem;

namespace {

const fs::path kFixtures = fs::path(SW_SOURCE_DIR) / "tests/svg/document/export_fixtures";

// Lets the canvas text writer run on a bare document. It supplies a comment of its own, so that
// text is part of what the XML check is given. The document is held by plain pointer and must
// outlive this object.
class WellformedModelSource final : public swsvg::XamlTextSource {
public:
    explicit WellformedModelSource(wxlunasvg::Document* document) : m_document(document) {}
    wxlunasvg::Document* ElementModel() const override { return m_document; }
    float CanvasWidth() const override { return m_document->rootElement()->intrinsicWidth(); }
    float CanvasHeight() const override { return m_document->rootElement()->intrinsicHeight(); }
    void TrySvgText(const std::vector<std::uint32_t>*) const override {}
    std::string GeneratorComment() const override { return "<!-- test -->\n"; }

private:
    wxlunasvg::Document* m_document;
};

// Used for the fixtures and for the checker's error file. A file that cannot be opened reads as
// empty text.
std::string ReadExportFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The stream closes on return, so the file is complete before xmllint is started on it.
void WriteFile(const fs::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Owns a fresh folder for one test and removes it on leaving the scope, also when an assertion
// returns early. An empty path means the folder could not be made, so the test asserts on it
// before use.
struct TempFolder {
    fs::path path;
    TempFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "export_wellformed.XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and the
        // string holds the real folder name only after the call succeeds.
        if (mkdtemp(pattern.data()))
            path = pattern;
    }
    ~TempFolder()
    {
        // With an error code remove_all reports failure instead of throwing, which matters in a
        // destructor.
        std::error_code ec;
        if (!path.empty())
            fs::remove_all(path, ec);
    }
};

std::vector<fs::path> Fixtures()
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(kFixtures))
        if (entry.path().extension() == ".svg")
            files.push_back(entry.path());
    // Directory order is unspecified; sorting keeps the files and any messages about them in the
    // same order from run to run.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

// Writes four XML texts per fixture into one folder and then runs the checker once over all of
// them, which saves starting a process per file.
TEST(ExportWellFormed, XamlAndVectorDrawableOfFixturesPassXmllint)
{
    const std::string xmllint = swtest::FindProgram("xmllint");
    // Checked before anything is exported, since without the checker there is nothing to compare.
    if (xmllint.empty())
        GTEST_SKIP() << "xmllint is not installed";
    TempFolder folder;
    ASSERT_FALSE(folder.path.empty());

    std::vector<std::string> outputs{"--noout"};
    for (const fs::path& fixture : Fixtures()) {
        auto doc = wxlunasvg::Document::loadFromData(ReadExportFile(fixture));
        // Each fixture is expected to load, so a failed load ends the test instead of passing
        // unseen.
        ASSERT_TRUE(doc) << fixture;
        const WellformedModelSource source(doc.get());
        const std::string stem = fixture.stem().string();
        const wxlunasvg::Element root(doc->rootElement());

        // The document's Canvas text, and the bare Canvas markup in both forms.
        const std::pair<std::string, std::string> texts[] = {
            {stem + ".canvas.xaml", swsvg::GetXamlCanvasText(source, nullptr, true)},
            {stem + ".canvas-compact.xaml", swsvg::XamlCanvasExporter(root, nullptr, true, 1)},
            {stem + ".drawing.xaml",
             "<DrawingImage xmlns=\"http://schemas.microsoft.com/winfx/2006/xaml/presentation\" "
             "xmlns:x=\"http://schemas.microsoft.com/winfx/2006/xaml\" x:Key=\"icon_name\">\n<DrawingImage.Drawing>\n" +
                 swsvg::XamlDrawingGroupExporter(root, nullptr, false, 1) +
                 "</DrawingImage.Drawing>\n</DrawingImage>\n"},
            {stem + ".vd.xml",
             [&] {
                 // The exporter is set up through fields, so a lambda called on the spot does that
                 // inside the initializer list.
                 swsvg::VectorDrawableExporter vd;
                 vd.document = doc.get();
                 vd.precision = 1;
                 return vd.Export(root);
             }()},
        };
        for (const auto& [name, text] : texts) {
            // An export with no text is caught here under its file name, ahead of the XML check.
            ASSERT_FALSE(text.empty()) << name;
            WriteFile(folder.path / name, text);
            outputs.push_back((folder.path / name).string());
        }
        // Swift is not XML and cannot go through xmllint, so this only looks for the end of the
        // path function.
        EXPECT_NE(swsvg::SwiftUIShapeExporter::Export(doc.get(), 1).find("return path"), std::string::npos) << stem;
    }

    // The error file lies in the temporary folder, so it is read before the folder goes out of
    // scope.
    const fs::path errors = folder.path / "xmllint.err";
    EXPECT_EQ(swtest::RunProgram(xmllint, outputs, errors), 0);
    EXPECT_EQ(ReadExportFile(errors), "");
}

// Compares exact escaped forms, because well-formed output could still have dropped or altered a
// character. The id t&1 has to appear as t&amp;1.
TEST(ExportWellFormed, HostileIdsAreEscapedEverywhere)
{
    auto doc = wxlunasvg::Document::loadFromData(ReadExportFile(kFixtures / "text_misc.svg"));
    ASSERT_TRUE(doc);
    const wxlunasvg::Element root(doc->rootElement());
    const std::string canvas = swsvg::XamlCanvasExporter(root, nullptr, false, 1);
    EXPECT_NE(canvas.find("x:Name=\"t&amp;1\""), std::string::npos) << canvas;
    EXPECT_NE(canvas.find("x:Name=\"s&apos;1\""), std::string::npos) << canvas;
    // In element content the double quotes may stand as they are, while "&" and "<" must still be
    // escaped.
    EXPECT_NE(canvas.find("Tom &amp; \"Jerry\" &lt;3"), std::string::npos) << canvas;

    auto groups = wxlunasvg::Document::loadFromData(ReadExportFile(kFixtures / "groups_transforms.svg"));
    ASSERT_TRUE(groups);
    swsvg::VectorDrawableExporter vd;
    vd.document = groups.get();
    const std::string android = vd.Export(wxlunasvg::Element(groups->rootElement()));
    // Inside a double-quoted attribute the quote itself needs escaping as well, as the second name
    // shows.
    EXPECT_NE(android.find("android:name=\"outer &amp; &lt;top&gt;\""), std::string::npos) << android;
    EXPECT_NE(android.find("android:name=\"turned &quot;90&quot;\""), std::string::npos) << android;
}
