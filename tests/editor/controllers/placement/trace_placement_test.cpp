// The placing of traced artwork without its window: group ids from file
// names, the group wrapped around an SVG's content, images reduced for the
// tracer, and InsertTracedBitmap's numbering, refusals and single undo step.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <wx/image.h>

#include "commands/history/CommandHistory.h"
#include "editor/controllers/placement/TraceBitmapController.h"
#include "svg/document/qvSvgDocument.h"
#include "ui/TraceBitmap.h"

namespace {

// Letters, digits, dots, underscores and hyphens stay, and each run of anything else becomes one
// hyphen. In "My Icon (2)" the space, the " (" and the ")" give one hyphen each, hence
// "trace-My-Icon-2-". Hyphens already in the name are not merged: "--x" after "trace-" gives
// three. An empty name gets no trailing hyphen.
TEST(TraceGroupIdTest, RunsOfOtherCharactersBecomeOneHyphen)
{
    const struct {
        const wchar_t* name;
        const wchar_t* id;
    } cases[] = {
        {L"My Icon (2)", L"trace-My-Icon-2-"},
        {L"   ", L"trace--"},
        {L"#!?", L"trace--"},
        {L"", L"trace"},
        {L"a.b_c-d", L"trace-a.b_c-d"},
        {L"\u00e9t\u00e9", L"trace--t-"},
        {L"--x", L"trace---x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sw::MakeTraceGroupId(c.name), wxString(c.id)) << wxString(c.name);
    // Only the first 96 characters count.
    const wxString common(wxS('a'), 96);
    // Names that differ only after the 96th character share an id, so the id alone doesn't tell
    // two images apart; InsertTracedBitmap numbers an id that is already taken.
    EXPECT_EQ(sw::MakeTraceGroupId(common + wxS("bbb")), sw::MakeTraceGroupId(common + wxS("ccc")));
    EXPECT_EQ(sw::MakeTraceGroupId(common + wxS("bbb")), wxS("trace-") + common);
}

// The group opens right after the root's start tag and closes right before its end tag, so the
// root keeps its attributes. White space around the root is dropped. The id goes into a quoted
// attribute, which is why quotes, ampersands and angle brackets must be escaped.
TEST(TraceGroupIdTest, WrapsTheContentOfTheRootAndEscapesTheId)
{
    const struct {
        const char* svg;
        const char* id;
        const char* wrapped;
    } cases[] = {
        {"  <svg width=\"2\"><path d=\"M0 0\"/></svg>\n", "trace",
         "<svg width=\"2\"><g id=\"trace\"><path d=\"M0 0\"/></g></svg>"},
        {"<svg><path/></svg>", "a&\"<>", "<svg><g id=\"a&amp;&quot;&lt;&gt;\"><path/></g></svg>"},
        {"<svg></svg>", "x", "<svg><g id=\"x\"></g></svg>"},
        // Without the start tag, its end or the end tag: unchanged.
        {"<path/>", "x", "<path/>"},
        {"<svg", "x", "<svg"},
        {"<svg><path/>", "x", "<svg><path/>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sw::WrapSvgInGroup(wxString::FromUTF8(c.svg), wxString::FromUTF8(c.id)), wxString::FromUTF8(c.wrapped))
            << c.svg;
}

// The longer side is held to 1200 and the other follows in proportion: 5000 x 2000 is scaled by
// 0.24 to 1200 x 480. Smaller images are not enlarged. For 20000 x 1 the short side would come to
// 0.06, and it is kept at 1.
TEST(TraceGroupIdTest, ImagesAreReducedToTheTracersSide)
{
    const struct {
        int width, height, fittedWidth, fittedHeight;
    } cases[] = {
        {5000, 2000, 1200, 480}, {2400, 600, 1200, 300}, {1200, 1201, 1199, 1200},
        {1200, 1200, 1200, 1200}, {300, 100, 300, 100},   {20000, 1, 1200, 1},
    };
    for (const auto& c : cases) {
        const wxImage fitted = sw::FitImageForTracing(wxImage(c.width, c.height));
        EXPECT_EQ(fitted.GetSize(), wxSize(c.fittedWidth, c.fittedHeight)) << c.width << "x" << c.height;
    }
    // An invalid image comes back invalid.
    EXPECT_FALSE(sw::FitImageForTracing(wxImage()).IsOk());
}

// Holds a path and no group, so a group found after an insertion can only come from the wrapping.
constexpr const char* kTraced =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"20\" viewBox=\"0 0 20 20\">"
    "<path fill=\"currentColor\" stroke=\"none\" fill-rule=\"nonzero\" d=\"M4 4h12v12H4z\"/></svg>";

// The host's callbacks point back into this fixture. The controller is declared last and so
// destroyed first, while the document and history it reaches are still alive.
class InsertTracedBitmapTest : public ::testing::Test {
protected:
    qvSvgDocument document;
    sw::CommandHistory history;
    // Read through canInsert at each call, so a test can switch it after the controller is built.
    bool insertable = true;
    std::unique_ptr<sw::TraceBitmapController> controller;

    void SetUp() override
    {
        // The rectangle takes "trace-x-3" in advance, which leaves a gap in the numbers for the
        // numbering test to meet.
        ASSERT_TRUE(document.LoadFromUtf8("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" "
                                          "viewBox=\"0 0 24 24\"><rect id=\"trace-x-3\" width=\"1\" height=\"1\"/>"
                                          "</svg>",
                                          wxString(), true));
        // The plainest state to insert into: nothing selected, no sprite open, no shared symbol
        // being edited, and a guard that always agrees.
        sw::TraceBitmapController::Host host;
        host.document = [this] { return &document; };
        host.history = [this]() -> sw::CommandHistory& { return history; };
        host.canInsert = [this] { return insertable; };
        host.captureInsertionGuard = [] { return std::function<bool()>([] { return true; }); };
        host.selection = [] { return std::vector<wxlunasvg::SVGElement*>(); };
        host.spriteOpen = [] { return false; };
        host.sharedSymbolEditing = [] { return false; };
        controller = std::make_unique<sw::TraceBitmapController>(std::move(host));
    }
};

// The first insertion gets the plain id, and numbering starts at 2 for the second. Each insertion
// is one step in the history, so three undos must bring back the exact text.
TEST_F(InsertTracedBitmapTest, NumbersTakenIdsAndIsOneUndoStep)
{
    const std::string before = document.GetSvgTextUtf8();
    wxString id;
    ASSERT_TRUE(controller->InsertTracedBitmap(kTraced, wxS("trace-x"), false, &id));
    EXPECT_EQ(id, wxS("trace-x"));
    ASSERT_TRUE(controller->InsertTracedBitmap(kTraced, wxS("trace-x"), false, &id));
    EXPECT_EQ(id, wxS("trace-x-2"));
    // trace-x-3 is the rectangle's: the next free number is 4.
    ASSERT_TRUE(controller->InsertTracedBitmap(kTraced, wxS("trace-x"), true, &id));
    EXPECT_EQ(id, wxS("trace-x-4"));
    EXPECT_EQ(history.UndoCount(), 3u);
    for (const char* taken : {"trace-x", "trace-x-2", "trace-x-4"})
        EXPECT_TRUE(sw::IsSvgIdInUse(document, wxString::FromUTF8(taken))) << taken;
    history.Undo();
    history.Undo();
    history.Undo();
    EXPECT_EQ(document.GetSvgTextUtf8(), before);
}

TEST_F(InsertTracedBitmapTest, WithoutANameNoGroupWraps)
{
    const std::string before = document.GetSvgTextUtf8();
    // Filled beforehand to show that the call overwrites the caller's id even when there is none
    // to report.
    wxString id = wxS("stale");
    ASSERT_TRUE(controller->InsertTracedBitmap(kTraced, wxString(), false, &id));
    EXPECT_TRUE(id.empty());
    const std::string placed = document.GetSvgTextUtf8();
    // The search can't match the root, since "<svg" doesn't contain "<g".
    EXPECT_EQ(placed.find("<g"), std::string::npos) << placed;
    EXPECT_NE(placed.find("<path"), std::string::npos) << placed;
    history.Undo();
    EXPECT_EQ(document.GetSvgTextUtf8(), before);
}

// Three refusals in turn: empty text, a host that doesn't allow insertion, and text that doesn't
// parse.
TEST_F(InsertTracedBitmapTest, RefusesWithoutChangingAnything)
{
    const std::string before = document.GetSvgTextUtf8();
    wxString id = wxS("stale");
    EXPECT_FALSE(controller->InsertTracedBitmap(std::string(), wxS("trace"), false, &id));
    EXPECT_TRUE(id.empty());
    insertable = false;
    EXPECT_FALSE(controller->InsertTracedBitmap(kTraced, wxS("trace"), false, &id));
    insertable = true;
    // Text that is no SVG: the step's action fails and nothing is kept.
    EXPECT_FALSE(controller->InsertTracedBitmap("not svg at all", wxS("trace"), false, &id));
    EXPECT_TRUE(id.empty());
    // A failed insertion must leave no entry behind, or the user would get an undo step that does
    // nothing.
    EXPECT_EQ(history.UndoCount(), 0u);
    EXPECT_EQ(document.GetSvgTextUtf8(), before);
}

}  // namespace
