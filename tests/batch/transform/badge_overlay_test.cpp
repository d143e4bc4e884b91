/*
 * Checks how a badge SVG is scaled, placed and merged into a base SVG, and which inputs are
 * refused. Composition runs ComposeBadgeOverlay once in its constructor, and the tests compare its
 * state, diagnostics and output text. The steps show in the results: options are checked before
 * the badge is read, ids are repaired before placement, and a cutout is made in the base while the
 * badge is still placed on top. The refusals tested here return the base text untouched. The last
 * tests call the number writer and the source parser directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include <wx/xml/xml.h>

#include "batch/transform/BadgeOverlay.h"

namespace {

using State = sw::IconExplorerBatchItemState;

// A canvas of 100 units makes a size percentage equal to a length in user units: 40 percent is 40
// units.
const std::string kOverlayBase =
    R"~(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100"><rect width="100" height="100"/></svg>)~";
// The artwork fills its 10 by 10 canvas, so a badge 40 units wide needs a scale of 4.
const std::string kOverlayBadge =
    R"~(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10"><rect width="10" height="10" fill="red"/></svg>)~";

// Leaves the cutout settings at their defaults; a test that needs them sets them on the returned
// copy.
sw::BadgeOverlayOptions OverlayOptions(std::uint32_t anchor, double size = 40, double margin = 5)
{
    sw::BadgeOverlayOptions options;
    options.anchor = anchor;
    options.sizePercent = size;
    options.margin = margin;
    return options;
}

// One composition, finished when the constructor returns, so options changed afterwards do not
// affect it. The base is copied because each refusal is expected to return it as the output.
struct Composition {
    Composition(const sw::BadgeOverlayOptions& options, const std::string& base, const std::string& overlay)
        : base(base)
    {
        state = sw::ComposeBadgeOverlay(options, "base.svg", base, "badge.svg", overlay, out, diagnostics);
    }

    // Explains an unexpected state in the failure output.
    std::string Messages() const
    {
        std::string text;
        for (const auto& d : diagnostics)
            text += d.code + ": " + d.message + "\n";
        return text;
    }

    std::string base;
    std::string out;
    std::vector<sw::IconExplorerBatchDiagnostic> diagnostics;
    State state = State::unchanged;
};

// With anchor 8 the badge is 40 wide with a margin of 5, so it starts at 100 - 5 - 40 = 55 on both
// axes. A centred axis ignores the margin: (100 - 40) / 2 = 30.
TEST(BadgeOverlay, AnchorsPlaceThePaintedExtent)
{
    struct Case {
        std::uint32_t anchor;
        const char* matrix;
    };
    // Anchors count row by row through a 3 by 3 grid. Anchor 5 is row 1, column 2, so x is 55 at
    // the right and y is 30 in the middle; anchor 6 is row 2, column 0, which gives 5 and 55.
    for (const Case& c : {Case{8, "matrix(4 0 0 4 55 55)"}, Case{0, "matrix(4 0 0 4 5 5)"},
                          Case{4, "matrix(4 0 0 4 30 30)"}, Case{1, "matrix(4 0 0 4 30 5)"},
                          Case{5, "matrix(4 0 0 4 55 30)"}, Case{6, "matrix(4 0 0 4 5 55)"}}) {
        Composition composed(OverlayOptions(c.anchor), kOverlayBase, kOverlayBadge);
        ASSERT_EQ(composed.state, State::changed) << composed.Messages();
        EXPECT_NE(composed.out.find(std::string("<g transform=\"") + c.matrix + "\">"), std::string::npos)
            << c.anchor << "\n"
            << composed.out;
    }
    // The base's canvas origin and the badge's painted origin both count.
    const std::string shifted =
        R"~(<svg xmlns="http://www.w3.org/2000/svg" viewBox="10 20 100 100"><rect width="1" height="1"/></svg>)~";
    // The painted rect is 10 wide on a canvas of 20, and the scale stays 4, so it is the painted
    // extent that is measured and not the view box. The corner belongs at (10 + 55, 20 + 55) =
    // (65,75); taking off the scaled offset (8,12) gives (57,63).
    const std::string offsetBadge = R"~(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 20 20">)~"
                                    R"~(<rect x="2" y="3" width="10" height="10"/></svg>)~";
    Composition moved(OverlayOptions(8), shifted, offsetBadge);
    ASSERT_EQ(moved.state, State::changed) << moved.Messages();
    EXPECT_NE(moved.out.find(R"~(<g transform="matrix(4 0 0 4 57 63)">)~"), std::string::npos) << moved.out;
}

// At 100 percent and no margin the badge just fits, with a scale of 100 / 10 = 10. A margin of
// 0.001 already makes it too large, and that counts as a validation failure, not as an unsupported
// file.
TEST(BadgeOverlay, SizeAndMarginMustFitTheCanvas)
{
    Composition exact(OverlayOptions(0, 100, 0), kOverlayBase, kOverlayBadge);
    ASSERT_EQ(exact.state, State::changed) << exact.Messages();
    EXPECT_NE(exact.out.find(R"~(matrix(10 0 0 10 0 0))~"), std::string::npos);

    Composition over(OverlayOptions(0, 100, 0.001), kOverlayBase, kOverlayBadge);
    EXPECT_EQ(over.state, State::failed);
    EXPECT_EQ(over.out, kOverlayBase);
    ASSERT_EQ(over.diagnostics.size(), 1u);
    EXPECT_EQ(over.diagnostics[0].message, "The selected overlay size and margin do not fit inside the base canvas.");
    EXPECT_EQ(over.diagnostics[0].code, "overlay_invalid_options");
    EXPECT_EQ(over.diagnostics[0].category, sw::IconExplorerBatchDiagnosticCategory::validation_failure);
}

// The overlay text is not XML, so reading it first would give a different message; the options
// message shows that the check comes earlier. Anchor 9 is one past the last. The diagnostic names
// the base, as no fault was found in the badge file.
TEST(BadgeOverlay, InvalidOptionsAreRefusedBeforeReading)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<sw::BadgeOverlayOptions> invalid = {OverlayOptions(9), OverlayOptions(0, 0), OverlayOptions(0, 100.5), OverlayOptions(0, nan),
                                                    OverlayOptions(0, 40, -1),
                                                    OverlayOptions(0, 40, std::numeric_limits<double>::infinity())};
    sw::BadgeOverlayOptions clearance = OverlayOptions(0);
    // A negative clearance is refused even though this test never asks for a cutout.
    clearance.clearance = -1;
    invalid.push_back(clearance);
    for (const sw::BadgeOverlayOptions& options : invalid) {
        Composition composed(options, kOverlayBase, "not even xml");
        EXPECT_EQ(composed.state, State::failed);
        EXPECT_EQ(composed.out, kOverlayBase);
        ASSERT_EQ(composed.diagnostics.size(), 1u);
        EXPECT_EQ(composed.diagnostics[0].message, "Invalid overlay anchor, size, margin or clearance.");
        EXPECT_EQ(composed.diagnostics[0].path, "base.svg");
    }
}

// Attributes on the root are inherited by everything below it, so a fill left there would also
// colour badge shapes that set none. The root's fill and class move to a group around the base
// content, while data-x, which paints nothing, stays on the root.
TEST(BadgeOverlay, BaseRootPresentationPaintsOnlyTheBase)
{
    const std::string base = R"~(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100" fill="red" class="a" )~"
                             R"~(data-x="1"><rect width="100" height="100"/></svg>)~";
    Composition composed(OverlayOptions(8), base, kOverlayBadge);
    ASSERT_EQ(composed.state, State::changed) << composed.Messages();
    // Parsed again because the nesting matters here, and a text search could not tell whose child
    // a group is.
    wxXmlDocument document;
    sw::ParseOverlaySource(composed.out, document);
    const wxXmlNode* root = document.GetRoot();
    EXPECT_FALSE(root->HasAttribute("fill"));
    EXPECT_FALSE(root->HasAttribute("class"));
    EXPECT_EQ(root->GetAttribute("data-x"), "1");
    const wxXmlNode* baseGroup = root->GetChildren();
    ASSERT_NE(baseGroup, nullptr);
    EXPECT_EQ(baseGroup->GetName(), "g");
    EXPECT_EQ(baseGroup->GetAttribute("fill"), "red");
    EXPECT_EQ(baseGroup->GetAttribute("class"), "a");
    // The badge comes after the base group, so it is painted on top, and it is the last child of
    // the root.
    const wxXmlNode* placed = baseGroup->GetNext();
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->GetAttribute("transform"), "matrix(4 0 0 4 55 55)");
    EXPECT_EQ(placed->GetNext(), nullptr);
    // The base's red fill must not turn up on the content of the placed group either.
    EXPECT_FALSE(placed->GetChildren()->HasAttribute("fill"));
}

// New ids are given in document order, so g, b, r and c become 1 to 4, and both url(#g) and
// xlink:href="#b" follow. Names of the tool's own keep badge ids from clashing with ids in the
// base.
TEST(BadgeOverlay, BadgeIdsCommentsAndGradientsTravelWithIt)
{
    const std::string badge =
        R"~(<!-- badge --><svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" )~"
        R"~(viewBox="0 0 16 16"><radialGradient id="g" gradientUnits="userSpaceOnUse"><stop offset="0"/>)~"
        R"~(</radialGradient><linearGradient id="b"/><rect id="r" width="16" height="16" fill="url(#g)"/>)~"
        R"~(<linearGradient id="c" xlink:href="#b"/></svg>)~";
    Composition composed(OverlayOptions(8), kOverlayBase, badge);
    ASSERT_EQ(composed.state, State::changed) << composed.Messages();
    const std::string& t = composed.out;
    // The gradient leaves out its centre and radius, which default to 50 percent of the canvas. In
    // user space that is 8 on the badge's 16 units but would be 50 on the base's 100, so the
    // values are written out before the move.
    EXPECT_NE(t.find(R"~(<radialGradient gradientUnits="userSpaceOnUse" cx="8" cy="8" r="8")~"), std::string::npos)
        << t;
    EXPECT_NE(t.find(R"~(fx="8" fy="8" id="sw-overlay-1">)~"), std::string::npos) << t;
    EXPECT_NE(t.find(R"~(<linearGradient id="sw-overlay-2"/>)~"), std::string::npos) << t;
    EXPECT_NE(t.find(R"~(fill="url(#sw-overlay-1)" id="sw-overlay-3")~"), std::string::npos) << t;
    EXPECT_NE(t.find(R"~(<linearGradient xlink:href="#sw-overlay-2" id="sw-overlay-4"/>)~"), std::string::npos) << t;
    // The content group declares the prefix and ends with the copied comment.
    EXPECT_NE(t.find(R"~(<g xmlns:xlink="http://www.w3.org/1999/xlink">)~"), std::string::npos) << t;
    EXPECT_NE(t.find("<!-- badge --></g></g></svg>"), std::string::npos) << t;
}

// An unreferenced duplicate can be renamed without changing the picture: the second a becomes a-2,
// and the diagnostic is filed under the badge. Once a use element points at the id, either path
// could be meant, so the input is refused.
TEST(BadgeOverlay, DuplicateIdsAreRepairedOrRefusedPerInput)
{
    const std::string twice = R"~(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10">)~"
                              R"~(<path id="a" d="M0 0H10V10Z"/><path id="a" d="M0 0H5V5Z"/></svg>)~";
    Composition repaired(OverlayOptions(8), kOverlayBase, twice);
    ASSERT_EQ(repaired.state, State::changed) << repaired.Messages();
    ASSERT_EQ(repaired.diagnostics.size(), 1u);
    EXPECT_EQ(repaired.diagnostics[0].message, "Private overlay input: duplicate SVG ID 'a' occurrence 2 renamed to "
                                               "'a-2'; the source file is unchanged.");
    EXPECT_EQ(repaired.diagnostics[0].path, "badge.svg");

    const std::string referenced = R"~(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10">)~"
                                   R"~(<path id="a" d="M0 0H10V10Z"/><path id="a" d="M0 0H5V5Z"/>)~"
                                   R"~(<use href="#a"/></svg>)~";
    Composition refused(OverlayOptions(8), kOverlayBase, referenced);
    EXPECT_EQ(refused.state, State::unsupported);
    EXPECT_EQ(refused.out, kOverlayBase);
    ASSERT_EQ(refused.diagnostics.size(), 1u);
    EXPECT_EQ(refused.diagnostics[0].message,
              "Overlay SVG: Duplicate SVG ID 'a' is referenced; automatic repair would be ambiguous.");
    EXPECT_EQ(refused.diagnostics[0].code, "overlay_duplicate_id_ambiguous");

    // A repaired base, then a failure later on: no repair is reported.
    const std::string base = R"~(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">)~"
                             R"~(<rect id="a" width="5" height="5"/><rect id="a" width="5" height="5"/></svg>)~";
    // Size 100 with a margin of 1 cannot fit, so the run fails after the base's ids have been
    // repaired. The output is the untouched base, and a repair message would describe something it
    // does not contain.
    Composition late(OverlayOptions(0, 100, 1), base, kOverlayBadge);
    EXPECT_EQ(late.state, State::failed);
    ASSERT_EQ(late.diagnostics.size(), 1u) << late.Messages();
    EXPECT_EQ(late.diagnostics[0].code, "overlay_invalid_options");
}

// No fill and a zero stroke width on a shape without area both count as nothing painted.
TEST(BadgeOverlay, InputsWithoutUsableArtworkAreRefused)
{
    struct Case {
        std::string overlay;
        std::string message;
    };
    const std::vector<Case> cases = {
        {R"~(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10"><rect width="5" height="5" fill="none"/></svg>)~",
         "The overlay has no supported painted artwork."},
        {R"~(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10"><path d="M1 1Z" stroke="red" )~"
         R"~(stroke-width="0"/><rect width="0" height="0"/></svg>)~",
         "The overlay has no supported painted artwork."},
        {"<svg", ""},
    };
    for (const Case& c : cases) {
        Composition composed(OverlayOptions(8), kOverlayBase, c.overlay);
        EXPECT_EQ(composed.state, State::unsupported) << c.overlay;
        EXPECT_EQ(composed.out, kOverlayBase);
        ASSERT_EQ(composed.diagnostics.size(), 1u) << composed.Messages();
        // An empty expected message stands for text from the XML reader: only the prefix naming
        // the overlay is compared, through rfind at position 0, which acts as a starts-with test.
        if (!c.message.empty())
            EXPECT_EQ(composed.diagnostics[0].message, c.message);
        else
            EXPECT_EQ(composed.diagnostics[0].message.rfind("Overlay SVG: ", 0), 0u) << composed.Messages();
    }
    // A badge that is only a line is accepted.
    const std::string line = R"~(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10">)~"
                             R"~(<path d="M0 5H10" stroke="red"/></svg>)~";
    Composition accepted(OverlayOptions(8), kOverlayBase, line);
    EXPECT_EQ(accepted.state, State::changed) << accepted.Messages();
}

// The badge lands on 55 to 95, and the base rect has to become a path to lose that area plus 2
// units around it. Finding both the path and the placed group shows that the cut does not replace
// the badge.
TEST(BadgeOverlay, CutoutCutsTheBaseBeforeTheBadgeIsPlaced)
{
    sw::BadgeOverlayOptions options = OverlayOptions(8);
    options.cutout = true;
    options.clearance = 2;
    const std::string base = R"~(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">)~"
                             R"~(<rect id="bg" width="100" height="100"/></svg>)~";
    Composition composed(options, base, kOverlayBadge);
    ASSERT_EQ(composed.state, State::changed) << composed.Messages();
    EXPECT_NE(composed.out.find(R"~(<path id="bg" d=")~"), std::string::npos) << composed.out;
    EXPECT_NE(composed.out.find(R"~(<g transform="matrix(4 0 0 4 55 55)">)~"), std::string::npos) << composed.out;

    // The rect in this badge paints nothing, as it has no fill and a fully transparent stroke. The
    // hole can therefore come only from the line.
    options.clearance = 0;
    const std::string hollow = R"~(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10">)~"
                               R"~(<rect width="10" height="10" fill="none" stroke="red" stroke-opacity="0"/>)~"
                               R"~(<path d="M0 5H10" stroke="red"/></svg>)~";
    // Outline Strokes turns the visible line into a filled path first.
    Composition lined(options, base, hollow);
    EXPECT_EQ(lined.state, State::changed) << lined.Messages();

    // The cutout needs the base's strokes as filled outlines, and a stroke painted with a gradient
    // is refused there. The code is that of the outline step, and the whole composition stops with
    // the base unchanged.
    const std::string gradientStroke = R"~(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">)~"
                                       R"~(<linearGradient id="x"><stop offset="0"/></linearGradient>)~"
                                       R"~(<rect width="100" height="100" stroke="url(#x)"/></svg>)~";
    Composition refused(options, gradientStroke, kOverlayBadge);
    EXPECT_EQ(refused.state, State::unsupported);
    EXPECT_EQ(refused.out, gradientStroke);
    ASSERT_EQ(refused.diagnostics.size(), 1u) << refused.Messages();
    EXPECT_EQ(refused.diagnostics[0].code, "outline_unsupported");
}

// 17 significant digits are enough to read back the same double, hence the long form of 0.4, while
// whole numbers get no decimals and negative zero loses its sign. 3.5e38 is a finite double but
// lies above the float maximum of about 3.4e38, so it is refused like infinity.
TEST(BadgeOverlay, NumbersAreWrittenWithoutLocaleOrRangeLoss)
{
    EXPECT_EQ(sw::FormatOverlayNumber(4), "4");
    EXPECT_EQ(sw::FormatOverlayNumber(0.4), "0.40000000000000002");
    EXPECT_EQ(sw::FormatOverlayNumber(-0.0), "0");
    for (const double bad : {std::numeric_limits<double>::infinity(), 3.5e38}) {
        try {
            sw::FormatOverlayNumber(bad);
            // Reached only when the call did not throw. The try block is used so that the message
            // can be compared as well as the type.
            ADD_FAILURE() << bad;
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "Overlay placement exceeds the supported numeric range.");
        }
    }
}

TEST(BadgeOverlay, SourceParserHoldsTheGeometryLimits)
{
    // Returns "" for text that was accepted. Both returns build a std::string because a lambda's
    // deduced return type must be the same on each path.
    const auto refusal = [](const std::string& text) {
        wxXmlDocument document;
        try {
            sw::ParseOverlaySource(text, document);
        } catch (const std::runtime_error& error) {
            return std::string(error.what());
        }
        return std::string();
    };
    // One byte over 16 * 1024 * 1024 = 16,777,216. The text is only spaces, which is no XML
    // either, so the message shows that the size is checked before parsing.
    EXPECT_EQ(refusal(std::string(16777217, ' ')), "SVG exceeds the 16 MiB geometry limit.");
    std::string many = "<svg>";
    // The root counts too: 20,000 groups and the svg element make 20,001.
    for (int i = 0; i < 20000; ++i)
        many += "<g/>";
    EXPECT_EQ(refusal(many + "</svg>"), "SVG exceeds the 20,000-element geometry limit.");
    // 0xC3 opens a two-byte sequence, but 0x28 is no continuation byte. "<svg>" takes up bytes 0
    // to 4, so the bad sequence starts at offset 5.
    EXPECT_EQ(refusal("<svg>\xC3\x28</svg>").rfind("Invalid UTF-8 byte sequence at zero-based byte offset 5", 0), 0u);
    EXPECT_EQ(refusal("<svg><g></svg>"), "Invalid SVG XML.");
    EXPECT_EQ(refusal(R"~(<?xml version="1.0" encoding="ISO-8859-1"?><svg> <g/> </svg>)~"), "");
    wxXmlDocument document;
    // The declared encoding is not carried over: the document is saved as UTF-8. The spaces around
    // the group survive both parsing and saving, since dropping them could change text content.
    sw::ParseOverlaySource(R"~(<?xml version="1.0" encoding="us-ascii"?><svg> <g/> </svg>)~", document);
    const std::string saved = sw::SerializeOverlayDocument(document);
    EXPECT_NE(saved.find("UTF-8"), std::string::npos) << saved;
    EXPECT_NE(saved.find("<svg> <g/> </svg>"), std::string::npos) << saved;
}

}  // namespace
