// Loading a file for insertion into the open icon: sprites are refused,
// embedded styles need the user's consent and lose their class links, and
// every failure says why.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include <wx/init.h>

#include "editor/documents/SvgInsertion.h"
#include "svg/document/DocumentServices.h"

namespace {

namespace fs = std::filesystem;

// The toolkit's strings, translations and XML reader, without a window.
class ToolkitBase : public ::testing::Environment {
    // The wxInitializer starts the toolkit when built and shuts it down when destroyed, so it is
    // held in a member from here to TearDown rather than in a local.
    void SetUp() override { m_toolkit = std::make_unique<wxInitializer>(); }
    void TearDown() override { m_toolkit.reset(); }
    std::unique_ptr<wxInitializer> m_toolkit;
};
::testing::Environment* const g_toolkit = ::testing::AddGlobalTestEnvironment(new ToolkitBase);

// Stands in for the message boxes: a question opens no window, its text and button labels are kept
// in order, and the answer set beforehand comes back.
class InsertionAnswers : public swsvg::DocumentServices {
public:
    // Declines unless a test sets wxYES, so consent is never given by default.
    int answer = wxNO;
    std::vector<wxString> shown;
    std::vector<std::vector<wxString>> labels;
    int MessageBox(const wxString& message, long, const wxString&, const std::vector<wxString>& buttons) override
    {
        shown.push_back(message);
        labels.push_back(buttons);
        return answer;
    }
};

// Sorts sources by a plain substring search, with no parsing: "<symbol" anywhere makes a sprite,
// "<style" anywhere means embedded styles.
class MarkedSources : public sw::InsertionSourceRules {
public:
    bool IsSpriteSource(const wxString& text) const override { return text.Contains(wxS("<symbol")); }
    bool HasEmbeddedStyles(const std::string& source) const override
    {
        return source.find("<style") != std::string::npos;
    }
};

class SvgInsertionTest : public ::testing::Test {
protected:
    fs::path folder = fs::temp_directory_path() / "sw-insertion";
    // Borrowed, not owned: SetUp hands the object itself to the installed services, so use this
    // only between SetUp and TearDown.
    InsertionAnswers* answers = nullptr;

    void SetUp() override
    {
        fs::remove_all(folder);
        fs::create_directories(folder);
        auto services = std::make_unique<InsertionAnswers>();
        // Taken before the move below, which leaves `services` empty.
        answers = services.get();
        swsvg::InstallDocumentServices(std::move(services));
        sw::InstallInsertionSourceRules(std::make_unique<MarkedSources>());
    }
    void TearDown() override
    {
        // The rules and services are installed through free functions, not held by the fixture, so
        // they are taken out here to keep them from reaching the next test.
        sw::InstallInsertionSourceRules(nullptr);
        swsvg::InstallDocumentServices(nullptr);
        fs::remove_all(folder);
    }
    wxString File(const char* name, const std::string& text)
    {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is returned.
        std::ofstream(folder / name, std::ios::binary) << text;
        return wxString::FromUTF8((folder / name).string());
    }
};

TEST_F(SvgInsertionTest, PlainFilesLoadAndFailuresSayWhy)
{
    wxString message;
    // Starts as the opposite of what is expected, so the check below passes only if the loader
    // writes the flag.
    bool cancelled = true;
    const wxString text = sw::LoadSvgFileForInsertion(
        nullptr,
        File("plain.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\"><rect class=\"a\" "
                          "width=\"4\" height=\"4\"/></svg>"),
        true, &message, cancelled);
    EXPECT_FALSE(cancelled);
    EXPECT_TRUE(text.Contains(wxS("<rect"))) << text;
    EXPECT_TRUE(answers->shown.empty());

    // A failed read is told apart from a refusal by the user: there is a message, but `cancelled`
    // stays false.
    const wxString missing = sw::LoadSvgFileForInsertion(nullptr, wxString::FromUTF8((folder / "missing.svg").string()),
                                                         true, &message, cancelled);
    EXPECT_TRUE(missing.empty());
    EXPECT_FALSE(message.empty());
    EXPECT_FALSE(cancelled);
}

TEST_F(SvgInsertionTest, SpritesAreRefusedWithTheirExplanation)
{
    const wxString sprite = File("sprite.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"><symbol id=\"a\"/></svg>");
    for (const bool interactive : {true, false}) {
        wxString message;
        // Again the opposite of the expected value: the interactive pass starts at false and must
        // end at true, the other starts at true and must end at false.
        bool cancelled = !interactive;
        EXPECT_TRUE(sw::LoadSvgFileForInsertion(nullptr, sprite, interactive, &message, cancelled).empty());
        EXPECT_EQ(cancelled, interactive);
        EXPECT_TRUE(message.StartsWith(wxS("Open this SVG sprite as a document"))) << message;
    }
    EXPECT_EQ(answers->shown.size(), 1u) << "only the interactive refusal is shown";
}

TEST_F(SvgInsertionTest, EmbeddedStylesNeedConsentAndLoseTheirClasses)
{
    const wxString styled =
        File("styled.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\"><style>.a{fill:red}"
                           "</style><rect class=\"a\" width=\"4\" height=\"4\"/></svg>");
    wxString message;
    bool cancelled = false;
    // With nobody to ask, the styled file is refused with a message and does not count as
    // cancelled.
    EXPECT_TRUE(sw::LoadSvgFileForInsertion(nullptr, styled, false, &message, cancelled).empty());
    EXPECT_TRUE(message.StartsWith(wxS("This SVG contains embedded styles."))) << message;
    EXPECT_FALSE(cancelled);

    answers->answer = wxNO;
    EXPECT_TRUE(sw::LoadSvgFileForInsertion(nullptr, styled, true, nullptr, cancelled).empty());
    EXPECT_TRUE(cancelled);
    // One question in total, which also shows that the non-interactive call above asked nothing.
    ASSERT_EQ(answers->labels.size(), 1u);
    EXPECT_EQ(answers->labels[0], (std::vector<wxString>{wxS("Insert Flattened Artwork"), wxS("Cancel")}));

    answers->answer = wxYES;
    const wxString text = sw::LoadSvgFileForInsertion(nullptr, styled, true, nullptr, cancelled);
    EXPECT_FALSE(cancelled);
    EXPECT_TRUE(text.Contains(wxS("<rect"))) << text;
    EXPECT_FALSE(text.Contains(wxS("class="))) << text;
}

TEST(SvgInsertionTextTest, ClassesStrippedAndMessagesWrapped)
{
    EXPECT_EQ(sw::StripClassAttributes(wxS("<svg class=\"x\"><g class=\"y\" id=\"g\"/></svg>")).Contains(wxS("class")),
              false);
    EXPECT_TRUE(
        sw::StripClassAttributes(wxS("<svg class=\"x\"><g class=\"y\" id=\"g\"/></svg>")).Contains(wxS("id=\"g\"")));
    // Markup that cannot be parsed gives an empty string, not the input back.
    EXPECT_EQ(sw::StripClassAttributes(wxS("<svg")), wxString());
    // Forty times "word " is 200 characters, so the text needs at least three lines of 72 or
    // fewer.
    const wxString wrapped = sw::WrapMessageText([] {
        wxString s;
        for (int i = 0; i < 40; ++i)
            s += wxS("word ");
        return s;
    }());
    // The '\0' turns off wxSplit's escape character, so each newline splits.
    for (const wxString& line : wxSplit(wrapped, '\n', '\0'))
        EXPECT_LE(line.length(), 72u) << line;
    EXPECT_EQ(sw::WrapMessageText(wxS("short")), wxS("short"));
}

}  // namespace
