/*
 * Runs the save paths against real files in a temporary folder that each test gets for itself. A
 * document opened from disk keeps a snapshot of the file as its baseline, and a later save
 * compares the file with it to notice changes made elsewhere. Where an interactive save has to
 * ask, the installed services give the answer: the defaults cancel, a scripted replacement returns
 * what the test has set. The files are read back afterwards, because a false result alone does not
 * prove that nothing was written.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "svg/document/DocumentServices.h"
#include "svg/document/qvSvgDocument.h"

using namespace sw;
using namespace swsvg;

namespace fs = std::filesystem;

namespace {

const char kSaveIcon[] =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 16 16\"><rect width=\"8\" height=\"8\" "
    "fill=\"#f00\"/></svg>";
// Only the beginning of the message, compared with StartsWith, so more text may follow it.
const char kConflict[] = "The original SVG file changed, is unavailable, or cannot be compared with this document.";

std::string ReadSaved(const fs::path& path)
{
    // Binary mode keeps the bytes as they are on disk, so comparisons see the exact content. A
    // file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteAll(const fs::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Answers the save dialogs as a test tells it to.
class ScriptedInteraction : public swsvg::DocumentServices {
public:
    int answer = 16;
    wxString chosenPath;
    std::vector<wxString> shownLabels;
    int MessageBox(const wxString&, long, const wxString&, const std::vector<wxString>& labels) override
    {
        // Each dialog overwrites the labels of the one before, so a test sees those of the latest
        // dialog.
        shownLabels = labels;
        return answer;
    }
    wxString ChooseSavePath(const wxString&, const wxString&, const wxString&) override { return chosenPath; }
};

// Installs a scripted interaction for the rest of the test; the fixture
// restores the defaults.
ScriptedInteraction& InstallScriptedInteraction()
{
    auto owned = std::make_unique<ScriptedInteraction>();
    // Taken before the pointer is moved away. The move hands over ownership without relocating the
    // object, so the reference stays good until other services are installed.
    ScriptedInteraction& script = *owned;
    swsvg::InstallDocumentServices(std::move(owned));
    return script;
}

class QvDocumentSave : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must be a writable array, because mkdtemp replaces the six X characters in place and the
        // result is read from it afterwards.
        char pattern[] = "/tmp/sw-qvdoc-save-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override
    {
        swsvg::InstallDocumentServices(nullptr);
        std::error_code ignored;
        // The error_code overload keeps a failed cleanup from throwing out of the teardown.
        fs::remove_all(dir_, ignored);
    }
    // Opens the file the way the open road does: read, load, set the baseline.
    void Open(qvSvgDocument& doc, const fs::path& path)
    {
        DiskBaseline baseline;
        // A failing ASSERT returns only from this helper; the calling test continues with its next
        // line.
        ASSERT_TRUE(ReadSourceFileSnapshot(path, baseline));
        ASSERT_TRUE(doc.LoadFromData(wxString::FromUTF8(baseline.bytes), wxString::FromUTF8(path.string()), true));
        // Comes last because the move gives away the bytes that the load above still reads.
        doc.SetDiskBaseline(std::move(baseline));
    }
    fs::path dir_;
};

TEST_F(QvDocumentSave, SaveWritesAndASecondSaveNeedsNoConfirmation)
{
    const fs::path file = dir_ / "icon.svg";
    WriteAll(file, kSaveIcon);
    qvSvgDocument doc;
    Open(doc, file);
    // Without this mark the check that saving clears the modified state would prove nothing.
    doc.MarkModified();
    ASSERT_TRUE(doc.Save());
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(doc.GetDiskBaseline().trusted);
    const std::string saved = ReadSaved(file);
    EXPECT_NE(saved.find("<rect"), std::string::npos);
    // Searching backwards from position 0 can match only at the start, so this means "begins
    // with". The source had no XML declaration; saving adds it.
    EXPECT_EQ(saved.rfind("<?xml", 0), 0u);
    // Depends on the first save having renewed the baseline. The file now differs from the one
    // opened, so with the old snapshot this would be a conflict, the default dialog would cancel
    // and Save would return false.
    ASSERT_TRUE(doc.Save());
    EXPECT_EQ(ReadSaved(file), saved);
}

TEST_F(QvDocumentSave, ChangedFileIsAConflictAndNothingIsWritten)
{
    const fs::path file = dir_ / "icon.svg";
    WriteAll(file, kSaveIcon);
    qvSvgDocument doc;
    Open(doc, file);
    const std::string behind = "<svg xmlns=\"http://www.w3.org/2000/svg\"><!-- edited elsewhere --></svg>";
    WriteAll(file, behind);

    wxString error;
    EXPECT_FALSE(SaveDocumentTo(doc, wxString::FromUTF8(file.string()), &error, false));
    EXPECT_TRUE(error.StartsWith(wxString::FromUTF8(kConflict))) << error;
    EXPECT_EQ(ReadSaved(file), behind);
    // Only the icon is in the folder, so the refused save left no temporary file beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);

    // Interactively the silent dialogs cancel; "Replace Original" overwrites.
    EXPECT_FALSE(doc.Save());
    EXPECT_TRUE(doc.WasSaveCancelled());
    EXPECT_EQ(ReadSaved(file), behind);

    ScriptedInteraction& script = InstallScriptedInteraction();
    script.answer = 8;  // the second button
    ASSERT_TRUE(doc.Save());
    // Asserted before the labels are indexed. Index 1 is the second button, the one that the
    // scripted answer picks.
    ASSERT_EQ(script.shownLabels.size(), 3u);
    EXPECT_EQ(script.shownLabels[1], "Replace Original");
    EXPECT_NE(ReadSaved(file).find("<rect"), std::string::npos);
}

TEST_F(QvDocumentSave, MissingFileOffersRecreate)
{
    const fs::path file = dir_ / "icon.svg";
    WriteAll(file, kSaveIcon);
    qvSvgDocument doc;
    Open(doc, file);
    // Removed after the baseline was taken, so the document still knows its path and content but
    // has no file to compare with.
    fs::remove(file);
    ScriptedInteraction& script = InstallScriptedInteraction();
    script.answer = 8;
    ASSERT_TRUE(doc.Save());
    ASSERT_EQ(script.shownLabels.size(), 3u);
    EXPECT_EQ(script.shownLabels[1], "Recreate Original");
    EXPECT_TRUE(fs::exists(file));
}

TEST_F(QvDocumentSave, AutoSaveRules)
{
    qvSvgDocument doc;
    ASSERT_TRUE(doc.LoadFromData(wxString::FromUTF8(kSaveIcon), wxString(), true));
    const fs::path fallback = dir_ / "auto.svg";

    // The mark is what blocks the unattended save: the unmarked document below gets past this
    // check with the same text and path.
    doc.MarkModified();
    wxString error;
    EXPECT_FALSE(doc.SaveForAutoSave(wxString::FromUTF8(fallback.string()), &error));
    EXPECT_EQ(error, "Save the repaired SVG explicitly before using Auto Save Icons.");
    EXPECT_FALSE(fs::exists(fallback));

    qvSvgDocument fresh;
    ASSERT_TRUE(fresh.LoadFromData(wxString::FromUTF8(kSaveIcon), wxString(), true));
    WriteAll(fallback, "occupied");
    // Auto save must not replace a file that it did not create, whatever the content. Save As
    // below is allowed to.
    EXPECT_FALSE(fresh.SaveForAutoSave(wxString::FromUTF8(fallback.string()), &error));
    EXPECT_TRUE(error.Contains(wxS("The save destination already exists or is not a regular file."))) << error;
    EXPECT_EQ(ReadSaved(fallback), "occupied");

    fs::remove(fallback);
    ASSERT_TRUE(fresh.SaveForAutoSave(wxString::FromUTF8(fallback.string()), &error)) << error;
    EXPECT_EQ(fresh.GetFilePath(), wxString::FromUTF8(fallback.string()));
    // Changed behind the editor: the unattended save refuses.
    WriteAll(fallback, "<svg xmlns=\"http://www.w3.org/2000/svg\"/>");
    // No fallback path is needed any more, because the first successful auto save made the
    // fallback the document's own path.
    EXPECT_FALSE(fresh.SaveForAutoSave(wxString(), &error));
    EXPECT_EQ(ReadSaved(fallback), "<svg xmlns=\"http://www.w3.org/2000/svg\"/>");
}

TEST_F(QvDocumentSave, SaveAsRules)
{
    qvSvgDocument doc;
    ASSERT_TRUE(doc.LoadFromData(wxString::FromUTF8(kSaveIcon), wxString(), true));
    const fs::path existing = dir_ / "existing.svg";
    WriteAll(existing, "old");
    wxString error;
    // An existing file is overwritten here even with the dialogs off: "old" gives way to the icon,
    // and the document takes over the new name.
    ASSERT_TRUE(SaveDocumentTo(doc, wxString::FromUTF8(existing.string()), &error, false)) << error;
    EXPECT_NE(ReadSaved(existing).find("<rect"), std::string::npos);
    EXPECT_EQ(doc.GetFileName(), "existing.svg");

    // A folder in the way cannot be inspected as a file.
    const fs::path folder = dir_ / "folder.svg";
    fs::create_directory(folder);
    EXPECT_FALSE(SaveDocumentTo(doc, wxString::FromUTF8(folder.string()), &error, false));
    EXPECT_TRUE(error.StartsWith(wxS("The save destination cannot be inspected safely. Choose another file.")))
        << error;
    // A failed save must not move the document to the refused path; it still belongs to the last
    // file written.
    EXPECT_EQ(doc.GetFileName(), "existing.svg");

    // An unsaved document asked to save interactively without a dialog is cancelled.
    qvSvgDocument unsaved;
    ASSERT_TRUE(unsaved.LoadFromData(wxString::FromUTF8(kSaveIcon), wxString(), true));
    EXPECT_FALSE(unsaved.Save());
    EXPECT_TRUE(unsaved.WasSaveCancelled());
}

}  // namespace
