/*
 * Pastes SVG text into small loaded icons and checks where the elements land, how ids and
 * gradients are merged, how large artwork is fitted, and what undo and redo leave. The constructor
 * takes the text, the document and the target, followed by two switches: the first fits the
 * artwork to the canvas, the second selects the pasted paths. Text with a style sheet is refused
 * there already, before anything is executed. After execute the tests read elements by id or look
 * at the saved text, and they expect redo to bring back what the first run inserted.
 */
#include <algorithm>
#include <memory>

#include <gtest/gtest.h>

#include "commands/PasteCommand.h"
#include "commands/support/StructureCommandTestSupport.h"
#include "svg/document/DocumentGradients.h"

using structure_test::LoadedIcon;
using structure_test::SerialOf;
using wxlunasvg::PropertyID;
using Names = std::vector<std::string>;

namespace {

// The placement tests depend on this order, a path followed by a group with one child, and the
// fitting tests on the canvas of 24 by 24.
const char kPlainCanvas[] = "<svg xmlns='http://www.w3.org/2000/svg' width='24' height='24' viewBox='0 0 24 24'>"
                            "<path id='p' d='M1 1L2 2'/><g id='g'><rect id='in' width='1' height='1'/></g></svg>";

// Expects an id in double quotes in each captured definition; the 4 steps over the text id="
// itself. A space follows each id, the last one included, so expected strings end in a space.
std::string GradientIds(const wxlunasvg::Document* document)
{
    std::string out;
    for (const wxString& text : swsvg::CaptureGradientDefinitions(document)) {
        const std::string t = text.utf8_string();
        const auto at = t.find("id=\"");
        out += t.substr(at + 4, t.find('"', at + 4) - at - 4) + " ";
    }
    return out;
}

// The second stop is fixed at white, so two of these gradients are equal exactly when their first
// colours are, whatever their ids.
std::string GradientSvg(const std::string& id, const char* colour)
{
    return "<linearGradient id='" + id + "' x1='0' y1='0' x2='1' y2='0'><stop offset='0' stop-color='" + colour +
           "'/><stop offset='1' stop-color='#FFFFFF'/></linearGradient>";
}

}  // namespace

TEST(PasteCommand, RefusesTextWithAStyleSheet)
{
    LoadedIcon icon(kPlainCanvas);
    // The second text has no svg root and gives the element a prefix, so the check must know the
    // element's local name in a bare fragment as well.
    for (const char* text : {"<svg xmlns='http://www.w3.org/2000/svg'><style>.a{}</style><path d='M0 0'/></svg>",
                             "<svg:style/><path d='M0 0'/>"}) {
        // Construction alone must throw. If it does not, the failure is recorded by hand and the
        // loop goes on to the next text.
        try {
            sw::PasteCommand command(text, icon.model(), nullptr, false, false);
            ADD_FAILURE() << text;
        } catch (const swsvg::PreservationError& error) {
            EXPECT_STREQ(error.what(), "Pasting embedded styles requires an explicit appearance-only conversion. "
                                       "Copy a flattened version, or cancel and edit the source instead.");
        }
    }
    // An attribute ending in "style" and an element beginning with it are no style sheets; a plain
    // search for the word would refuse them wrongly.
    EXPECT_NO_THROW(
        sw::PasteCommand("<path d='M0 0' data-style='x'/><stylesheet/>", icon.model(), nullptr, false, false));
}

TEST(PasteCommand, PlacesAfterAShapeInsideAGroupOrAtTheEnd)
{
    struct Case {
        const char* target;
        Names root;
        Names group;
    };
    // A shape as target gets the pasted elements directly behind it, a group takes them in after
    // its own children, and without a target they go to the root's end. In each case x stays
    // before y.
    const Case cases[] = {
        {"p", {"path#p", "rect#x", "rect#y", "g#g"}, {"rect#in"}},
        {"g", {"path#p", "g#g"}, {"rect#in", "rect#x", "rect#y"}},
        {"", {"path#p", "g#g", "rect#x", "rect#y"}, {"rect#in"}},
    };
    for (const Case& c : cases) {
        LoadedIcon icon(kPlainCanvas);
        wxlunasvg::SVGElement* target = *c.target ? icon.byId(c.target) : nullptr;
        sw::PasteCommand command("<rect id='x' width='1' height='1'/><rect id='y' width='1' height='1'/>", icon.model(),
                                 target, false, false);
        command.execute();
        EXPECT_EQ(LoadedIcon::Children(icon.root()), c.root) << c.target;
        EXPECT_EQ(LoadedIcon::Children(icon.byId("g")), c.group) << c.target;
        ASSERT_EQ(command.InsertedElements().size(), 2u);
        // Kept from before the undo, to compare with the element that the redo puts in.
        auto* x = command.InsertedElements()[0];
        command.undo();
        EXPECT_EQ(icon.byId("x"), nullptr);
        // Undo hands the selection back to the target, or leaves it empty when there was none.
        EXPECT_EQ(command.SelectionSerials(), target ? sw::ElementSerials{SerialOf(target)} : sw::ElementSerials{});
        command.execute();
        EXPECT_EQ(icon.byId("x"), x) << "redo puts the same element back";
    }
}

TEST(PasteCommand, MergesGradientsReusingEqualOnesAndTakingFreeIds)
{
    std::string defs;
    // SVGID_1_ starts red and SVGID_2_ green; the pasted "same" is red too, while the blue "fresh"
    // matches neither.
    for (int n = 1; n <= 2; ++n)
        defs += GradientSvg("SVGID_" + std::to_string(n) + "_", n == 1 ? "#FF0000" : "#00FF00");
    LoadedIcon icon(std::string("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24'><defs>") + defs +
                    "</defs><rect fill='url(#SVGID_1_)' width='1' height='1'/>"
                    "<rect fill='url(#SVGID_2_)' width='1' height='1'/></svg>");
    const std::string before = GradientIds(icon.model());
    sw::PasteCommand command("<svg xmlns='http://www.w3.org/2000/svg'><defs>" + GradientSvg("same", "#FF0000") +
                                 GradientSvg("fresh", "#0000FF") +
                                 "</defs><rect id='s' fill='url(#same)' width='1' height='1'/>"
                                 "<rect id='f' fill='url(#fresh)' width='1' height='1'/></svg>",
                             icon.model(), nullptr, false, false);
    command.execute();
    // The pasted shape is pointed at the document's equal gradient, and its own definition is
    // dropped.
    EXPECT_EQ(icon.byId("s")->getAttribute(PropertyID::Fill), "url(#SVGID_1_)");
    // Numbers 1 and 2 are taken, so the new gradient becomes SVGID_3_ and the reference to "fresh"
    // follows it.
    EXPECT_EQ(icon.byId("f")->getAttribute(PropertyID::Fill), "url(#SVGID_3_)");
    EXPECT_EQ(GradientIds(icon.model()), "SVGID_1_ SVGID_2_ SVGID_3_ ");
    command.undo();
    EXPECT_EQ(GradientIds(icon.model()), before);
}

TEST(PasteCommand, GradientIdsAreSoughtPastOneHundred)
{
    std::string defs, users;
    for (int n = 1; n <= 100; ++n) {
        // "#640000", the last colour, fills the buffer exactly: seven characters and the
        // terminator. The colours all differ, so none of the hundred gradients can stand in for
        // another.
        char colour[8];
        std::snprintf(colour, sizeof colour, "#%02X0000", n);
        defs += GradientSvg("SVGID_" + std::to_string(n) + "_", colour);
        users += "<rect fill='url(#SVGID_" + std::to_string(n) + "_)' width='1' height='1'/>";
    }
    LoadedIcon icon("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24'><defs>" + defs + "</defs>" + users +
                    "</svg>");
    sw::PasteCommand command("<svg xmlns='http://www.w3.org/2000/svg'><defs>" + GradientSvg("n", "#0000FF") +
                                 "</defs><rect id='f' fill='url(#n)' width='1' height='1'/></svg>",
                             icon.model(), nullptr, false, false);
    command.execute();
    // Numbers 1 to 100 are all in use, so a search that gave up at one hundred would find no free
    // id.
    EXPECT_EQ(icon.byId("f")->getAttribute(PropertyID::Fill), "url(#SVGID_101_)");
}

TEST(PasteCommand, FitHalvesArtworkTwiceTheCanvasAndCentresIt)
{
    LoadedIcon icon(kPlainCanvas);
    // The artwork spans 48 by 12 on a canvas of 24 by 24, so the scale is 0.5 and the result 24 by
    // 6. Centring adds (24 - 6) / 2 = 9 to y and nothing to x. The stroke width is scaled too,
    // from 4 to 2.
    sw::PasteCommand command("<rect id='r' x='0' y='0' width='48' height='12' stroke-width='4'/>"
                             "<polygon id='q' points='0 0 48,12  24 , 6'/><line id='l' x1='0' y1='0' x2='4' "
                             "y2='4' stroke-width='thick'/>",
                             icon.model(), nullptr, true, false);
    command.execute();
    auto* rect = icon.byId("r");
    EXPECT_EQ(rect->getAttribute(PropertyID::Width), "24");
    EXPECT_EQ(rect->getAttribute(PropertyID::Height), "6");
    EXPECT_EQ(rect->getAttribute(PropertyID::Y), "9");
    EXPECT_EQ(rect->getAttribute(PropertyID::X), "0");
    EXPECT_EQ(rect->getAttribute(PropertyID::Stroke_Width), "2");
    // Every pair is kept whatever its separators.
    EXPECT_EQ(icon.byId("q")->getAttribute(PropertyID::Points), "0,9 24,15 12,12");
    // A width that does not begin with a number is left as written.
    EXPECT_EQ(icon.byId("l")->getAttribute(PropertyID::Stroke_Width), "thick");
}

TEST(PasteCommand, FitLeavesArtworkInsideTheCanvasUntouched)
{
    LoadedIcon icon(kPlainCanvas);
    // Artwork that already fits is neither enlarged nor centred: x stays 2, where centring would
    // move it. The title, which draws nothing, must not disturb the measuring.
    sw::PasteCommand command("<rect id='r' x='2' y='3' width='4' height='5' stroke-width='4'/><title>t</title>",
                             icon.model(), nullptr, true, false);
    command.execute();
    EXPECT_EQ(icon.byId("r")->getAttribute(PropertyID::X), "2");
    EXPECT_EQ(icon.byId("r")->getAttribute(PropertyID::Stroke_Width), "4");
}

TEST(PasteCommand, CirclesArriveAsEllipsesAndSaveAsCircles)
{
    LoadedIcon icon(kPlainCanvas);
    sw::PasteCommand command("<circle id='c' cx='5' cy='5' r='3'/>", icon.model(), nullptr, false, false);
    command.execute();
    // In the document the element is an ellipse, so code that looks for circles by kind will not
    // find it; saving writes it as a circle again.
    EXPECT_EQ(icon.byId("c")->id(), wxlunasvg::ElementID::Ellipse);
    EXPECT_NE(icon.Text().find("<circle"), std::string::npos) << icon.Text();
}

TEST(PasteCommand, SelectPathsAndNonSvgText)
{
    LoadedIcon icon(kPlainCanvas);
    // The last switch selects the paths inside the pasted group, in document order, in place of
    // the group "word".
    sw::PasteCommand glyphs("<g id='word'><path id='g1' d='M0 0L1 1'/><path id='g2' d='M2 2L3 3'/></g>", icon.model(),
                            nullptr, false, true);
    glyphs.execute();
    EXPECT_EQ(glyphs.SelectionSerials(), (sw::ElementSerials{SerialOf(icon.byId("g1")), SerialOf(icon.byId("g2"))}));

    const std::string before = icon.Text();
    // Text without markup must pass through construction, execute and undo without an exception
    // and leave the icon as it was.
    sw::PasteCommand plain("just words", icon.model(), nullptr, true, false);
    plain.execute();
    plain.undo();
    EXPECT_EQ(icon.Text(), before);
}

// Pasted content the editor does not edit arrives with the rest, survives
// undo and redo, and is written where it was pasted.
TEST(PasteCommand, ContentTheEditorDoesNotEditArrivesAndIsWritten)
{
    LoadedIcon icon(kPlainCanvas);
    sw::PasteCommand command("<rect id='x' width='1' height='1'/><text x='2' y='20' fill='#00aa00'>Hi</text>"
                             "<foreignObject width='4' height='4'><div xmlns='http://www.w3.org/1999/xhtml'>note</div>"
                             "</foreignObject><sparkle points='5'/>",
                             icon.model(), icon.byId("g"), false, false);
    command.execute();
    // The check comes after a full round, so content held aside from the ordinary elements must be
    // put back by the redo as well.
    command.undo();
    command.execute();
    const std::string text = icon.Text();
    // The single quotes are part of the check: this content is written as it was pasted, whereas
    // the editor's own elements are saved with double quotes.
    for (const char* kept :
         {">Hi</text>", "<div xmlns='http://www.w3.org/1999/xhtml'>note</div>", "<sparkle points='5'/>"})
        EXPECT_NE(text.find(kept), std::string::npos) << kept << "\n" << text;
    // Inside the group, after the rect it already held.
    EXPECT_LT(text.find("id=\"in\""), text.find("<sparkle"));
    EXPECT_LT(text.find("<sparkle"), text.find("</g>"));
}

namespace {

// Every id attribute of the text, in order.
Names IdsOfText(const std::string& text)
{
    // The leading space keeps attributes that merely end in "id" from matching, and the 5 steps
    // over that space and the text id=" together.
    Names ids;
    for (std::size_t at = text.find(" id=\""); at != std::string::npos; at = text.find(" id=\"", at + 1))
        ids.push_back(text.substr(at + 5, text.find('"', at + 5) - at - 5));
    return ids;
}

}  // namespace

// The same copy pasted again (and again) must not give the document a
// second element of an id: references inside the pasted fragment follow
// their element, references to the document's own elements stay.
TEST(PasteCommand, AnIdTheDocumentHoldsIsRenamedWithTheReferencesInsideThePaste)
{
    // Covers the ways a reference may be written: an upper-case URL with spaces and quotes, a url
    // inside a style, a plain href, and one with spaces around it. The last points to the
    // document's own path p, not into the fragment, and "r" occurs twice on purpose.
    const std::string fragment =
        "<g id='box'><clipPath id='c'><rect width='4' height='4'/></clipPath>"
        "<rect id='r' width='8' height='8' clip-path='URL( \"#c\" )' style='mask:url(#c)'/>"
        "<use href='#r'/><use href=' #p '/><rect id='r' width='1' height='1'/></g>";
    LoadedIcon icon(kPlainCanvas);
    // The commands are kept alive so that the last one can be undone and redone further down.
    std::vector<std::unique_ptr<sw::PasteCommand>> pastes;
    for (int n = 0; n < 3; ++n) {
        pastes.push_back(std::make_unique<sw::PasteCommand>(fragment, icon.model(), nullptr, false, false));
        pastes.back()->execute();
    }
    const std::string text = icon.Text();
    Names ids = IdsOfText(text);
    // Sorting brings equal ids together, which is what adjacent_find needs to detect a repeat
    // anywhere in the text.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end()) << text;
    // The first paste keeps the ids the document does not have (one of the
    // repeated "r" is renamed), the later ones get fresh ones.
    for (const char* id : {"box", "c", "r", "box-2", "c-2", "r-2", "box-3", "c-3", "r-3", "r-4", "r-5", "r-6"})
        EXPECT_NE(icon.byId(id), nullptr) << id << "\n" << text;
    // The second paste is the telling one: each of its ids was taken, so box and c became number
    // 2, and its two "r" elements became r-3 and r-4.
    const wxlunasvg::SVGElement* secondBox = icon.byId("box-2");
    ASSERT_NE(secondBox, nullptr);
    std::vector<std::string> hrefs, clips;
    // Looks at direct children, which is where the uses and the clipped rect are. The cast holds
    // because the fragment has no text between its tags.
    for (wxlunasvg::SVGNode* n = secondBox->firstChild(); n; n = n->nextSibling()) {
        auto* e = static_cast<wxlunasvg::SVGElement*>(n);
        if (e->id() == wxlunasvg::ElementID::Use)
            hrefs.push_back(e->getAttribute(PropertyID::Href));
        // The mask stood in the style but is read here as an attribute, so the joined string also
        // shows that a reference from a style was renamed.
        if (!e->getAttribute(PropertyID::Clip_Path).empty())
            clips.push_back(e->getAttribute(PropertyID::Clip_Path) + " " + e->getAttribute(PropertyID::Mask));
    }
    // The renamed "r" the use found before (the first paste took "r-2"),
    // and the document's own path.
    EXPECT_EQ(hrefs, (std::vector<std::string>{"#r-3", " #p "})) << text;
    // Just the id inside the reference changes; the upper case, the spaces and the quotes stay as
    // they were written.
    EXPECT_EQ(clips, (std::vector<std::string>{"URL( \"#c-2\" ) url(#c-2)"}));
    // Undo of the last paste takes its elements away; a redo brings back the
    // same ids.
    pastes.back()->undo();
    // The redo must not choose numbers afresh: anything that refers to box-3 has to find it again
    // under that id.
    EXPECT_EQ(icon.byId("box-3"), nullptr);
    pastes.back()->execute();
    EXPECT_NE(icon.byId("box-3"), nullptr);
}
