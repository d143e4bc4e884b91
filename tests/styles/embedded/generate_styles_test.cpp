// Embed Styles in Icon: an unstyled icon's appearances analysed into shared
// class rules, named by the user, and installed by one command that leaves
// every computed value and pixel as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "styles/embedded/DocumentStyles.h"
#include "styles/embedded/GenerateStyles.h"
#include "styles/embedded/ImportMapping.h"
#include "support/InstalledEngine.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/wxlunasvg.h"

using namespace swsvgstyles;
using style_test::InstalledEngine;
using wxlunasvg::PropertyID;

namespace {

// Expected index both when every name is accepted and when the refusal concerns no single name,
// such as a list of the wrong length.
constexpr std::size_t kNoFailingName = std::numeric_limits<std::size_t>::max();

std::string EmbedIcon(const std::string& body)
{
    return "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24'>" + body + "</svg>";
}

// `count` rectangles, each with a fill of its own.
std::string EmbedDistinctFills(std::size_t count)
{
    std::string body;
    for (std::size_t i = 0; i < count; ++i) {
        char fill[16];
        // Counting from i + 1 gives each rectangle its own colour: i = 0 writes #000001 and i =
        // 1023 writes #000400. Sixteen bytes are ample for the mark, the digits and the
        // terminator.
        std::snprintf(fill, sizeof fill, "#%06x", static_cast<unsigned>(i + 1));
        // Positions fill a 24 by 24 grid and start over after 576 rectangles, so i = 25 lands on x
        // 1, y 1 and i = 576 on 0, 0 again. Larger counts therefore overlap, and only the fill
        // tells such rectangles apart.
        body += "<rect x='" + std::to_string(i % 24) + "' y='" + std::to_string(i / 24 % 24) +
                "' width='1' height='1' fill='" + fill + "'/>";
    }
    return EmbedIcon(body);
}

// Returns the proposed names in plan order, which is what accepting the plan unchanged amounts to.
// PrepareGenerateStyles matches names to styles by position, so the order must not change.
std::vector<std::string> PlannedStyleNames(const GenerateStylesPlan& plan)
{
    std::vector<std::string> names;
    for (const GeneratedStyle& style : plan.styles)
        names.push_back(style.name);
    return names;
}

// Has no effect of its own. It only gives a command pointer something to hold before a call that
// is expected to clear it.
class EmbedNothingCommand : public sw::Command {
public:
    void execute() override {}
    void undo() override {}
    void refresh() override {}
};

// One icon with the plan and the diagnostic of its latest analysis. A test checks `loaded` first,
// because a fatal assertion cannot be used in a constructor to stop the test there.
struct EmbedTestIcon {
    explicit EmbedTestIcon(const std::string& svg) { loaded = document.LoadFromUtf8(svg, wxString(), false); }
    wxlunasvg::SVGElement* Element(const char* id) const
    {
        return document.GetElementModel()->getElementById(id).element();
    }
    // Overwrites the icon's own plan and diagnostic on each call. The defaults supply neither a
    // lock test nor a cancel check.
    bool Plan(const ElementLockTest& isLocked = {}, const std::function<bool()>& cancel = {})
    {
        return PlanGenerateStyles(document, plan, diagnostic, isLocked, cancel);
    }

    // Declared before the document so that it is constructed first and destroyed last. Moving it
    // below would reverse both.
    InstalledEngine engine;
    qvSvgDocument document;
    bool loaded = false;
    GenerateStylesPlan plan;
    Diagnostic diagnostic;
};

}  // namespace

// Follows each icon through plan, prepare, execute, a second analysis, undo and redo. The text is
// compared at every stage, which shows that only execute and undo change the document.
TEST(EmbedStylesInIcon, AppearancesBecomeSharedRulesAndTheCommandUndoesExactly)
{
    struct EmbedCase {
        const char* what;
        std::string body;
        std::vector<std::uint64_t> counts;  // elements per planned style
        std::vector<std::string> present;   // in the saved text after the command
        // Text that must be gone after the command. The sources quote attributes with ' while
        // these strings use the double quotes of the written text.
        std::vector<std::string> absent;
    };
    // In the group case opacity does not inherit, so it stays with the group as Style1. The stroke
    // does inherit, so it joins the path's fill in Style2, and the group's own rule leaves it out.
    const EmbedCase cases[] = {
        {"equal colours written differently share one style, with the first text",
         "<rect id='a' width='4' height='4' fill='#f00'/><rect id='b' x='5' width='4' height='4' fill='red'/>",
         {2},
         {".Style1 { fill: #f00; }", "class=\"Style1\""},
         {"fill=\"", "red"}},
        {"a rectangle without any movable property gets an empty rule",
         "<rect id='a' width='4' height='4'/>", {1}, {"class=\"Style1\""}, {}},
        {"a group's own appearance becomes a style; its shapes get theirs",
         "<g id='g' opacity='0.5' stroke='#00f'><path id='a' d='M1 1h8v8z' fill='#0f0'/></g>",
         {1, 1},
         {".Style1 { opacity: 0.5; }", ".Style2 { fill: #0f0; stroke: #00f; }", "<g id=\"g\" class=\"Style1\">"},
         {"stroke=\"", "opacity=\""}},
        {"artwork in definitions is never styled",
         "<defs><linearGradient id='lg'><stop offset='0' stop-color='#123'/></linearGradient></defs>"
         "<rect id='a' width='4' height='4' fill='#f00'/><rect id='b' x='5' width='4' height='4' fill='url(#lg)'/>",
         {1, 1},
         {".Style1 { fill: #f00; }", ".Style2 { fill: url(#lg); }", "stop-color=\"#123\""},
         {}},
    };
    for (const EmbedCase& c : cases) {
        SCOPED_TRACE(c.what);
        EmbedTestIcon icon(EmbedIcon(c.body));
        ASSERT_TRUE(icon.loaded);
        // Taken from the loaded document rather than from the source string, so that later
        // comparisons are not upset by differences in how the document writes its text.
        const std::string before = icon.document.GetSvgTextUtf8();
        ASSERT_TRUE(icon.Plan()) << icon.diagnostic.code << ": " << icon.diagnostic.message;
        // Fatal, because the loop below indexes the planned styles by the expected counts.
        ASSERT_EQ(icon.plan.styles.size(), c.counts.size());
        std::uint64_t total = 0;
        // Names are numbered from 1 in plan order. The counts must add up to the plan's total, in
        // which a styled group counts as well: the group case gives 1 + 1 = 2.
        for (std::size_t i = 0; i < c.counts.size(); ++i) {
            EXPECT_EQ(icon.plan.styles[i].elementCount, c.counts[i]) << i;
            EXPECT_EQ(icon.plan.styles[i].name, "Style" + std::to_string(i + 1));
            EXPECT_NE(icon.plan.styles[i].preview.find("<svg"), std::string::npos) << i;
            total += c.counts[i];
        }
        EXPECT_EQ(icon.plan.elementCount, total);
        EXPECT_EQ(icon.document.GetSvgTextUtf8(), before) << "planning changes nothing";

        std::unique_ptr<sw::Command> command;
        ASSERT_TRUE(PrepareGenerateStyles(icon.document, icon.plan, PlannedStyleNames(icon.plan), command,
                                          icon.diagnostic, {}, {}))
            << icon.diagnostic.message;
        ASSERT_TRUE(command);
        // Preparing only builds the command. The document must read the same until execute is
        // called.
        EXPECT_EQ(icon.document.GetSvgTextUtf8(), before);
        command->execute();
        const std::string after = icon.document.GetSvgTextUtf8();
        for (const std::string& text : c.present)
            EXPECT_NE(after.find(text), std::string::npos) << text << "\n" << after;
        for (const std::string& text : c.absent)
            EXPECT_EQ(after.find(text), std::string::npos) << text << "\n" << after;

        // A new analysis sees the sheet the command installed.
        GenerateStylesPlan again;
        Diagnostic diagnostic;
        // Uses a plan and a diagnostic of its own, so the plan behind the command under test is
        // not disturbed by the refusal.
        EXPECT_FALSE(PlanGenerateStyles(icon.document, again, diagnostic, {}, {}));
        EXPECT_EQ(diagnostic.code, "svg.styles.generate_existing");

        command->undo();
        // Undo has to give back the exact earlier text and also leave the document without a
        // sheet, which is asked separately because equal text alone would not show it.
        EXPECT_EQ(icon.document.GetSvgTextUtf8(), before);
        EXPECT_FALSE(HasStyleSheet(icon.document));
        // Redo is a second execute on the same command, so the command must keep what it needs
        // after an undo and produce the same text again.
        command->execute();
        EXPECT_EQ(icon.document.GetSvgTextUtf8(), after);
    }
}

// Checks that the notes list the properties which stay behind, and that those attributes are still
// on their elements once the command has run.
TEST(EmbedStylesInIcon, NotesNameWhatStaysOnTheElements)
{
    struct NoteCase {
        const char* what;
        std::string body;
        // The complete expected list, in order. An empty list means that the plan must carry no
        // notes at all.
        std::vector<std::string> notes;
    };
    // The second icon has font-size on both rectangles and font-family on the first only. The note
    // still names font-size once, and puts font-family before it although the source has it later.
    const NoteCase cases[] = {
        {"a property no rule may hold stays on its shape",
         "<rect width='4' height='4' font-size='3' fill='#f00'/>",
         {"These properties remain on their original elements: font-size."}},
        {"several are named once each, in name order",
         "<rect width='4' height='4' font-size='3' font-family='serif'/><rect x='5' width='4' height='4' "
         "font-size='2'/>",
         {"These properties remain on their original elements: font-family, font-size."}},
        {"nothing to say", "<rect width='4' height='4' fill='#f00'/>", {}},
    };
    for (const NoteCase& c : cases) {
        SCOPED_TRACE(c.what);
        EmbedTestIcon icon(EmbedIcon(c.body));
        ASSERT_TRUE(icon.loaded);
        ASSERT_TRUE(icon.Plan()) << icon.diagnostic.message;
        EXPECT_EQ(icon.plan.notes, c.notes);
        // Beside each note its form for the windows, which reads the same in
        // English and names what stays as a value.
        ASSERT_EQ(icon.plan.noteForms.size(), icon.plan.notes.size());
        // Forms and notes are parallel lists, so entry i of one must expand to entry i of the
        // other.
        for (std::size_t i = 0; i < icon.plan.notes.size(); ++i)
            EXPECT_EQ(sw::EnglishNote(icon.plan.noteForms[i]), icon.plan.notes[i]);
        // The case without notes has no first form to look at, hence the guard. The form keeps
        // {properties} as a placeholder, while the note has the names filled in.
        if (!c.notes.empty()) {
            EXPECT_EQ(icon.plan.noteForms[0].text, "These properties remain on their original elements: {properties}.");
        }
        std::unique_ptr<sw::Command> command;
        ASSERT_TRUE(PrepareGenerateStyles(icon.document, icon.plan, PlannedStyleNames(icon.plan), command,
                                          icon.diagnostic, {}, {}))
            << icon.diagnostic.message;
        command->execute();
        const std::string after = icon.document.GetSvgTextUtf8();
        // Holds for the first two cases only. The search uses double quotes, so it matches the
        // attribute as the document writes it, not the single-quoted source.
        if (c.body.find("font-size='3'") != std::string::npos) {
            EXPECT_NE(after.find("font-size=\"3\""), std::string::npos) << after;
        }
    }
}

// Every refusal must report its own code and message, reset the plan completely and leave the text
// alone. Each case is built to reach one particular refusal.
TEST(EmbedStylesInIcon, RefusedAnalysesLeaveThePlanEmptyAndTheIconAsItWas)
{
    const std::string rect = "<rect id='r' width='4' height='4' fill='#f00'/>";
    const auto lockR = [](const wxlunasvg::Element& element) { return element.getAttribute("id") == "r"; };
    // Answers true for the group and false for the rectangle inside it, so the refusal in that
    // case can only come from the lock on the group.
    const auto lockGroup = [](const wxlunasvg::Element& element) { return element.getAttribute("id") == "g"; };
    std::string crowded = "<rect width='4' height='4' fill='#f00' class='";
    // Produces the 128 names c0 to c127, so one more style name would make 129.
    for (int i = 0; i < 128; ++i)
        crowded += "c" + std::to_string(i) + " ";
    crowded += "'/>";
    struct RefusalCase {
        const char* what;
        std::string svg;
        // Left empty in the cases that are not about locks, as is the cancel function in those not
        // about canceling.
        ElementLockTest isLocked;
        std::function<bool()> cancel;
        const char* code;
        const char* message;
    };
    // The first two icons do have fills and strokes, but no shape outside definitions, and that
    // alone makes them empty. The 1,025 fills are one more than the limit of 1,024 named in the
    // message.
    const RefusalCase cases[] = {
        {"groups alone", EmbedIcon("<g fill='#f00'><g stroke='#000'/></g>"), {}, {}, "svg.styles.generate_empty",
         "This icon has no supported artwork from which to create styles."},
        {"shapes only inside definitions", EmbedIcon("<defs><path d='M0 0h4v4z' fill='#f00'/></defs>"), {}, {},
         "svg.styles.generate_empty", "This icon has no supported artwork from which to create styles."},
        {"an icon that has a sheet, even an empty one", EmbedIcon("<style type='text/css'/>" + rect), {}, {},
         "svg.styles.generate_existing", "This icon already has embedded styles. Manage them under This Icon."},
        {"a locked shape", EmbedIcon(rect), lockR, {}, "svg.styles.locked",
         "Unlock the affected artwork before creating styles in this icon."},
        {"a locked group around a shape", EmbedIcon("<g id='g'>" + rect + "</g>"), lockGroup, {}, "svg.styles.locked",
         "Unlock the affected artwork before creating styles in this icon."},
        {"a canceled analysis", EmbedIcon(rect), {}, [] { return true; }, "svg.styles.generate_canceled",
         "Creating icon styles was canceled."},
        {"a shape with 128 class names", EmbedIcon(crowded), {}, {}, "svg.styles.generate_classes",
         "An element has too many class names to add an icon style safely."},
        {"1,025 distinct appearances", EmbedDistinctFills(1025), {}, {}, "svg.styles.limit",
         "The icon has more than 1,024 distinct styles. No styles were created."},
        // A filter's result cannot be proved by the computed values alone.
        {"a filtered shape",
         EmbedIcon("<filter id='f'><feGaussianBlur stdDeviation='1'/></filter><g filter='url(#f)'>" + rect + "</g>"),
         {}, {}, "svg.styles.generate_unsupported",
         "This icon contains unsupported appearance that must be reviewed in SVG Source before generating styles. The "
         "original SVG uses unsupported appearance property 'filter'. It cannot be captured or replaced faithfully by "
         "a style."},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.what);
        EmbedTestIcon icon(c.svg);
        ASSERT_TRUE(icon.loaded);
        const std::string before = icon.document.GetSvgTextUtf8();
        // A fresh plan already has a count of zero, so without this value the check below would
        // pass even if a refusal never touched the plan.
        icon.plan.elementCount = 7;
        EXPECT_FALSE(icon.Plan(c.isLocked, c.cancel));
        EXPECT_EQ(icon.diagnostic.code, c.code);
        EXPECT_EQ(icon.diagnostic.message, c.message);
        // The snapshot must be gone too, so a refused plan cannot be mistaken for an analysed one.
        EXPECT_FALSE(icon.plan.snapshot);
        EXPECT_TRUE(icon.plan.styles.empty());
        EXPECT_EQ(icon.plan.elementCount, 0u);
        EXPECT_EQ(icon.document.GetSvgTextUtf8(), before);
    }

    // A document into which nothing was loaded is refused with a code of its own, not treated as
    // an icon without artwork.
    qvSvgDocument empty;
    GenerateStylesPlan plan;
    Diagnostic diagnostic;
    EXPECT_FALSE(PlanGenerateStyles(empty, plan, diagnostic, {}, {}));
    EXPECT_EQ(diagnostic.code, "svg.styles.no_document");
}

// Definitions and what lies in them are never styled nor counted; text,
// use and images outside them bring the note and keep their own look.
TEST(EmbedStylesInIcon, DefinitionsAreSkippedAndUnsupportedKindsNoted)
{
    // The one element that each case below expects to be styled. Its id lets the loop tell it from
    // all the others.
    const std::string rect = "<rect id='r' width='4' height='4' fill='#f00'/>";
    const std::string image = "<image width='1' height='1' href='data:image/png;base64,"
                              "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg=='/>";
    const char* const kNote = "Text, images and other unsupported element types keep their original local "
                              "appearance. Styles are created for supported shapes and groups.";
    struct Case {
        const char* what;
        std::string body;
        bool noted;
    };
    // In the used clip the group around the rectangle has clip-path as its only attribute. It must
    // get no class, and the count stays at 1.
    const Case cases[] = {
        {"an unused clip", "<defs><clipPath id='c'><rect width='2' height='2' fill='#0f0'/></clipPath></defs>" + rect,
         false},
        {"a used clip", "<clipPath id='c'><path d='M0 0h2v2z' fill='#0f0'/></clipPath><g clip-path='url(#c)'>" +
                            rect + "</g>",
         false},
        {"a mask", "<mask id='m'><rect width='2' height='2' fill='#fff'/></mask>" + rect, false},
        {"a pattern", "<pattern id='p' width='2' height='2'><rect width='1' height='1' fill='#00f'/></pattern>" + rect,
         false},
        {"a marker", "<marker id='k'><path d='M0 0h1' stroke='#00f'/></marker>" + rect, false},
        {"a symbol", "<symbol id='s'><circle r='1' fill='#00f'/></symbol>" + rect, false},
        {"a gradient", "<linearGradient id='g'><stop offset='0' stop-color='#00f'/></linearGradient>" + rect, false},
        {"a text", rect + "<text x='1' y='9' fill='#00f'>A<tspan fill='#0f0'>b</tspan></text>", true},
        {"a use", "<defs><path id='s' d='M0 0h1v1z' fill='#00f'/></defs><use href='#s' x='5'/>" + rect, true},
        {"an image", rect + image, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EmbedTestIcon icon(EmbedIcon(c.body));
        ASSERT_TRUE(icon.loaded);
        ASSERT_TRUE(icon.Plan()) << icon.diagnostic.code << " " << icon.diagnostic.message;
        // Only the rectangle outside the definitions.
        EXPECT_EQ(icon.plan.elementCount, 1u);
        ASSERT_EQ(icon.plan.styles.size(), 1u);
        EXPECT_EQ(icon.plan.styles[0].elementCount, 1u);
        // Looks for this one note and allows others beside it, since a case may bring further
        // notes that are not the subject here.
        const bool noted = std::find(icon.plan.notes.begin(), icon.plan.notes.end(), kNote) != icon.plan.notes.end();
        EXPECT_EQ(noted, c.noted);
        std::unique_ptr<sw::Command> command;
        ASSERT_TRUE(PrepareGenerateStyles(icon.document, icon.plan, PlannedStyleNames(icon.plan), command,
                                          icon.diagnostic, {}, {}))
            << icon.diagnostic.message;
        command->execute();
        // Walks the whole tree, definitions included, and expects Style1 on the rectangle and an
        // empty class everywhere else. A class that strayed onto a clip path, gradient stop or
        // text span would fail here.
        for (wxlunasvg::SVGElement* element : CollectElements(*icon.document.GetElementModel()))
            EXPECT_EQ(element->getAttribute(PropertyID::Class), element == icon.Element("r") ? "Style1" : "");
        // Reads the text meant for saving into a fresh document, so the result has to load without
        // any help from the state of the first one.
        qvSvgDocument reopened;
        EXPECT_TRUE(reopened.LoadFromUtf8(icon.document.GetSvgTextForSaveUtf8(), wxString(), true));
    }
}

// A sheet of n one-declaration rules over n shapes and the root costs
// 2n(n + 1) matching steps, which a styled icon may spend up to 2,000,000 of:
// 999 distinct fills is the most whose sheet can be opened again, so 1,024
// (within the analysis's own limit of distinct styles) are refused by the
// trial build rather than written into an icon that would not reopen.
TEST(EmbedStylesInIcon, ManyAppearancesArePlannedAsFarAsTheSheetCanBeReadBack)
{
    {
        // With n = 999 the cost is 2 * 999 * 1000 = 1,998,000 steps, just within the budget. One
        // more fill gives 2 * 1000 * 1001 = 2,002,000, which is over it.
        EmbedTestIcon icon(EmbedDistinctFills(999));
        ASSERT_TRUE(icon.loaded);
        ASSERT_TRUE(icon.Plan()) << icon.diagnostic.message;
        ASSERT_EQ(icon.plan.styles.size(), 999u);
        EXPECT_EQ(icon.plan.styles.back().name, "Style999");
        EXPECT_EQ(icon.plan.elementCount, 999u);
        std::unique_ptr<sw::Command> command;
        ASSERT_TRUE(PrepareGenerateStyles(icon.document, icon.plan, PlannedStyleNames(icon.plan), command,
                                          icon.diagnostic, {}, {}))
            << icon.diagnostic.message;
        command->execute();
        // Opening the result in a second document is the real check of the limit: a sheet that was
        // accepted here must also be accepted when read back.
        qvSvgDocument reopened;
        EXPECT_TRUE(reopened.LoadFromUtf8(icon.document.GetSvgTextUtf8(), wxString(), false));
    }
    {
        // 1,024 fills cost 2 * 1024 * 1025 = 2,099,200 steps. The code must be the one for work,
        // not svg.styles.limit, which starts at 1,025 distinct styles.
        EmbedTestIcon icon(EmbedDistinctFills(1024));
        ASSERT_TRUE(icon.loaded);
        EXPECT_FALSE(icon.Plan());
        EXPECT_EQ(icon.diagnostic.code, "svg.styles.work_limit");
        EXPECT_FALSE(icon.plan.snapshot);
    }
}

// Covers the names the plan proposes, the checks on names a user chooses, and the place of the
// chosen names in the written icon.
TEST(EmbedStylesInIcon, ChosenNamesAreCheckedAgainstTheIconAndEachOther)
{
    // No sheet defines Style1 or keep, yet both are class names in use. A rule given either name
    // would also reach this rectangle.
    EmbedTestIcon icon(EmbedIcon("<rect class='Style1 keep' width='4' height='4' fill='#f00'/>"
                         "<rect x='5' width='4' height='4' fill='#00f'/>"));
    ASSERT_TRUE(icon.loaded);
    ASSERT_TRUE(icon.Plan()) << icon.diagnostic.message;
    EXPECT_EQ(PlannedStyleNames(icon.plan), (std::vector<std::string>{"Style2", "Style3"}))
        << "a name the icon uses is passed over";

    struct NameCase {
        std::vector<std::string> names;
        const char* code;  // empty: accepted
        std::size_t index;
    };
    // For two equal names the second is reported, hence index 1. A single name for two styles is a
    // mismatch with the plan as a whole and points at no name.
    const NameCase cases[] = {
        {{"Style2", "Style3"}, "", kNoFailingName},
        {{"Fill", "Outline"}, "", kNoFailingName},
        {{"Style1", "Style3"}, "svg.styles.generate_name_collision", 0},
        {{"Fill", "keep"}, "svg.styles.generate_name_collision", 1},
        {{".dot", "Style3"}, "svg.styles.generate_name", 0},
        {{"Fill", "two words"}, "svg.styles.generate_name", 1},
        {{"Same", "Same"}, "svg.styles.generate_name_duplicate", 1},
        {{"Style2"}, "svg.styles.generate_plan", kNoFailingName},
    };
    for (const NameCase& c : cases) {
        // The last case has only one name, so the second is read only when it exists.
        SCOPED_TRACE(c.names.front() + (c.names.size() > 1 ? " " + c.names[1] : std::string()));
        Diagnostic diagnostic;
        // 5 is neither a valid index here nor kNoFailingName, so a match shows that the call wrote
        // the index, on success as well as on failure.
        std::size_t index = 5;
        EXPECT_EQ(ValidateGeneratedNames(icon.plan, c.names, diagnostic, &index), c.code[0] == '\0');
        EXPECT_EQ(diagnostic.code, c.code);
        EXPECT_EQ(index, c.index);
    }

    Diagnostic diagnostic;
    std::size_t index = 5;
    // An empty name list agrees in length with a plan that has no styles. The refusal must
    // therefore come from the plan never having been analysed, as the message says.
    EXPECT_FALSE(ValidateGeneratedNames(GenerateStylesPlan{}, {}, diagnostic, &index));
    EXPECT_EQ(diagnostic.message, "Analyze the icon before creating its styles.");

    // The chosen names reach the sheet; the icon's own tokens stay in front.
    std::unique_ptr<sw::Command> command;
    ASSERT_TRUE(PrepareGenerateStyles(icon.document, icon.plan, {"Fill", "Outline"}, command, icon.diagnostic, {},
                                      {}))
        << icon.diagnostic.message;
    command->execute();
    const std::string after = icon.document.GetSvgTextUtf8();
    EXPECT_NE(after.find("class=\"Style1 keep Fill\""), std::string::npos) << after;
    // Names are applied by position: Outline is the second name and so goes to the blue
    // rectangle's style.
    EXPECT_NE(after.find(".Outline { fill: #00f; }"), std::string::npos) << after;
}

// A plan is valid only for the icon exactly as it was analysed. Each case changes the icon between
// planning and preparing, and each kind of change has its own message under the shared code.
TEST(EmbedStylesInIcon, AnIconChangedAfterAnalysisIsRefusedAsStale)
{
    struct StaleCase {
        const char* what;
        std::function<void(EmbedTestIcon&)> change;
        const char* message;
    };
    // The first case alters only the modified flag and no element, and is refused all the same.
    // The second keeps the set of elements and changes one attribute, while the third changes the
    // set itself.
    const StaleCase cases[] = {
        {"a saved state changed", [](EmbedTestIcon& icon) { icon.document.SetModified(true); },
         "The icon changed after analysis. Run Embed Styles in Icon again to review its current appearance."},
        {"a shape moved", [](EmbedTestIcon& icon) { icon.Element("a")->setAttribute("x", "3"); },
         "The icon's properties changed after analysis. Run Embed Styles in Icon again."},
        {"a shape removed",
         [](EmbedTestIcon& icon) {
             // The pointer is used only to reach the parent and name the child. It is not touched
             // after the removal.
             wxlunasvg::SVGElement* shape = icon.Element("b");
             shape->parentElement()->removeChild(shape);
         },
         "The icon's elements changed after analysis. Run Embed Styles in Icon again."},
    };
    for (const StaleCase& c : cases) {
        SCOPED_TRACE(c.what);
        EmbedTestIcon icon(EmbedIcon("<rect id='a' width='4' height='4' fill='#f00'/>"
                             "<rect id='b' x='5' width='4' height='4' fill='#00f'/>"));
        ASSERT_TRUE(icon.loaded);
        ASSERT_TRUE(icon.Plan()) << icon.diagnostic.message;
        c.change(icon);
        icon.document.GetElementModel()->updateLayout();
        // Taken after the change, so the comparison at the end is about what the refused call did
        // and not about the change itself.
        const std::string before = icon.document.GetSvgTextUtf8();
        // Starts out non-null so that the check for an empty pointer below proves the refusal
        // cleared it. A caller then cannot run a command left from before.
        std::unique_ptr<sw::Command> command = std::make_unique<EmbedNothingCommand>();
        EXPECT_FALSE(PrepareGenerateStyles(icon.document, icon.plan, PlannedStyleNames(icon.plan), command,
                                           icon.diagnostic, {}, {}));
        EXPECT_FALSE(command);
        EXPECT_EQ(icon.diagnostic.code, "svg.styles.generate_stale");
        EXPECT_EQ(icon.diagnostic.message, c.message);
        EXPECT_EQ(icon.document.GetSvgTextUtf8(), before);
    }
}

// The large style sits between two small ones, which shows both that earlier previews are kept and
// that later ones are dropped. All three styles must still be planned.
TEST(EmbedStylesInIcon, AnOversizedPreviewStopsThePreviewsWithANote)
{
    std::string longPath = "M0 0";
    // Each step adds seven bytes until the path data alone is longer than the limit, whatever the
    // limit is set to.
    while (longPath.size() <= kMaxPreviewBytes)
        longPath += " h0.001";
    EmbedTestIcon icon(EmbedIcon("<rect width='4' height='4' fill='#f00'/><path d='" + longPath +
                         "' stroke='#00f'/><rect x='5' width='4' height='4' fill='#0f0'/>"));
    ASSERT_TRUE(icon.loaded);
    ASSERT_TRUE(icon.Plan()) << icon.diagnostic.message;
    ASSERT_EQ(icon.plan.styles.size(), 3u);
    EXPECT_FALSE(icon.plan.styles[0].preview.empty());
    EXPECT_EQ(icon.plan.styles[0].preview.find("#0f0"), std::string::npos) << "only the style's own elements";
    EXPECT_TRUE(icon.plan.styles[1].preview.empty());
    EXPECT_TRUE(icon.plan.styles[2].preview.empty()) << "the styles after the large one have none either";
    // Two previews are missing but the note appears once.
    EXPECT_EQ(icon.plan.notes,
              (std::vector<std::string>{"Some previews are omitted because their resource data exceeds the preview "
                                        "limit. The styles and resources are still preserved."}));
}

// Calls the collector directly on a hand-made binding, without an icon, to fix which source wins
// and what is reported as staying.
TEST(EmbedStylesInIcon, MovableDeclarationsFollowTheElementsOwnForm)
{
    StyleBinding binding;
    // The stroke here overrides the stroke attribute below. The opacity has its flag set, so it
    // stays on the element, and its attribute of 1 is not moved in its place.
    binding.declarations = {{"stroke", " #000 ", false}, {"font-size", "3", false}, {"opacity", "0.5", true}};
    // Only fill comes through from the attributes. The blank display value is neither moved nor
    // reported as staying.
    binding.preservedAttributes = {{"fill", "#f00"}, {"stroke", "#fff"}, {"opacity", "1"}, {"display", " "}};
    // Holds an entry beforehand to show that the call adds to the set. One set can thus gather
    // names over many elements.
    std::set<std::string> staying = {"earlier"};
    const std::vector<Declaration> movable = CollectMovableDeclarations(binding, staying);
    ASSERT_EQ(movable.size(), 2u);
    EXPECT_EQ(movable[0].name, "fill");
    EXPECT_EQ(movable[0].value, "#f00");
    EXPECT_EQ(movable[1].name, "stroke");
    EXPECT_EQ(movable[1].value, "#000") << "the inline value wins, trimmed";
    EXPECT_EQ(staying, (std::set<std::string>{"earlier", "font-size", "opacity"}));

    // Groups can receive styles, as the tests above show, but they are not shapes, so an icon of
    // groups alone counts as empty.
    EXPECT_TRUE(IsShapeElementType(wxlunasvg::ElementID::Polyline));
    EXPECT_FALSE(IsShapeElementType(wxlunasvg::ElementID::G));
    EXPECT_FALSE(IsShapeElementType(wxlunasvg::ElementID::Text));
}
