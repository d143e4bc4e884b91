// The main window's shared helpers: the registration released once, the
// transaction names, fill-rule changes, the recovery copy that is written
// only when it changes, clipboard file lists and the update reply.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include <sys/stat.h>

#include "editor/documents/AutoSave.h"
#include "ui/ClipboardFiles.h"
#include "ui/ClipboardText.h"
#include "editor/controllers/selection/FillRuleChanges.h"
#include "editor/controllers/window/ScopedRegistration.h"
#include "editor/controllers/window/UiTransactionIds.h"
#include "editor/frame/UpdateInformation.h"
#include "frame_wx_app.h"

namespace {

namespace fs = std::filesystem;

TEST(WindowHelpersTest, RegistrationIsAcquiredOnceAndReleasedOnce)
{
    int acquired = 0, released = 0;
    // The action succeeds on every call, so the count alone shows whether the holder ran it again.
    const auto acquire = [&] { return ++acquired > 0; };
    const auto release = [&] { ++released; };
    {
        sw::ScopedRegistration registration;
        // A failed acquire leaves the holder empty: nothing is owed to `release`, and a later
        // Acquire still runs its action.
        EXPECT_FALSE(registration.Acquire([] { return false; }, release));
        EXPECT_FALSE(registration.Acquire(acquire, nullptr));
        EXPECT_EQ(acquired, 0) << "without a release action nothing is acquired";
        EXPECT_TRUE(registration.Acquire(acquire, release));
        // While the registration is held, Acquire answers true without running the action, so
        // `acquired` stays at 1.
        EXPECT_TRUE(registration.Acquire(acquire, release));
        EXPECT_EQ(acquired, 1);
        registration.Release();
        registration.Release();
        EXPECT_EQ(released, 1);
        // A released holder can be used again. This registration is left open on purpose, so the
        // destructor's release brings `released` from 1 to 2.
        EXPECT_TRUE(registration.Acquire(acquire, release));
    }
    EXPECT_EQ(released, 2) << "the holder's end releases";
}

TEST(WindowHelpersTest, TransactionIdsCountPerProcess)
{
    const std::string first = sw::MakeUiTransactionId("fillRule");
    const std::string second = sw::MakeUiTransactionId("fillRule");
    EXPECT_TRUE(first.starts_with("ui.fillRule."));
    // "ui.fillRule." is 12 characters long, so substr(12) is the counter. The two ids are compared
    // with each other because the counter belongs to the process, and its start depends on what
    // ran before.
    EXPECT_EQ(std::stoull(second.substr(12)), std::stoull(first.substr(12)) + 1);
}

TEST(WindowHelpersTest, FillRuleChanges)
{
    using Changes = std::vector<std::pair<std::string, std::string>>;
    // The old declaration is found despite its capitals and spaces and taken out of the style, the
    // empty one between ";;" goes with it, and the new value is trimmed and put in lower case. The
    // style change comes before the attribute.
    EXPECT_EQ(sw::FillRuleStyleChanges("fill:red; FILL-RULE : evenodd;;opacity:.5", " EvenOdd "),
              (Changes{{"style", "fill:red;opacity:.5"}, {"fill-rule", "evenodd"}}));
    // A style that holds no fill-rule gets no change of its own, and "winding" is turned into the
    // SVG word "nonzero".
    EXPECT_EQ(sw::FillRuleStyleChanges("fill:red;opacity:.5", "winding"), (Changes{{"fill-rule", "nonzero"}}));
    EXPECT_EQ(sw::FillRuleStyleChanges("", "evenodd"), (Changes{{"fill-rule", "evenodd"}}));
    // "bogus" has no colon and is dropped, so the style is rewritten although it held no
    // fill-rule.
    EXPECT_EQ(sw::FillRuleStyleChanges("bogus;fill:red", "nonzero"),
              (Changes{{"style", "fill:red"}, {"fill-rule", "nonzero"}}));
}

TEST(WindowHelpersTest, RecoveryCopyIsWrittenOnlyWhenItChanges)
{
    const fs::path folder = fs::temp_directory_path() / "sw-recovery-copy";
    // The folder name is fixed, so a copy left by an interrupted run has to go before the first
    // write.
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path copy = folder / "AutoSave_1.svg";
    std::string message;
    ASSERT_TRUE(sw::WriteRecoveryCopy(copy, "<svg/>", &message)) << message;
    const auto stamp = fs::last_write_time(copy);
    // The inode shows a file replaced by a new one even where the clock is too coarse for the
    // write time to differ.
    const auto inode = [&] {
        struct stat info {};
        ::stat(copy.c_str(), &info);
        return info.st_ino;
    };
    const auto before = inode();
    ASSERT_TRUE(sw::WriteRecoveryCopy(copy, "<svg/>", &message)) << message;
    EXPECT_EQ(fs::last_write_time(copy), stamp);
    EXPECT_EQ(inode(), before) << "an unchanged copy is not rewritten";
    ASSERT_TRUE(sw::WriteRecoveryCopy(copy, "<svg width=\"2\"/>", &message)) << message;
    std::ifstream in(copy);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "<svg width=\"2\"/>");
    // A folder that does not exist makes the write fail with a message; it is not created on the
    // way.
    EXPECT_FALSE(sw::WriteRecoveryCopy(folder / "missing" / "AutoSave_1.svg", "<svg/>", &message));
    EXPECT_FALSE(message.empty());
    fs::remove_all(folder);
}

TEST(WindowHelpersTest, ClipboardFileLists)
{
    EXPECT_FALSE(sw::WriteClipboardFilePaths({}));
    ASSERT_TRUE(sw::WriteClipboardFilePaths({wxS("/tmp/a b.svg"), wxS("/tmp/c.svg")}, wxS("ignored")));
    EXPECT_EQ(sw::ReadClipboardFilePaths(), (std::vector<wxString>{wxS("/tmp/a b.svg"), wxS("/tmp/c.svg")}));
    ASSERT_TRUE(wxTheClipboard->Open());
    EXPECT_FALSE(wxTheClipboard->IsSupported(wxDF_UNICODETEXT)) << "two files: only the file list";
    wxTheClipboard->Close();
}

// The copy the editor wrote is read from memory only while the clipboard
// still holds that very copy: whatever takes the clipboard next ends it.
TEST(WindowHelpersTest, WrittenClipboardCopyLastsWhileTheClipboardHoldsIt)
{
    const wxString copy = wxS("<svg xmlns=\"http://www.w3.org/2000/svg\"><path d=\"M0 0h1v1z\"/></svg>");
    wxString text;
    ASSERT_TRUE(sw::PutClipboardText(copy, true));
    ASSERT_TRUE(sw::GetWrittenClipboardText(text));
    EXPECT_EQ(text, copy);
    EXPECT_EQ(sw::GetClipboardText(), copy);

    // A text put as not written by the program is no written copy.
    ASSERT_TRUE(sw::PutClipboardText(wxS("typed"), false));
    EXPECT_FALSE(sw::GetWrittenClipboardText(text));
    EXPECT_EQ(sw::GetClipboardText(), wxS("typed"));

    // Three ways to lose the clipboard: another text, clearing it, and a file list. An ASSERT that
    // fails in a lambda leaves just that lambda, and the loop goes on.
    const std::function<void()> takers[] = {
        [] {
            ASSERT_TRUE(wxTheClipboard->Open());
            // The clipboard takes ownership of the data object, so it is not deleted here.
            wxTheClipboard->SetData(new wxTextDataObject(wxS("other")));
            wxTheClipboard->Close();
        },
        [] {
            ASSERT_TRUE(wxTheClipboard->Open());
            wxTheClipboard->Clear();
            wxTheClipboard->Close();
        },
        [] { EXPECT_TRUE(sw::WriteClipboardFilePaths({wxS("/tmp/a.svg")})); },
    };
    for (std::size_t i = 0; i < std::size(takers); ++i) {
        SCOPED_TRACE(i);
        // The copy is put back and read before each taker runs, so the failed read afterwards can
        // be laid to that taker.
        ASSERT_TRUE(sw::PutClipboardText(copy, true));
        ASSERT_TRUE(sw::GetWrittenClipboardText(text));
        takers[i]();
        EXPECT_FALSE(sw::GetWrittenClipboardText(text));
    }
}

TEST(WindowHelpersTest, UpdateReplies)
{
    EXPECT_EQ(sw::UpdateInformationRequestPath(), "/sw-update-info.php?version=2.30");
    sw::UpdateInformation info;
    ASSERT_TRUE(sw::ParseUpdateInformation("800|2.5|notes||x|3.1", info));
    // The minor version is a whole number shown with two digits, not a decimal fraction: "2.5"
    // gives minor 5 and "2.05", and "3.1" becomes "3.01".
    EXPECT_EQ(info.newestVersion, wxS("2.05"));
    EXPECT_EQ(info.newestMajor, 2);
    EXPECT_EQ(info.newestMinor, 5);
    EXPECT_EQ(info.text, wxS("notes"));
    EXPECT_EQ(info.field4, wxString());
    EXPECT_EQ(info.field5, wxS("x"));
    EXPECT_EQ(info.field6, wxS("3.01"));
    // In turn: an empty reply, too few fields, another leading code, a version that is no number,
    // and an empty version.
    for (const char* bad : {"", "800|2.5", "801|2.5|x", "800|beta|x", "800||x"})
        EXPECT_FALSE(sw::ParseUpdateInformation(bad, info)) << bad;
    std::string askedPath;
    // The fetch is passed in as a function, so the test needs no network. Its reply has three
    // fields, which is enough.
    EXPECT_TRUE(sw::QueryUpdateInformation(info, [&](const std::string&, const std::string& path) {
        askedPath = path;
        return std::string("800|2.31|new");
    }));
    EXPECT_EQ(askedPath, "/sw-update-info.php?version=2.30");
    EXPECT_EQ(info.newestVersion, wxS("2.31"));
    // An empty string from the fetch counts as a failed query.
    EXPECT_FALSE(
        sw::QueryUpdateInformation(info, [](const std::string&, const std::string&) { return std::string(); }));
}

}  // namespace
