// The main window with the IDE integration's inline sessions installed: an
// exchange file opens bound and claimed, saves into the exchange file, and a
// session that changed, is not private or has another owner is refused or
// opened untracked, as the window reports it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "editor/canvas/SvgCanvas.h"
#include "editor/controllers/documents/DocumentController.h"
#include "editor/documents/DocumentRoadSeams.h"
#include "editor/frame/MainFrame.h"
#include "frame_fixture.h"
#include "frame_wx_app.h"
#include "ide/InlineDescriptor.h"
#include "ide/InlineSessionClaim.h"
#include "svg/document/DocumentServices.h"
#include "svg/document/qvSvgDocument.h"

namespace inline_frame {

namespace fs = std::filesystem;

// The same id names the session folder and goes into the descriptor as its sessionId, so the two
// always agree.
const char* const kId = "5d1c7e2a-9b3f-4c6d-8e1a-2b3c4d5e6f70";
// The tests compare these three texts whole, on one line: InlineBoxes flattens a box's line breaks
// first, while an error string from the Mcp calls is compared as it comes.
const wxString kBusy = wxS("This inline SVG session already has a native owner. Return to its existing Shapewright "
                           "window, or start a fresh inline edit in VS Code.");
const wxString kChanged = wxS("The inline SVG session changed while opening. Nothing was loaded. Reopen the inline "
                              "SVG from VS Code to start a fresh session.");
const wxString kUnavailable = wxS("Inline SVG window tracking is unavailable. The icon can still be edited normally; "
                                  "keep the result for manual recovery in VS Code.");

// A missing file reads as an empty string, just like an empty one, so a caller that must tell them
// apart has to ask fs::exists first.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The stream is a temporary, so the bytes are flushed and the file closed before the mode is set.
// An existing file is truncated in place and keeps its inode.
void WritePrivate(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    ::chmod(path.c_str(), 0600);
}

// Directory order is unspecified, so the names are sorted before they are joined with single
// spaces. Comparing the whole string also catches a file that should not be there, such as a
// leftover of a save.
std::string Names(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    std::string out;
    for (const std::string& name : names)
        out += (out.empty() ? "" : " ") + name;
    return out;
}

struct Box {
    wxString caption;
    wxString message;
};

// Stands in for the program's document services: a message box is recorded and answered with wxOK
// at once, so a refusal cannot block the test in a modal loop.
class InlineBoxes : public swsvg::DocumentServices {
public:
    std::vector<Box> boxes;
    int MessageBox(const wxString& message, long, const wxString& caption, const std::vector<wxString>&) override
    {
        wxString flat = message;
        flat.Replace(wxS("\n"), wxS(" "));
        boxes.push_back({caption, flat});
        return wxOK;
    }
    // The lookup is the real one, so opening the exchange file goes by the descriptor that SetUp
    // wrote.
    std::optional<swsvg::InlineSvgContext> FindInlineSvgContextForFile(const wxString& path) override
    {
        return swide::FindInlineSvgContextForFile(path);
    }
};

// Waits for no condition, it only gives pending events time to run: ten rounds take at least 50
// ms, the twenty in SetUp at least 100 ms.
void Settle(int rounds = 10)
{
    real_input::Drain();
    for (int i = 0; i < rounds; ++i) {
        wxYield();
        wxMilliSleep(5);
    }
}

class InlineSessionFrame : public ::testing::Test {
protected:
    fs::path base;
    fs::path session;
    // Not owned: the installed document services hold the object, so the pointer is good only
    // until TearDown replaces them.
    InlineBoxes* boxes = nullptr;
    sw::MainFrame* frame = nullptr;
    wxString plain;

    void SetUp() override
    {
        // Each test gets a folder of its own name, and removing it first clears what an aborted
        // run left behind.
        base = fs::temp_directory_path() /
               (std::string("sw-inline-frame-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(base);
        session = base / "inline-sessions" / kId;
        // New folders get a mode that depends on the umask, so both are set to 0700 explicitly; a
        // session folder of mode 0750 is not claimed.
        fs::create_directories(session);
        ::chmod((base / "inline-sessions").c_str(), 0700);
        ::chmod(session.c_str(), 0700);
        WritePrivate(Exchange(), "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><rect x=\"4\" "
                                 "y=\"4\" width=\"16\" height=\"16\" fill=\"#cc3366\"/></svg>\n");
        // The display name holds an ampersand so that the title check can show it comes through as
        // a single "&", neither doubled nor dropped.
        WritePrivate(session / "shapewright-inline.json",
                     std::string("{\"schemaVersion\":1,\"protocol\":\"shapewright-inline-context\",\"sessionId\":\"") +
                         kId + "\",\"exchangeFile\":\"exchange.svg\",\"hostDisplayName\":\"R&D\"}");
        // The lifecycle file has to exist and be empty for a claim; the last test covers both a
        // missing and a filled one.
        WritePrivate(State(), "");
        plain = wxString::FromUTF8((base / "plain.svg").string());
        WritePrivate(base / "plain.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"/>\n");

        // The raw pointer is taken before ownership moves away, and both services are in place
        // before the window is built.
        auto owned = std::make_unique<InlineBoxes>();
        boxes = owned.get();
        swsvg::InstallDocumentServices(std::move(owned));
        sw::InstallInlineSessionRoadService(std::make_unique<swide::InlineSessionRoad>());
        sw::MainFrameOptions options;
        options.newDocumentAtStartup = false;
        frame = new sw::MainFrame(wxS("Quorvel Shapewright"), options);
        frame->SetSize(1000, 700);
        frame->Show();
        Settle(20);
        // Leaves a known active document behind, which the refusal test compares against. If this
        // assertion fails the test body is skipped, but TearDown still runs.
        ASSERT_TRUE(frame->Documents().OpenDocument(plain));
        Settle();
    }
    void TearDown() override
    {
        // The hook is static and its lambda refers to this fixture, so it must be cleared before
        // the fixture goes. The window is then destroyed while the services are still installed.
        swide::InlineSessionRoad::SetBeforeClaimHookForTesting({});
        if (frame)
            frame_test::DestroyUnasked(frame);
        Settle(5);
        sw::InstallInlineSessionRoadService(nullptr);
        swsvg::InstallDocumentServices(nullptr);
        frame_test::DropOwnAutoSaveCopy();
        ::chmod(session.c_str(), 0700);
        fs::remove_all(base);
    }
    fs::path Exchange() const { return session / "exchange.svg"; }
    fs::path State() const { return session / "shapewright-inline-state.json"; }
    wxString ExchangeText() const { return wxString::FromUTF8(Exchange().string()); }
    std::pair<std::string, std::string> Published() const
    {
        // Parsing with exceptions off gives a discarded value for bad input, so an empty or
        // missing state file ends as a pair of empty strings.
        const nlohmann::json record = nlohmann::json::parse(ReadFile(State()), nullptr, false);
        if (!record.is_object())
            return {};
        return {record.value("state", ""), record.value("reason", "")};
    }
};

TEST_F(InlineSessionFrame, TheClaimedDocumentIsTitledSavedAndLetGoOnSaveAs)
{
    ASSERT_TRUE(frame->Documents().OpenDocument(ExchangeText()));
    Settle();
    EXPECT_EQ(frame->GetTitle(), wxString::FromUTF8("Quorvel Shapewright - Inline SVG \xE2\x80\x94 R&D"));
    EXPECT_TRUE(frame->Documents().HoldsInlineSessionClaim());
    EXPECT_EQ(Published(), std::make_pair(std::string("open"), std::string("attached")));

    // Save writes the exchange file through the atomic save.
    struct stat before {};
    ASSERT_EQ(::stat(Exchange().c_str(), &before), 0);
    frame->ActiveDocument()->NoteChange();
    wxString error;
    ASSERT_TRUE(frame->Documents().SaveDocumentFromMcp(&error)) << error;
    struct stat after {};
    ASSERT_EQ(::stat(Exchange().c_str(), &after), 0);
    // Writing in place would keep the inode, so a new one shows that the file was replaced. The
    // replacement is a new file, which is why its mode is checked as well.
    EXPECT_NE(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode & 07777, 0600u);
    EXPECT_EQ(Names(session),
              "exchange.svg shapewright-inline-owner.json shapewright-inline-state.json shapewright-inline.json");
    EXPECT_TRUE(frame->Documents().HoldsInlineSessionClaim());

    // Save As elsewhere ends the binding; the window lets the session go.
    const wxString elsewhere = wxString::FromUTF8((base / "kept.svg").string());
    ASSERT_TRUE(frame->Documents().SaveDocumentAsFromMcp(elsewhere, &error)) << error;
    frame->UpdateTitle();
    EXPECT_EQ(frame->GetTitle(), "Quorvel Shapewright - kept.svg");
    EXPECT_FALSE(frame->ActiveDocument()->GetInlineEditBinding());
    EXPECT_FALSE(frame->Documents().HoldsInlineSessionClaim());
    EXPECT_EQ(Published(), std::make_pair(std::string("closed"), std::string("document_detached")));
    EXPECT_TRUE(boxes->boxes.empty());
}

TEST_F(InlineSessionFrame, AnOwnedOrChangedSessionIsRefusedAndNothingLoads)
{
    // Only the pointer is compared: after each refusal the very same document object must still be
    // active.
    qvSvgDocument* previous = frame->ActiveDocument();
    // Another editor's owner record.
    WritePrivate(session / "shapewright-inline-owner.json", "{}");
    EXPECT_FALSE(frame->Documents().OpenDocument(ExchangeText()));
    ASSERT_EQ(boxes->boxes.size(), 1u);
    EXPECT_EQ(boxes->boxes[0].caption, "Inline SVG Session");
    EXPECT_EQ(boxes->boxes[0].message, kBusy);
    EXPECT_EQ(frame->ActiveDocument(), previous);
    wxString error;
    // This route hands the refusal back in the error string, where OpenDocument reports it in a
    // box.
    EXPECT_FALSE(frame->Documents().OpenDocumentFromMcp(ExchangeText(), true, false, &error));
    EXPECT_EQ(error, kBusy);
    EXPECT_EQ(frame->ActiveDocument(), previous);
    // Without the foreign owner record, the next refusals can only come from the changed file.
    fs::remove(session / "shapewright-inline-owner.json");

    // The exchange file changed between the open's read and the claim.
    boxes->boxes.clear();
    const std::string names = Names(session);
    // The hook stays set for both opens. By the second one the file already holds the 8 x 8
    // drawing, so the hook rewrites equal bytes, and the open must still be refused as changed.
    swide::InlineSessionRoad::SetBeforeClaimHookForTesting(
        [&] { WritePrivate(Exchange(), "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 8 8\"/>\n"); });
    EXPECT_FALSE(frame->Documents().OpenDocumentFromMcp(ExchangeText(), true, false, &error));
    EXPECT_EQ(error, kChanged);
    EXPECT_EQ(frame->ActiveDocument(), previous);
    EXPECT_FALSE(frame->Documents().OpenDocument(ExchangeText()));
    ASSERT_EQ(boxes->boxes.size(), 1u);
    EXPECT_EQ(boxes->boxes[0].message, kChanged);
    EXPECT_EQ(Names(session), names) << "nothing is written for a changed session";
    EXPECT_EQ(ReadFile(State()), "");
}

TEST_F(InlineSessionFrame, AnUntrackableSessionOpensUnclaimedWithTheReason)
{
    struct Case {
        const char* name;
        std::function<void()> prepare;
        // No case ends with a claim, whatever this says; it only selects the expected canvas
        // message, and true means none.
        bool tracked;  // false: the unavailable text in the canvas pop-up
    };
    const std::vector<Case> cases = {
        // First: a pop-up of an earlier case would still be showing.
        {"no lifecycle file", [&] { fs::remove(State()); }, true},
        {"a lifecycle file that is not empty", [&] { WritePrivate(State(), "{}"); }, false},
        {"a session folder of mode 0750", [&] { ::chmod(session.c_str(), 0750); }, false},
    };
    for (const Case& c : cases) {
        // Undoes the previous case, so that each one differs from a claimable session in a single
        // point. Opening the plain file then makes the exchange file a fresh open.
        WritePrivate(State(), "");
        ::chmod(session.c_str(), 0700);
        ASSERT_TRUE(frame->Documents().OpenDocument(plain)) << c.name;
        Settle();
        c.prepare();
        // A dash stands for a missing file, since ReadFile alone would give "" for it. The three
        // cases yield "-", "{}" and "", and each must read the same after the open.
        const std::string stateBefore = fs::exists(State()) ? ReadFile(State()) : "-";
        ASSERT_TRUE(frame->Documents().OpenDocument(ExchangeText())) << c.name;
        Settle();
        EXPECT_FALSE(frame->Documents().HoldsInlineSessionClaim()) << c.name;
        EXPECT_EQ(frame->GetCanvas()->GetInfoMessage(), c.tracked ? wxString() : kUnavailable) << c.name;
        ::chmod(session.c_str(), 0700);
        EXPECT_FALSE(fs::exists(session / "shapewright-inline-owner.json")) << c.name;
        EXPECT_EQ(fs::exists(State()) ? ReadFile(State()) : "-", stateBefore) << c.name;
        EXPECT_TRUE(boxes->boxes.empty()) << c.name;
    }
}

}  // namespace inline_frame
