/*
 * Checks the different texts that a document produces: the saved file, the minified form, the
 * clipboard forms and single gradients. Sources are given inline and results are mostly tested for
 * fragments, so the layout of the output may change without breaking the tests. Whether the
 * generator comment is written depends on process-wide settings, which a guard puts back after the
 * test that changes them.
 */
#include <gtest/gtest.h>

#include "common/settings/Settings.h"
#include "svg/document/qvSvgDocument.h"

using namespace swsvg;

namespace {

// Serves only as input. The results are searched for the phrase "Created with:", which occurs once
// in this text.
const wxString kGenerator = wxS("<!-- Created with: Quorvel Shapewright - https://quorvel.com/shapewright -->");

// Counts matches that do not overlap: "aa" is found twice in "aaaa". The search text must not be
// empty, since the position would then never advance and the loop would not end.
int Count(const wxString& text, const wxString& what)
{
    int n = 0;
    size_t pos = 0;
    while ((pos = text.find(what, pos)) != wxString::npos) {
        ++n;
        pos += what.length();
    }
    return n;
}

// Copies the current settings and restores them on destruction, which also covers an ASSERT that
// returns early and so keeps one test from influencing the next.
class SettingsGuard {
public:
    SettingsGuard() : saved_(sw::CurrentSettings()) {}
    ~SettingsGuard() { sw::SetCurrentSettings(saved_); }

private:
    sw::Settings saved_;
};

TEST(QvDocumentText, GeneratorCommentAppearsOnceWhenOnAndNeverWhenOff)
{
    SettingsGuard guard;
    // One prolog and switch position with the expected outcome. Two generator comments around or
    // before a foreign one shrink to one when the switch is on and to none when it is off, and the
    // foreign comment survives both times.
    struct Case {
        wxString prolog;
        bool switchOn;
        int generators;
        bool otherKept;
    };
    const wxString other = wxS("<!-- drawn by hand -->");
    const Case cases[] = {
        {wxString(), true, 1, false},
        {wxString(), false, 0, false},
        {kGenerator + wxS("\n"), true, 1, false},
        {kGenerator + wxS("\n"), false, 0, false},
        {kGenerator + wxS("\n") + kGenerator + wxS("\n") + other + wxS("\n"), true, 1, true},
        {kGenerator + wxS("\n") + other + wxS("\n") + kGenerator + wxS("\n"), false, 0, true},
    };
    for (const Case& c : cases) {
        // Starts from a copy of the current settings so that only the one switch differs.
        sw::Settings settings = sw::CurrentSettings();
        settings.svgCodeAddGeneratorComment = c.switchOn;
        sw::SetCurrentSettings(settings);
        qvSvgDocument doc;
        const wxString source =
            c.prolog +
            wxS("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 4 4\"><rect width=\"2\" height=\"2\"/></svg>");
        ASSERT_TRUE(doc.LoadFromData(source, wxString(), true)) << source;
        const wxString saved = doc.GetSvgTextForSave(true);
        EXPECT_TRUE(saved.StartsWith(wxS("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"))) << saved;
        EXPECT_EQ(Count(saved, wxS("Created with:")), c.generators) << saved;
        // Compared with the expectation instead of just required, so the foreign comment must also
        // be absent where the source had none.
        EXPECT_EQ(saved.Contains(other), c.otherKept) << saved;

        // Loading the saved text again never doubles the comment.
        qvSvgDocument again;
        ASSERT_TRUE(again.LoadFromData(saved, wxString(), true));
        EXPECT_EQ(Count(again.GetSvgTextForSave(true), wxS("Created with:")), c.generators);
    }
}

TEST(QvDocumentText, CleanAndClipboardTexts)
{
    qvSvgDocument doc;
    ASSERT_TRUE(doc.LoadFromData(
        wxS("<!-- note -->\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
            "<title>Tick</title><g fill=\"#00ff00\"><path d=\"M2 12 L9 19 L22 5\"/><rect x=\"1\" y=\"1\" "
            "width=\"3.25\" height=\"3\"/></g></svg>"),
        wxString(), true));

    // Starting directly with the svg element shows that both the XML declaration and the leading
    // note are dropped, while the title inside the root stays.
    const wxString clean = doc.GetCleanSvgText();
    EXPECT_FALSE(clean.Contains(wxS("<?xml"))) << clean;
    EXPECT_FALSE(clean.Contains(wxS("\n"))) << clean;
    EXPECT_TRUE(clean.StartsWith(wxS("<svg"))) << clean;
    EXPECT_TRUE(clean.Contains(wxS("<title>Tick</title>"))) << clean;

    const wxString single = doc.GetClipboardSvgText(nullptr, true);
    // Both line feed and carriage return are excluded, since either would break the single line.
    EXPECT_FALSE(single.Contains(wxS("\n")));
    EXPECT_FALSE(single.Contains(wxS("\r")));
    EXPECT_FALSE(single.Contains(wxS("<?xml")));

    // The multi-line form keeps the declaration and the source's own note but leaves out the
    // generator comment.
    const wxString multi = doc.GetClipboardSvgText(nullptr, false);
    EXPECT_TRUE(multi.StartsWith(wxS("<?xml"))) << multi;
    EXPECT_TRUE(multi.Contains(wxS("<!-- note -->"))) << multi;
    EXPECT_FALSE(multi.Contains(wxS("Created with:"))) << multi;

    const wxString saved = doc.GetSvgText();
    EXPECT_TRUE(saved.Contains(wxS("<title>Tick</title>"))) << saved;
    EXPECT_TRUE(saved.Contains(wxS("<!-- note -->"))) << saved;
}

TEST(QvDocumentText, EmptyWithoutDocumentAndGradientTexts)
{
    // Nothing was ever loaded, and each of the three texts must then be empty instead of failing.
    qvSvgDocument empty;
    EXPECT_TRUE(empty.GetSvgText().empty());
    EXPECT_TRUE(empty.GetCleanSvgText().empty());
    EXPECT_TRUE(empty.GetClipboardSvgText().empty());

    qvSvgDocument doc;
    ASSERT_TRUE(doc.LoadFromData(
        wxS("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 4 4\"><defs>"
            "<linearGradient id=\"g\"><stop offset=\"0\" stop-color=\"#ff0000\"/></linearGradient>"
            "<radialGradient id=\"g\"><stop offset=\"1\" stop-color=\"#0000ff\"/></radialGradient></defs>"
            "<rect id=\"r\" width=\"4\" height=\"4\" fill=\"url(#g)\"/></svg>"),
        wxString(), false));
    // Both gradients share the id "g". Collecting returns the two of them, while the lookup by id
    // yields the later one, the radial gradient.
    EXPECT_EQ(CollectGradientSources(doc.GetElementModel()).size(), 2u);
    EXPECT_TRUE(GetGradientSvgById(doc.GetElementModel(), wxS("g")).StartsWith(wxS("<radialGradient")));
    // The id exists but belongs to a rectangle, so the lookup must return nothing for an element
    // that is not a gradient.
    EXPECT_TRUE(GetGradientSvgById(doc.GetElementModel(), wxS("r")).empty());
}

}  // namespace

// The minified text is cleaned with the root's paint in place: a child that
// turns off the root's stroke keeps saying so.
TEST(QvDocumentText, CleanTextKeepsChildPaintThatOverridesTheRoot)
{
    // The first path covers the whole 24 by 24 area and says stroke="none" against the root's
    // currentColor. If cleaning dropped that as a default value, the path would inherit the root's
    // stroke and gain an outline 2 units wide.
    qvSvgDocument doc;
    ASSERT_TRUE(doc.LoadFromData(
        wxS("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\" fill=\"none\" "
            "stroke=\"currentColor\" stroke-width=\"2\"><path stroke=\"none\" d=\"M0 0h24v24H0z\" fill=\"none\"/>"
            "<path d=\"M4 4L20 20\"/></svg>"),
        wxString(), true));
    const wxString clean = doc.GetCleanSvgText();
    EXPECT_TRUE(clean.Contains(wxS("stroke=\"none\""))) << clean;
    EXPECT_TRUE(clean.Contains(wxS("stroke=\"currentColor\""))) << clean;
}
