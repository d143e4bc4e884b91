/*
 * Checks two ways of keeping SVG ids unique before an overlay is drawn. RepairDuplicateIds works
 * on text: it renames later occurrences of a repeated id, or refuses with a reason when a rename
 * could change what the document means. RenameOverlayIds works on two parsed trees and moves the
 * overlay's ids to names the base does not use. The Repair and Renamed helpers run the whole call
 * in their constructors, so a test builds one and then reads its fields.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include <wx/xml/xml.h>

#include "batch/transform/BadgeOverlay.h"
#include "batch/transform/DuplicateIdRepair.h"

namespace {

// rootAttributes lands directly after the viewBox's closing quote, so a non-empty value has to
// bring its own leading space, as in ' id="s"'.
std::string RepairSvg(const std::string& body, const std::string& rootAttributes = "")
{
    return R"~(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" viewBox="0 0 24 24")~" +
           rootAttributes + ">" + body + "</svg>";
}

struct Repair {
    explicit Repair(const std::string& text) : input(text)
    {
        // The note is turned into English on success too, so a failed ASSERT_TRUE can print
        // refusal without a check of its own.
        sw::TextNote note;
        ok = sw::RepairDuplicateIds(input, "icon.svg", out, information, note);
        refusal = sw::EnglishNote(note);
    }
    std::string input, out, refusal;
    std::vector<sw::IconExplorerBatchDiagnostic> information;
    bool ok = false;
};

// Metadata and data-name each cause a refusal once an id repeats, but here they do no harm because
// no id does. The two spaces after the path would show up any reformatting.
TEST(DuplicateIdRepair, UniqueIdsComeBackByteForByteWhateverElseIsThere)
{
    const std::string text =
        RepairSvg(R"~(<metadata id="m"/><style>.a{fill:red}</style><path id="a" data-name="x" d="M0 0H1"/>  )~");
    Repair repair(text);
    EXPECT_TRUE(repair.ok);
    EXPECT_EQ(repair.out, text);
    EXPECT_TRUE(repair.information.empty());
}

TEST(DuplicateIdRepair, LaterOccurrencesTakeTheNextFreeSuffix)
{
    // The renamed element is expected with its id after its other attributes, so the search text
    // differs from the input in order as well as in value.
    Repair two(RepairSvg(R"~(<g><path id="a" d="M0 0H1"/><path id="a" fill="red" d="M0 1H1"/></g>)~"));
    ASSERT_TRUE(two.ok) << two.refusal;
    EXPECT_NE(two.out.find(R"~(<path fill="red" d="M0 1H1" id="a-2"/>)~"), std::string::npos) << two.out;
    ASSERT_EQ(two.information.size(), 1u);
    EXPECT_EQ(two.information[0].code, "overlay_duplicate_id_repaired");
    EXPECT_EQ(two.information[0].category, sw::IconExplorerBatchDiagnosticCategory::information);
    EXPECT_EQ(two.information[0].path, "icon.svg");
    EXPECT_EQ(two.information[0].message, "Private overlay input: duplicate SVG ID 'a' occurrence 2 renamed to 'a-2'; "
                                          "the source file is unchanged.");

    // The suffix and the occurrence number drift apart. The third rect is occurrence 2, but a-2 is
    // in use, so it becomes a-3; the fourth is occurrence 3 and becomes a-4.
    Repair taken(RepairSvg(R"~(<rect id="a"/><rect id="a-2"/><rect id="a"/><rect id="a"/>)~"));
    ASSERT_TRUE(taken.ok) << taken.refusal;
    EXPECT_NE(taken.out.find(R"~(id="a-3")~"), std::string::npos);
    EXPECT_NE(taken.out.find(R"~(id="a-4")~"), std::string::npos);
    ASSERT_EQ(taken.information.size(), 2u);
    EXPECT_NE(taken.information[1].message.find("occurrence 3 renamed to 'a-4'"), std::string::npos);

    // A reference to a unique id does not stand in the way.
    Repair linked(RepairSvg(R"~(<rect id="u"/><use xlink:href="#u"/><rect id="a"/><rect id="a"/>)~"));
    EXPECT_TRUE(linked.ok) << linked.refusal;
}

TEST(DuplicateIdRepair, AmbiguousDocumentsAreRefusedWithTheReason)
{
    // Starts with the quote that closes the id, so each row puts its own id in front.
    const std::string resource = "' is on a root, resource or non-artwork element; automatic repair is ambiguous.";
    const std::string referenced = "Duplicate SVG ID 'a' is referenced; automatic repair would be ambiguous.";
    const std::string inlineCss =
        "Duplicate SVG IDs cannot be repaired with unsupported inline CSS reference semantics.";
    struct Case {
        std::string text;
        std::string refusal;
    };
    // All rows but the second repeat an id between elements of the body; the second repeats the
    // root's own id. A url(#b) in upper case is refused even though b is not the repeated id,
    // because the form itself is not accepted in inline CSS.
    const std::vector<Case> cases = {
        {RepairSvg(R"~(<linearGradient id="a"/><linearGradient id="a"/>)~"), "Duplicate SVG ID 'a" + resource},
        {RepairSvg(R"~(<rect id="s"/>)~", R"~( id="s")~"), "Duplicate SVG ID 's" + resource},
        {RepairSvg(R"~(<defs><path id="a"/></defs><path id="a"/>)~"), "Duplicate SVG ID 'a" + resource},
        {RepairSvg(R"~(<rect id=""/><rect id=""/>)~"), "Empty duplicate SVG IDs cannot be repaired."},
        {RepairSvg(R"~(<rect id="a"/><rect id="a"/><use href="#a"/>)~"), referenced},
        {RepairSvg(R"~(<rect id="a"/><rect id="a" fill="url(#a)"/>)~"), referenced},
        {RepairSvg(R"~(<rect id="a"/><rect id="a"/><rect style="fill:url( '#a' )"/>)~"), referenced},
        {RepairSvg(R"~(<rect id="a"/><rect id="a"/><rect style="fill:URL(#b)"/>)~"), inlineCss},
        {RepairSvg(R"~(<rect id="a"/><rect id="a"/><rect style="fill:red !important"/>)~"), inlineCss},
        {RepairSvg(R"~(<rect id="a"/><rect id="a" xlink:title="t"/>)~"),
         "Duplicate SVG IDs cannot be repaired with unproven reference semantics in attribute 'xlink:title'."},
        {RepairSvg(R"~(<rect id="a" data-name="n"/><rect id="a"/>)~"),
         "Duplicate SVG IDs cannot be repaired with unproven reference semantics in attribute 'data-name'."},
        {RepairSvg(R"~(<rect id="a"/><rect id="a"/><metadata/>)~"),
         "Duplicate SVG IDs cannot be repaired when metadata or stylesheet reference semantics are unknown."},
        {RepairSvg(R"~(<rect id="a"/><rect id="a" stroke="url(#g) red"/>)~"),
         "Duplicate SVG IDs cannot be repaired with unsupported presentation reference semantics."},
    };
    for (const Case& c : cases) {
        Repair repair(c.text);
        EXPECT_FALSE(repair.ok) << c.text;
        EXPECT_EQ(repair.refusal, c.refusal) << c.text;
        // A refusal still fills out, with the input unchanged.
        EXPECT_EQ(repair.out, c.text);
        EXPECT_TRUE(repair.information.empty());
    }
}

TEST(DuplicateIdRepair, UnreadableInputRaisesTheParsersError)
{
    std::string out;
    sw::TextNote refusal;
    std::vector<sw::IconExplorerBatchDiagnostic> information;
    // The exception leaves out holding the input, so the text must be copied there before parsing
    // starts.
    EXPECT_THROW(sw::RepairDuplicateIds("<svg", "x.svg", out, information, refusal), std::runtime_error);
    EXPECT_EQ(out, "<svg");
}

// Parses both texts, renames inside the overlay tree against the base tree, and serializes the
// overlay alone.
struct Renamed {
    Renamed(const std::string& base, const std::string& overlay)
    {
        sw::ParseOverlaySource(base, baseDocument);
        sw::ParseOverlaySource(overlay, overlayDocument);
        sw::RenameOverlayIds(baseDocument.GetRoot(), overlayDocument.GetRoot());
        text = sw::SerializeOverlayDocument(overlayDocument);
    }
    wxXmlDocument baseDocument, overlayDocument;
    std::string text;
};

TEST(DuplicateIdRepair, OverlayIdsMoveIntoTheirOwnNamespace)
{
    // The base already holds sw-overlay-1, so numbering starts at 2 and follows document order: a,
    // b, p and c become 2, 3, 4 and 5. References follow their targets and come back in plain
    // form, without the quotes in url('#b') or the spaces in " #a ". The target #elsewhere is no
    // overlay id and stays.
    Renamed renamed(RepairSvg(R"~(<rect id="sw-overlay-1"/>)~"),
                    RepairSvg(R"~(<linearGradient id="a"/><radialGradient id="b" xlink:href="#a"/>)~"
                        R"~(<path id="p" fill="url('#b')" stroke="url(#elsewhere)"/>)~"
                        R"~(<radialGradient id="c" href=" #a "/>)~"));
    const std::string& t = renamed.text;
    EXPECT_NE(t.find(R"~(<linearGradient id="sw-overlay-2"/>)~"), std::string::npos) << t;
    EXPECT_NE(t.find(R"~(<radialGradient xlink:href="#sw-overlay-2" id="sw-overlay-3"/>)~"), std::string::npos) << t;
    EXPECT_NE(t.find(R"~(<path fill="url(#sw-overlay-3)" stroke="url(#elsewhere)" id="sw-overlay-4"/>)~"),
              std::string::npos)
        << t;
    EXPECT_NE(t.find(R"~(<radialGradient href="#sw-overlay-2" id="sw-overlay-5"/>)~"), std::string::npos) << t;
}

}  // namespace
