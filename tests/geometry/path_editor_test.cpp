#include "geometry/PathEditor.h"
#include "geometry/LivarotPathData.h"
#include "common/settings/Settings.h"
#include "geometry/support/PathTestSupport.h"
#include "graphics/Parsers.h"
#include "graphics/Matrix.h"
#include "graphics/Path.h"
#include "graphics/support/XorShift.h"
#include "svg/model/wxlunasvg.h"

#include <gtest/gtest.h>

#include <wx/log.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace sw;

namespace {

using namespace pathtest;

TEST(PathEditorTest, ParsesAndWritesPathData)
{
    struct Case {
        const char* text;
        const char* written;
    };
    const Case cases[] = {
        {"M10,20L30,40", "M10,20L30,40"},
        {"m10 20 l5 5", "M10,20L15,25"},
        {"M0,0 10,0 10,10", "M0,0L10,0L10,10"},
        {"M0 0 H5 V5 h-5 z", "M0,0L5,0L5,5L0,5z"},
        {"M1,2L3.5,4C5,6,7,8,9,.25", "M1,2L3.5,4C5,6,7,8,9,.25"},
        {"M0,0 Q10,0 10,10", "M0,0C6.67,0,10,3.33,10,10"},
        {"M0,0 C0,5 5,10 10,10 S20,5 20,0", "M0,0C0,5,5,10,10,10C15,10,20,5,20,0"},
        {"M0,0 T10,0", "M0,0C0,0,3.33,0,10,0"},
        {"M0,0 A0,10 0 0 1 20,0", "M0,0L20,0"},
        {"M0,0 A10,10 0 0 1 0,0", "M0,0"},
        {"M0,0 C0,0 10,10 10,10 L20,0", "M0,0L10,10L20,0"},
        // A straight closing cubic back onto the start becomes the close.
        {"M0,0 L20,0 C20,0 0,0 0,0", "M0,0L20,0z"},
        // One that ends elsewhere keeps its end anchor as a line.
        {"M0,0 L20,0 C20,0 10,10 10,10", "M0,0L20,0L10,10"},
        {"M5,5z", "M5,5"},
        {"M-1e1,2E-1 l.5.5", "M-10,.2L-9.5,.7"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Parse(c.text).ToPathData(), c.written) << c.text;
}

TEST(PathEditorTest, RaisesCurvesToCubics)
{
    ExpectPoints(Parse("M0,0 Q10,0 10,10"), {{0, 0, A}, {6.666667f, 0, H}, {10, 3.333333f, H}, {10, 10, A}}, "Q");
    ExpectPoints(Parse("M0,0 T10,0"), {{0, 0, A}, {0, 0, H}, {3.333333f, 0, H}, {10, 0, A}}, "T");

    // A half circle: two cubic quarters through the top of the circle.
    const EditablePath arc = Parse("M0,0 A10,10 0 0 1 20,0");
    ASSERT_EQ(arc.points.size(), 7u);
    EXPECT_NEAR(arc.points[3].x, 10, 1e-4);
    EXPECT_NEAR(arc.points[3].y, -10, 1e-4);
    EXPECT_NEAR(arc.points[6].x, 20, 1e-4);
    EXPECT_NEAR(arc.points[6].y, 0, 1e-4);
    EXPECT_NEAR(arc.points[1].x, 0, 1e-4);
    EXPECT_NEAR(arc.points[1].y, -5.5228f, 1e-3);

    // Compact arc flags: two one-character flags, then the end point.
    const EditablePath compact = Parse("M0,0 a5,5 0 0110,0");
    ASSERT_EQ(compact.points.size(), 7u);
    EXPECT_NEAR(compact.points[3].y, -5, 1e-4);
    EXPECT_NEAR(compact.points[6].x, 10, 1e-4);
    EXPECT_NEAR(compact.points[6].y, 0, 1e-4);
}

TEST(PathEditorTest, StopsOnBadInputWithAWarning)
{
    struct Case {
        const char* text;
        const char* warning;
        std::vector<Expected> points;
        bool closed;
    };
    const Case cases[] = {
        {"10,10 L5,5", "No command found at beginning of path data.", {}, false},
        {"M0,0 X5", "Unsupported SVG path command: X", {{0, 0, A}}, false},
        {"M0,0 L1,1 Z 5", "Unexpected data after close command in path data.", {{0, 0, A}, {1, 1, A}}, true},
        {"M0 0 L1 1 #", "Missing or invalid number in path data.", {{0, 0, A}, {1, 1, A}}, false},
        // A truncated group is dropped, not completed with zeros.
        {"M0 0 L10 10 20", "Missing or invalid number in path data.", {{0, 0, A}, {10, 10, A}}, false},
        {"M0 0 C1 1 2 2", "Missing or invalid number in path data.", {{0, 0, A}}, false},
        {"M0 0 L1e999 0", "Missing or invalid number in path data.", {{0, 0, A}}, false},
        {"M0 0 L - 5", "Missing or invalid number in path data.", {{0, 0, A}}, false},
    };
    for (const Case& c : cases) {
        CapturingLog log;
        const EditablePath path = Parse(c.text);
        ASSERT_EQ(log.messages.size(), 1u) << c.text;
        EXPECT_EQ(log.messages[0], c.warning) << c.text;
        ExpectPoints(path, c.points, c.text);
        EXPECT_EQ(path.closed, c.closed) << c.text;
        EXPECT_EQ(path.sourceData, c.text);
    }
}

TEST(PathEditorTest, SplitsAtMoves)
{
    auto split = [](const char* text) {
        std::vector<std::string> out;
        for (const wxString& piece : SplitPathDataAtMoves(text))
            out.push_back(piece.ToStdString());
        return out;
    };
    EXPECT_EQ(split("M0 0L1 1M2 2z"), (std::vector<std::string>{"M0 0L1 1", "M2 2z"}));
    EXPECT_EQ(split("L1 1M2 2"), (std::vector<std::string>{"L1 1", "M2 2"}));
    EXPECT_EQ(split("M0 0"), (std::vector<std::string>{"M0 0"}));
    EXPECT_TRUE(split("").empty());
}

TEST(PathEditorTest, LinksAnchorsHandlesAndSeams)
{
    EditablePath smooth = Parse("M0,0 C0,5 5,10 10,10 C15,10 20,5 20,0");
    PathPoint& middle = smooth.points[3];
    ASSERT_TRUE(middle.IsAnchor());
    ASSERT_NE(middle.inHandle, nullptr);
    ASSERT_NE(middle.outHandle, nullptr);
    EXPECT_EQ(middle.inHandle->oppositeHandle, middle.outHandle);
    EXPECT_EQ(middle.outHandle->oppositeHandle, middle.inHandle);
    EXPECT_EQ(middle.inHandle->anchor, &middle);
    EXPECT_EQ(middle.outHandle->anchor, &middle);
    EXPECT_TRUE(smooth.points[0].isStart);
    EXPECT_TRUE(smooth.points[6].isEnd);
    EXPECT_EQ(smooth.points[6].outHandle, nullptr);

    EditablePath seam = Parse("M0,0 L10,0 L10,10 L0,0 Z");
    EXPECT_TRUE(seam.closingDuplicatesStart);
    EXPECT_EQ(seam.SeamTwin(&seam.points[0]), &seam.points[3]);
    EXPECT_EQ(seam.SeamTwin(&seam.points[1]), nullptr);
    EXPECT_EQ(seam.NeighbourAnchor(0, false), 2);  // skips its own twin
    EXPECT_EQ(seam.NeighbourAnchor(3, true), 1);
    EXPECT_FALSE(Parse("M0,0 L10,0 L10,10 Z").closingDuplicatesStart);

    EditablePath open = Parse("M0,0 L10,0 L10,10");
    EXPECT_EQ(open.NeighbourAnchor(2, true), -1);
    EXPECT_EQ(open.NeighbourAnchor(0, false), -1);

    // Copies point into themselves.
    const EditablePath copy = smooth;
    EXPECT_EQ(copy.points[3].inHandle, &copy.points[2]);
    EXPECT_EQ(copy.points[3].path, &copy);
    std::vector<EditablePath> many;
    for (int i = 0; i < 20; ++i)
        many.push_back(smooth);
    EXPECT_EQ(many[0].points[3].path, &many[0]);
    EXPECT_EQ(many[0].firstAnchor, &many[0].points[0]);
}

TEST(PathEditorTest, LoadsSubpathsFromElement)
{
    auto load = [](const char* d) {
        const std::string svg =
            std::string("<svg xmlns='http://www.w3.org/2000/svg'><path id='p' d='") + d + "'/></svg>";
        auto document = wxlunasvg::Document::loadFromData(svg);
        EditablePath path;
        EXPECT_TRUE(document);
        if (document) {
            EXPECT_TRUE(path.LoadFromElement(document->getElementById("p")));
        }
        return path;
    };
    const EditablePath two = load("M0,0 L1,1 M5,5 l1,1");
    ASSERT_EQ(two.subpaths.size(), 2u);
    EXPECT_TRUE(two.points.empty());
    EXPECT_EQ(two.subpaths[1].subpathIndex, 1);
    EXPECT_TRUE(two.subpaths[1].isSubpath);
    ExpectPoints(two.subpaths[1], {{5, 5, A}, {6, 6, A}}, "second subpath");
    EXPECT_EQ(two.subpaths[1].points[0].subpathIndex, 1);

    const EditablePath relative = load("M0,0 L1,1 m5,5 l1,1");
    ASSERT_EQ(relative.subpaths.size(), 2u);
    ExpectPoints(relative.subpaths[1], {{6, 6, A}, {7, 7, A}}, "relative move");

    const EditablePath one = load("M0 0 H5 V5 h-5 z");
    EXPECT_TRUE(one.subpaths.empty());
    EXPECT_EQ(one.ToPathData(), "M0,0L5,0L5,5L0,5z");
    EXPECT_NE(one.element, nullptr);

    EditablePath none;
    EXPECT_FALSE(none.LoadFromElement(wxlunasvg::Element()));
}

// Loading rewrites each path through EditorPathDataUtf8 without building
// the editor's points: it must give what loading them and writing them back
// gives, over every way the reader can take or stop on the data.
TEST(PathEditorTest, LoadTimeRewriteMatchesTheEditorsOwnForm)
{
    const char* const cases[] = {
        "M10,20L30,40",
        "m10 20 l5 5",
        "M0 0 H5 V5 h-5 z",
        "M0,0 Q10,0 10,10 T20,0",
        "M0,0 C0,5 5,10 10,10 S20,5 20,0",
        "M0,0 A10,10 0 0 1 20,0 a5,5 0 0110,0",
        "M0,0 A0,10 0 0 1 20,0",
        "M0,0 L20,0 C20,0 0,0 0,0",
        "M0,0 L20,0 C20,0 10,10 10,10",
        "M0,0 C0,0 10,10 10,10 C10,10 20,0 20,0",
        "M5,5 L6,6 z L1,1",
        "M+1e1,+2E-1 l.5.5 l-1-1",
        "M0,0 L1,1 M5,5 l1,1",
        "M0,0 L1 L2,2",
        "M0,0 L1e39,1",
        "M0,0 X5,5",
        "M0,0 L1,1 z 5,5",
        "M0,0 L1,\u00e9 2,2",
        "L1,1",
        "",
    };
    for (const char* d : cases) {
        const std::string svg =
            std::string("<svg xmlns='http://www.w3.org/2000/svg'><path id='p' d='") + d + "'/></svg>";
        auto document = wxlunasvg::Document::loadFromData(svg);
        ASSERT_TRUE(document) << d;
        const wxlunasvg::Element element = document->getElementById("p");
        EditablePath path;
        ASSERT_TRUE(path.LoadFromElement(element)) << d;
        EXPECT_EQ(EditorPathDataUtf8(element.getAttribute("d")), path.ToPathDataUtf8()) << d;
    }
    // A close after one anchor is a zero-length subpath, which a round or
    // square cap draws; the editor's points drop the close, so the load-time
    // rewrite gives nothing and the source stays.
    for (const char* d : {"M5,5z", "M5 5 Z", "m5,5z"})
        EXPECT_EQ(EditorPathDataUtf8(d), "") << d;
    EXPECT_EQ(EditorPathDataUtf8("M5,5"), "M5,5");
}

// An ASCII text is read as its bytes, without a wide copy: every piece must
// come out as reading the wide text piece by piece gives it (points, links,
// closes, the piece's own text), over named texts and generated ones with
// stray characters, closes followed by drawing, and moves of both kinds.
TEST(PathEditorTest, ReadingTheBytesGivesWhatReadingTheWideTextGives)
{
    const auto wideReading = [](const std::string& d, const wxlunasvg::Element& element) {
        EditablePath whole;
        const wxString text = wxString::FromUTF8(d.c_str());
        const bool moves = d.size() > 1 && d.find_first_of("Mm", 1) != std::string::npos;
        const std::vector<wxString> pieces = moves ? SplitPathDataAtMoves(text) : std::vector<wxString>();
        if (pieces.size() < 2) {
            whole.element = element.element();
            parseSVGPathData(whole, text, swgfx::Point{0.f, 0.f});
            return whole;
        }
        swgfx::Point current{0.f, 0.f};
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            EditablePath piece;
            current = parseSVGPathData(piece, pieces[i], current);
            piece.isSubpath = true;
            piece.element = element.element();
            piece.Relink(static_cast<int>(i), true);
            whole.subpaths.push_back(std::move(piece));
        }
        return whole;
    };
    const auto expectSame = [](const EditablePath& read, const EditablePath& wide, const std::string& d) {
        EXPECT_EQ(read.closed, wide.closed) << d;
        EXPECT_EQ(read.sourceData, wide.sourceData) << d;
        EXPECT_EQ(read.subpathIndex, wide.subpathIndex) << d;
        EXPECT_EQ(read.firstAnchorIndex, wide.firstAnchorIndex) << d;
        EXPECT_EQ(read.lastAnchorIndex, wide.lastAnchorIndex) << d;
        EXPECT_EQ(read.ToPathDataUtf8(), wide.ToPathDataUtf8()) << d;
        ASSERT_EQ(read.points.size(), wide.points.size()) << d;
        for (std::size_t i = 0; i < read.points.size(); ++i) {
            const PathPoint& a = read.points[i];
            const PathPoint& b = wide.points[i];
            EXPECT_TRUE(a.x == b.x && a.y == b.y && a.kind == b.kind && a.index == b.index &&
                        a.subpathIndex == b.subpathIndex && a.isStart == b.isStart && a.isEnd == b.isEnd &&
                        a.elementSerial == b.elementSerial && (a.inHandle == nullptr) == (b.inHandle == nullptr) &&
                        (a.outHandle == nullptr) == (b.outHandle == nullptr))
                << d << " point " << i;
        }
    };
    std::vector<std::string> cases = {
        "M0,0 L1,1 M5,5 l1,1", "M0,0 L1,1 m5,5 l1,1", "M0 0 H5 V5 h-5 z", "M5,5 L6,6 z L1,1 z l2,2",
        "M0,0 C0,5 5,10 10,10 S20,5 20,0 m1,1 q1,1 2,0 t2,0", "M0,0 A10,10 0 0 1 20,0 a5,5 0 0110,0 M1,1",
        "M0,0 X5,5 M1,1 L2,2", "mM", "M", "m1,1m2,2m3,3", "M0,0 z z M1,1", "",
    };
    random_test::XorShift32 random(0x5eed1e5u);
    const char* const words[] = {"M", "m", "L", "l", "H", "v", "C", "c", "S", "Q", "t", "A", "a", "Z", "z",
                                 ",", " ", "-", ".", "e", "x", "1", "2.5", "-3", "1e2", ".5.5", "0", "#"};
    for (int n = 0; n < 400; ++n) {
        std::string d = n % 4 == 0 ? "" : "M1,2";
        const int count = 1 + static_cast<int>(random() % 60);
        for (int k = 0; k < count; ++k) {
            d += words[random() % (sizeof words / sizeof *words)];
            if (random() % 2)
                d += std::to_string(static_cast<int>(random() % 200) - 100);
            if (random() % 3 == 0)
                d += ' ';
        }
        cases.push_back(d);
    }
    for (const std::string& d : cases) {
        const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg'><path id='p' d='" + d + "'/></svg>";
        auto document = wxlunasvg::Document::loadFromData(svg);
        ASSERT_TRUE(document) << d;
        const wxlunasvg::Element element = document->getElementById("p");
        EditablePath read;
        ASSERT_TRUE(read.LoadFromElement(element)) << d;
        const EditablePath wide = wideReading(element.getAttribute("d"), element);
        expectSame(read, wide, d);
        ASSERT_EQ(read.subpaths.size(), wide.subpaths.size()) << d;
        for (std::size_t i = 0; i < read.subpaths.size(); ++i)
            expectSame(read.subpaths[i], wide.subpaths[i], d);
    }
}

// The reader takes short numbers its own way and leaves the rest to the
// library; either way a coordinate is the float nearest the double strtod
// reads, in wide text and in UTF-8 alike: many digits, leading zeros, powers
// of ten past what a double holds exactly, signs and zeros included.
TEST(PathEditorTest, ReadsNumbersAsTheLibraryDoes)
{
    random_test::XorShift32 next(88172645u);
    std::vector<std::string> numbers = {"0",
                                        "-0",
                                        "0.0",
                                        "-0.000",
                                        "007",
                                        "1e22",
                                        "1e23",
                                        "1e-22",
                                        "1e-23",
                                        "5.e3",
                                        ".5e-3",
                                        "1E+0004",
                                        "1e00001",
                                        "3e38",
                                        "1e-45",
                                        "123456789012345",
                                        "1234567890123456",
                                        "0.1",
                                        "-2.675"};
    for (int i = 0; i < 20000; ++i) {
        std::string digits;
        const int count = 1 + int(next() % 20);
        for (int d = 0; d < count; ++d)
            digits += char('0' + next() % 10);
        digits.insert(std::size_t(next() % (count + 1)), ".");
        if (digits == ".")
            digits = "0";
        std::string text = (next() % 3 == 0 ? "-" : "") + digits;
        if (next() % 3 == 0)
            text += (next() % 2 ? "e" : "E") + std::to_string(int(next() % 61) - 30);
        numbers.push_back(text);
    }
    for (const std::string& number : numbers) {
        const double reference = std::strtod(number.c_str(), nullptr);
        if (!std::isfinite(static_cast<float>(reference)))
            continue;
        const std::string d = "M" + number + " 1";
        EditablePath path;
        parseSVGPathData(path, wxString::FromUTF8(d), swgfx::Point{0.f, 0.f});
        ASSERT_EQ(path.points.size(), 1u) << d;
        const float expected = static_cast<float>(reference);
        std::uint32_t got = 0, want = 0;
        std::memcpy(&got, &path.points[0].x, sizeof got);
        std::memcpy(&want, &expected, sizeof want);
        ASSERT_EQ(got, want) << d;
        ASSERT_EQ(EditorPathDataUtf8(d), path.ToPathDataUtf8()) << d;
    }
}

// Loading stops rewriting a path once the rewrite says it would give the
// same text again: wherever it says so, it must. Near-straight curves that
// round onto their ends, closes that appear once rounded, signed zeros,
// coordinates too large for a float to keep the digits, and every precision
// the settings allow; and the usual small icon is told it is settled.
// The UTF-8 reader of the load measures and reads each number in one pass;
// the editor's reader of the toolkit's text measures, then reads. Both take
// every number form alike: signs, leading zeros, points with digits on one
// side only, more digits than the quick reading takes, exponents of every
// length, an exponent letter without digits, a second point.
TEST(PathEditorTest, BothReadersTakeEveryNumberFormAlike)
{
    const sw::Settings saved = sw::CurrentSettings();
    random_test::XorShift32 next(0x9e3779b9u);
    auto digits = [&](int most) {
        std::string out;
        const int count = int(next() % unsigned(most + 1));
        for (int i = 0; i < count; ++i)
            out += char('0' + next() % 10);
        return out;
    };
    auto number = [&] {
        const char* const signs[] = {"", "", "-", "+"};
        std::string out = signs[next() % 4];
        out += digits(next() % 8 == 0 ? 19 : 4);
        if (next() % 2)
            out += "." + digits(next() % 8 == 0 ? 19 : 5);
        if (next() % 6 == 0) {
            const char* const marks[] = {"e", "E", "e-", "e+"};
            out += marks[next() % 4] + digits(next() % 3 == 0 ? 6 : 2);
        }
        if (next() % 40 == 0)
            out += ".5";
        return out;
    };
    wxLogNull quiet;
    for (int round = 0; round < 4000; ++round) {
        sw::Settings s = saved;
        s.decimalPrecision = round % 2 ? 9 : 2;
        sw::SetCurrentSettings(s);
        std::string d = "M" + number() + " " + number();
        const int pairs = 1 + int(next() % 4);
        for (int k = 0; k < pairs; ++k)
            d += (next() % 2 ? " L" : ",") + number() + (next() % 2 ? "," : " ") + number();
        EditablePath path;
        (void)parseSVGPathData(path, wxString::FromUTF8(d), swgfx::Point{0.f, 0.f});
        EXPECT_EQ(EditorPathDataUtf8(d), path.ToPathDataUtf8()) << d << " at " << s.decimalPrecision;
    }
    sw::SetCurrentSettings(saved);
}

TEST(PathEditorTest, SettledRewriteGivesItsOwnTextAgain)
{
    const sw::Settings saved = sw::CurrentSettings();
    struct Case {
        const char* d;
        int decimals;
        bool settled;  // as reported for the first rewrite
    };
    const Case cases[] = {
        {"M10.123 20.456 L30 40", 2, true},
        {"M0,0 C0,5 5,10 10,10 S20,5 20,0 z", 2, true},
        {"M0,0 Q10,0 10,10 T20,0", 2, true},
        {"M0,0 A10,10 0 0 1 20,0", 3, true},
        {"M0,0 C0.001,0 10,10.004 10,10", 2, false},
        {"M0,0 L10,0 C10,0 0.001,0 0,0", 2, false},
        {"M0,0 L10,0 C10,0.002 0.003,0 0,0 L5,5", 2, false},
        {"M0,0 C-0.001,0 5,5 5,5", 2, false},
        {"M-0.001,0 C0,0 5,5 5,5", 2, false},
        {"M0,0 C0.001,-0.001 5,5 5,5", 1, false},
        {"M1000000.123,0 L1,1", 2, false},
        {"M16777216,0 L1,1", 0, false},
        {"M40000,1 L1,1", 2, false},
        {"M30000.126,1 L1,1", 2, true},
        {"M1.123456789,1 L2,2", 9, false},
        {"M0,0 L1e39,1", 2, true},
        {"M0,0 L1,1 M5,5 l1,1", 2, false},
        {"", 2, false},
    };
    for (const Case& c : cases) {
        sw::Settings s = saved;
        s.decimalPrecision = c.decimals;
        sw::SetCurrentSettings(s);
        bool settled = !c.settled;
        const std::string once = EditorPathDataUtf8(c.d, &settled);
        EXPECT_EQ(settled, c.settled) << c.d << " at " << c.decimals << " gives " << once;
        if (settled) {
            EXPECT_EQ(EditorPathDataUtf8(once), once) << c.d;
        }
    }
    // Random paths of every command, sizes from tiny to past a float's
    // digits, at every precision.
    random_test::XorShift32 next(2463534242u);
    const char* const commands[] = {"L", "l", "C", "c", "Q", "S", "T", "A", "H", "V", "z"};
    int settledCount = 0;
    for (int round = 0; round < 6000; ++round) {
        const int decimals = int(next() % 7);
        const double scales[] = {0.001, 0.01, 1, 100, 1000, 30000, 70000, 1e6};
        const double scale = scales[next() % 8];
        auto number = [&] {
            const double v = (double(next() % 200001) - 100000.0) / 100000.0 * scale;
            // Some numbers land on others once rounded: handles onto anchors.
            const double snapped = next() % 4 == 0 ? std::round(v) : v;
            char buffer[64];
            std::snprintf(buffer, sizeof buffer, "%.*f", int(next() % 8), snapped);
            return std::string(buffer);
        };
        std::string d = "M" + number() + "," + number();
        const int segments = 1 + int(next() % 6);
        for (int k = 0; k < segments; ++k) {
            const std::string command = commands[next() % 11];
            d += " " + command;
            const int count = command == "z"                       ? 0
                              : command == "H" || command == "V"   ? 1
                              : command == "C" || command == "c"   ? 6
                              : command == "Q" || command == "S"   ? 4
                              : command == "A"                     ? 7
                                                                   : 2;
            for (int n = 0; n < count; ++n)
                d += (command == "A" && (n == 3 || n == 4)) ? std::string(next() % 2 ? " 1" : " 0") : " " + number();
            if (command == "z")
                break;
        }
        sw::Settings s = saved;
        s.decimalPrecision = decimals;
        sw::SetCurrentSettings(s);
        bool settled = false;
        const std::string once = EditorPathDataUtf8(d, &settled);
        if (settled) {
            ++settledCount;
            ASSERT_EQ(EditorPathDataUtf8(once), once) << d << " at " << decimals;
        }
    }
    sw::SetCurrentSettings(saved);
    EXPECT_GT(settledCount, 1000);
}

// Loading takes the geometry the rewrite builds as it writes in place of
// reading the new text: it must be what the parser reads from that text,
// bit for bit (a written "-0" reads as 0; a text that leaves its source
// part way has the part before read by the parser), and nothing is built
// for a text that is its source or that the parser would refuse.
bool SameGeometry(const swgfx::Path& a, const swgfx::Path& b)
{
    if (a.commandCount() != b.commandCount() || a.pointCount() != b.pointCount() ||
        a.contourCount() != b.contourCount())
        return false;
    for (int i = 0; i < a.commandCount(); ++i)
        if (a.commands()[i] != b.commands()[i])
            return false;
    return a.pointCount() == 0 ||
           std::memcmp(a.points().data(), b.points().data(), sizeof(swgfx::Point) * a.pointCount()) == 0;
}

TEST(PathEditorTest, GeometryBuiltWhileWritingIsWhatTheParserReads)
{
    const sw::Settings saved = sw::CurrentSettings();
    struct Case {
        const char* d;
        bool built;
    };
    const Case cases[] = {
        {"M10 20 L30 40", true},
        {"M10,20L30,40", false},            // already the editor's form
        {"M10,20L30,40L5,5 L6,6z", true},   // leaves its source at the third command
        {"M10,20L30,40 ", true},            // the whole text is the start of its source
        {"M0,0 L-0.001,5 L-0.001,-0.001", true},
        {"M0 0 C-0.001,0 5,5 5,5 S9,9 10,0 Z", true},
        {"M0,0 Q10,0 10,10 T20,0 A5,5 0 0 1 30,0 z", true},
        {"M0,0 L1e39,1", true},             // the reading stops before the number past a float
        {"m3e38,0 l3e38,0", false},         // a point past a float: not a number the parser reads
        {"M1,1 L2,2 M5,5 L6,6", false},     // two subpaths write nothing
        {"", false},
    };
    for (const Case& c : cases) {
        swgfx::Path geometry;
        bool built = !c.built;
        const std::string text = EditorPathDataUtf8(c.d, nullptr, &geometry, &built);
        EXPECT_EQ(built, c.built) << c.d << " gives " << text;
        if (built) {
            swgfx::Path parsed;
            EXPECT_TRUE(swgfx::parsePathData(parsed, text)) << text;
            EXPECT_TRUE(SameGeometry(geometry, parsed)) << c.d << " gives " << text;
        }
    }
    random_test::XorShift32 next(0x2545F491u);
    const char* const commands[] = {"L", "l", "C", "c", "Q", "S", "T", "A", "H", "V", "z"};
    int builtCount = 0;
    for (int round = 0; round < 4000; ++round) {
        sw::Settings s = saved;
        s.decimalPrecision = int(next() % 7);
        sw::SetCurrentSettings(s);
        const double scales[] = {0.001, 1, 100, 30000, 1e6};
        const double scale = scales[next() % 5];
        auto number = [&] {
            const double v = (double(next() % 200001) - 100000.0) / 100000.0 * scale;
            char buffer[64];
            std::snprintf(buffer, sizeof buffer, "%.*f", int(next() % 5), next() % 4 == 0 ? std::round(v) : v);
            return std::string(buffer);
        };
        std::string d = "M" + number() + "," + number();
        const int segments = 1 + int(next() % 6);
        for (int k = 0; k < segments; ++k) {
            const std::string command = commands[next() % 11];
            d += (next() % 2 ? " " : "") + command;
            const int count = command == "z"                       ? 0
                              : command == "H" || command == "V"   ? 1
                              : command == "C" || command == "c"   ? 6
                              : command == "Q" || command == "S"   ? 4
                              : command == "A"                     ? 7
                                                                   : 2;
            for (int n = 0; n < count; ++n)
                d += (command == "A" && (n == 3 || n == 4)) ? std::string(next() % 2 ? " 1" : " 0")
                                                            : (n == 0 ? "" : ",") + number();
            if (command == "z")
                break;
        }
        swgfx::Path geometry;
        bool built = false;
        const std::string text = EditorPathDataUtf8(d, nullptr, &geometry, &built);
        if (!built) {
            EXPECT_TRUE(text == d || text.empty()) << d << " gives " << text;
            continue;
        }
        ++builtCount;
        swgfx::Path parsed;
        ASSERT_TRUE(swgfx::parsePathData(parsed, text)) << text;
        ASSERT_TRUE(SameGeometry(geometry, parsed)) << d << " gives " << text << " at " << s.decimalPrecision;
    }
    sw::SetCurrentSettings(saved);
    EXPECT_GT(builtCount, 3000);
}

// A moved or reflected path is written in the editor's form straight from
// its geometry where that gives the text the long way gives (its path data
// written, then rewritten) and that text is settled; the geometry built
// beside it is what the parser reads from it.
TEST(PathEditorTest, GeometryWrittenInTheEditorsFormIsWhatTheRewriteOfItsTextGives)
{
    const sw::Settings saved = sw::CurrentSettings();
    auto longWay = [](const swgfx::Path& path, bool& settled) {
        const std::string written = sw::PathToSvgData(&path);
        return EditorPathDataUtf8(written, &settled);
    };
    auto check = [&](const swgfx::Path& path, const std::string& label) {
        std::string text;
        swgfx::Path geometry;
        if (!SettledEditorPathData(path, text, geometry))
            return false;
        bool settled = false;
        EXPECT_EQ(text, longWay(path, settled)) << label;
        EXPECT_TRUE(settled) << label;
        EXPECT_EQ(EditorPathDataUtf8(text), text) << label;
        swgfx::Path parsed;
        EXPECT_TRUE(swgfx::parsePathData(parsed, text)) << text;
        EXPECT_TRUE(SameGeometry(geometry, parsed)) << label << " gives " << text;
        return true;
    };
    struct Case {
        const char* d;
        int decimals;
        bool direct;  // written straight from the geometry
    };
    const Case cases[] = {
        {"M10.123 20.456 L30 40", 2, true},
        {"M0,0 C0,5 5,10 10,10 S20,5 20,0 z", 2, true},
        {"M0,0 Q10,0 10,10 T20,0", 2, true},
        {"M0,0 A10,10 0 0 1 20,0 Z", 3, true},
        {"M-0.001,0 L5,5 L-0,-0.004", 2, true},
        {"M1.123456789,1 L2,2", -1, true},
        {"M1,1", 2, false},                         // nothing drawn
        {"M1,1 Z", 2, false},                       // a close needs two anchors
        {"M0,0 C0,0 10,10 10,10", 2, false},        // straight once read: a line
        {"M0,0 L10,0 C10,0 0.001,0 0,0", 2, false}, // a straight last cubic closes
        {"M0,0 C0.001,0 10,10.004 10,10", 2, false},
        {"M0,0 L1,1 M5,5 L6,6", 2, false},          // two pieces
        {"M0,0 L1,1 Z L5,5", 2, false},             // a drawing after the close starts another
        {"M30000.126,1 L1,1", 2, false},            // too close to the reread bound
        {"M1000000.123,0 L1,1", 2, false},
    };
    for (const Case& c : cases) {
        sw::Settings s = saved;
        s.decimalPrecision = c.decimals;
        sw::SetCurrentSettings(s);
        swgfx::Path path;
        ASSERT_TRUE(swgfx::parsePathData(path, c.d)) << c.d;
        EXPECT_EQ(check(path, c.d), c.direct) << c.d;
    }
    // Generated geometry as the move, align and reflect commands leave it:
    // lines and curves at every size, moved by odd amounts, some handles
    // landing on their anchors, some paths of two pieces or closed midway.
    random_test::XorShift32 next(0x9E3779B9u);
    int direct = 0;
    for (int round = 0; round < 3000; ++round) {
        sw::Settings s = saved;
        s.decimalPrecision = int(next() % 8) - 1;
        sw::SetCurrentSettings(s);
        const double scales[] = {0.001, 0.1, 1, 100, 1000, 20000, 70000};
        const double scale = scales[next() % 7];
        auto number = [&] {
            const double v = (double(next() % 200001) - 100000.0) / 100000.0 * scale;
            return static_cast<float>(next() % 5 == 0 ? std::round(v) : v);
        };
        swgfx::Path path;
        float x = number(), y = number();
        path.moveTo(x, y);
        const int segments = 1 + int(next() % 8);
        for (int k = 0; k < segments; ++k) {
            const unsigned kind = next() % 12;
            if (kind < 5) {
                x = number();
                y = number();
                path.lineTo(x, y);
            } else if (kind < 10) {
                // Handles on their ends now and then.
                const float x1 = kind == 9 ? x : number(), y1 = kind == 9 ? y : number();
                const float x3 = number(), y3 = number();
                const float x2 = kind >= 8 ? x3 : number(), y2 = kind >= 8 ? y3 : number();
                path.cubicTo(x1, y1, x2, y2, x3, y3);
                x = x3;
                y = y3;
            } else if (kind == 10) {
                path.close();
                if (next() % 2)
                    break;
            } else {
                x = number();
                y = number();
                path.moveTo(x, y);
            }
        }
        const float dx = number() * 0.01f + 0.005f, dy = number() * 0.01f;
        path.transform(next() % 3 == 0 ? swgfx::Matrix::makeScale(-1.f, 1.f) : swgfx::Matrix::makeTranslate(dx, dy));
        if (check(path, sw::PathToSvgData(&path) + " at " + std::to_string(s.decimalPrecision)))
            ++direct;
    }
    sw::SetCurrentSettings(saved);
    EXPECT_GT(direct, 600);
}

TEST(PathEditorTest, PacksPointKeys)
{
    EditablePath path = Parse("M0,0 L1,1 L2,2 L3,3 L4,4 L5,5");
    path.elementSerial = 7;
    path.subpathIndex = 0;
    const PathPointKey key = MakePathPointKey(7, 5, 0);
    EXPECT_EQ(key >> 32, 5);
    EXPECT_EQ(key & 0xffffffff, 7);
    EXPECT_TRUE(PathPointKeyMatches(key, path.points[5]));
    EXPECT_FALSE(PathPointKeyMatches(key, path.points[4]));
    EXPECT_FALSE(PathPointKeyMatches(-1, path.points[5]));

    path.Relink(1, true);
    const PathPointKey subKey = MakePathPointKey(7, 3, 1);
    EXPECT_EQ(subKey >> 32, 100003);
    EXPECT_TRUE(PathPointKeyMatches(subKey, path.points[3]));
    EXPECT_TRUE(PathPointKeyMatches(MakePathPointKey(7, 3, 0), path.points[3]));  // any subpath
    EXPECT_FALSE(PathPointKeyMatches(MakePathPointKey(7, 3, 2), path.points[3]));
}

}  // namespace
