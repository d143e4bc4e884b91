// Property values and their readers, and the inherited style values.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "svg/model/Elements.h"

using namespace wxlunasvg;

// scanNumber takes the view by reference and moves it past what it read, so each row checks both
// the value and the text left over.
TEST(ModelValues, NumberReader)
{
    struct Case {
        const char* text;
        bool ok;
        float value;
        const char* rest;
    };
    // An "e" counts as an exponent only when digits follow: "1em" reads 1 and leaves "em", and a
    // bare "1e" leaves "e". With a sign but no digits, as in "1e+", the whole number is refused.
    // 3.5e39 is refused because it passes the largest float, about 3.4e38, while 1e-50 is too
    // small for a float and is accepted as 0.
    const Case cases[] = {
        {"1e3", true, 1000.f, ""},
        {"1em", true, 1.f, "em"},
        {"1ex", true, 1.f, "ex"},
        {"1e", true, 1.f, "e"},
        {"1e+", false, 0, ""},
        {".5", true, 0.5f, ""},
        {"5.", false, 0, ""},
        {"+", false, 0, ""},
        {"-", false, 0, ""},
        {"3.5e39", false, 0, ""},
        {"-2.5e-1x", true, -0.25f, "x"},
        {"", false, 0, ""},
        {"1e-50", true, 0.f, ""},
        {"12px", true, 12.f, "px"},
        {"e5", false, 0, ""},
    };
    for (const Case& c : cases) {
        std::string_view text(c.text);
        // No accepted row expects -1, so a reader that reports success without storing a value
        // fails here.
        float v = -1;
        EXPECT_EQ(scanNumber(text, v), c.ok) << c.text;
        // On failure only the return value is checked; what the reader leaves in the view and the
        // number is not pinned down.
        if (c.ok) {
            EXPECT_FLOAT_EQ(v, c.value) << c.text;
            EXPECT_EQ(text, c.rest) << c.text;
        }
    }
}

// Absolute units are turned into px while parsing, but em and percent keep their unit because they
// depend on a context known only later.
TEST(ModelValues, Lengths)
{
    struct Case {
        const char* text;
        NegativeLengthRule rule;
        bool ok;
        LengthValue stored;
    };
    // 96 px make an inch and 16 px a pica, so "1in" is stored as 96 and "2pc" as 32. Unit names
    // are case-sensitive. "5cmx" is refused for its last letter, yet the value then holds the
    // converted 5cm, about 188.98 px: a false return does not promise an untouched value.
    const Case cases[] = {
        {"-5", NegativeLengthRule::Forbid, false, LengthValue(7)},
        {"-5", NegativeLengthRule::Allow, true, LengthValue(-5)},
        {"10%", NegativeLengthRule::Forbid, true, LengthValue(10, LengthUnit::Percent)},
        {"1in", NegativeLengthRule::Forbid, true, LengthValue(96, LengthUnit::Px)},
        {"2pc", NegativeLengthRule::Forbid, true, LengthValue(32, LengthUnit::Px)},
        {" 3em ", NegativeLengthRule::Forbid, true, LengthValue(3, LengthUnit::Em)},
        {"5cmx", NegativeLengthRule::Forbid, false, LengthValue(5 * 96 / 2.54f, LengthUnit::Px)},
        {"5PX", NegativeLengthRule::Forbid, false, LengthValue(7)},
        {"4q", NegativeLengthRule::Forbid, false, LengthValue(7)},
    };
    for (const Case& c : cases) {
        // The start value 7 shows up again in the rows where a refused text must leave the length
        // alone.
        LengthValue v(7);
        EXPECT_EQ(v.parse(c.text, c.rule), c.ok) << c.text;
        EXPECT_NEAR(v.value, c.stored.value, 1e-4) << c.text;
        EXPECT_EQ(v.unit, c.stored.unit) << c.text;
    }
}

// Each reader is fed several texts in a row on one object, so the order matters: a later check
// often relies on what the earlier parse left behind.
TEST(ModelValues, PropertyParsers)
{
    SVGAngle angle(PropertyID::Orient);
    EXPECT_TRUE(angle.parse("auto-start-reverse"));
    EXPECT_EQ(angle.kind(), AngleKind::AutoStartReverse);
    EXPECT_TRUE(angle.parse("1turn"));
    EXPECT_FLOAT_EQ(angle.value(), 360);
    // 400 grad make a full turn, so 100 grad is 90 degrees.
    EXPECT_TRUE(angle.parse("100grad"));
    EXPECT_FLOAT_EQ(angle.value(), 90);
    // A space between number and unit is refused, and the 90 from the parse before stays in force.
    EXPECT_FALSE(angle.parse("45 deg"));
    EXPECT_FLOAT_EQ(angle.value(), 90);

    // Offsets are clamped to 0..1 instead of being refused: "150%" is 1.5 and becomes 1, and -0.2
    // becomes 0.
    SVGNumberPercentage offset(PropertyID::Offset, 0);
    EXPECT_TRUE(offset.parse("150%"));
    EXPECT_EQ(offset.value(), 1);
    EXPECT_TRUE(offset.parse("-0.2"));
    EXPECT_EQ(offset.value(), 0);
    EXPECT_FALSE(offset.parse("50 %"));

    SVGPointList points(PropertyID::Points);
    // An odd count of numbers is reported as an error, but the complete pair before it, (1,2),
    // stays in the list. The next parse replaces the list instead of adding to it, so the size is
    // 1 again.
    EXPECT_FALSE(points.parse("1,2 3"));
    ASSERT_EQ(points.values().size(), 1u);
    EXPECT_TRUE(points.parse("1 2,"));
    ASSERT_EQ(points.values().size(), 1u);
    EXPECT_EQ(points.values()[0].y, 2);

    // A viewBox needs exactly four numbers and no negative size. The three refused texts leave the
    // starting invalid rectangle in place, which is how a missing viewBox can be told from a real
    // one.
    SVGRect viewBox(PropertyID::ViewBox, Rect::invalid());
    EXPECT_FALSE(viewBox.parse("0 0 100"));
    EXPECT_FALSE(viewBox.parse("0,0,100,-1"));
    EXPECT_FALSE(viewBox.parse("0 0 100 100 5"));
    EXPECT_TRUE(viewBox.value().isInvalid());
    EXPECT_TRUE(viewBox.parse(" 0,0 24 24 "));
    EXPECT_EQ(viewBox.value(), Rect(0, 0, 24, 24));

    SVGPreserveAspectRatio par(PropertyID::PreserveAspectRatio);
    EXPECT_TRUE(par.parse("xMidYMid slice"));
    EXPECT_EQ(par.align(), AlignType::xMidYMid);
    EXPECT_EQ(par.meetOrSlice(), MeetOrSlice::Slice);
    // "none" resets the second value to Meet, even though the text says slice and the parse before
    // had stored Slice.
    EXPECT_TRUE(par.parse("none slice"));
    EXPECT_EQ(par.align(), AlignType::None);
    EXPECT_EQ(par.meetOrSlice(), MeetOrSlice::Meet);
    EXPECT_FALSE(par.parse("xmidymid"));

    // The two list readers differ on a leading space: the length list accepts the text but ends up
    // empty, while the number list skips the space and reads both numbers.
    SVGLengthList lengths(PropertyID::X, LengthAxis::Horizontal, NegativeLengthRule::Allow);
    EXPECT_TRUE(lengths.parse(" 1 2"));
    EXPECT_TRUE(lengths.values().empty());
    SVGNumberList numbers(PropertyID::Rotate);
    EXPECT_TRUE(numbers.parse(" 1 2"));
    EXPECT_EQ(numbers.values().size(), 2u);

    // Keywords must match in case, though spaces around them are ignored. A refused keyword keeps
    // the value given at construction.
    SVGEnumeration<Units> units(PropertyID::GradientUnits, Units::ObjectBoundingBox);
    EXPECT_FALSE(units.parse("userspaceonuse"));
    EXPECT_EQ(units.value(), Units::ObjectBoundingBox);
    EXPECT_TRUE(units.parse(" userSpaceOnUse "));
    EXPECT_EQ(units.value(), Units::UserSpaceOnUse);
}

TEST(ModelValues, TransformsAndBoxes)
{
    // Meet takes the smaller of the scales 200/100 and 200/50, which is 2. The box is then 200 by
    // 100, and centring it in 200 by 200 leaves 100 / 2 = 50 above it.
    const Transform t = viewBoxTransform(Rect(0, 0, 100, 50), 200, 200, AlignType::xMidYMid, MeetOrSlice::Meet);
    EXPECT_EQ(t, Transform(2, 0, 0, 2, 0, 50));
    // `then` applies this transform first.
    const Transform moved = Transform::makeScale(2, 2).then(Transform::makeTranslation(10, 0));
    // Scaling first gives 1 * 2 + 10 = 12; the other order would give (1 + 10) * 2 = 22.
    EXPECT_EQ(moved.transformPoint(1, 1).x, 12);
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    // Here y is 30t(1 - t), which peaks at 7.5 for t = 0.5. A box around the control points would
    // wrongly reach 10, so this tells the true extent of the curve from that of its control
    // points.
    extendBoxByCubic(Point(0, 0), Point(0, 10), Point(10, 10), Point(10, 0), minX, minY, maxX, maxY);
    EXPECT_FLOAT_EQ(maxY, 7.5f);
    EXPECT_FLOAT_EQ(maxX, 10.f);
    EXPECT_TRUE(Transform().transformRect(Rect::invalid()).isInvalid());
    Rect r(0, 0, 10, 10);
    // Disjoint rectangles meet in the empty one, whereas an invalid rectangle means "no bound" and
    // gives back the other operand unchanged.
    EXPECT_EQ(r.intersection(Rect(20, 20, 5, 5)), Rect::empty());
    EXPECT_EQ(Rect::invalid().intersection(r), r);
}

// Copying a path shares its storage until one copy is written to; comparing the data pointers
// shows the moment they part, and the boxes show that the first path did not see the second one's
// new point.
TEST(ModelValues, SharedPathsCopyOnWrite)
{
    Path a;
    a.moveTo(0, 0);
    a.lineTo(10, 5);
    Path b = a;
    EXPECT_EQ(a.data(), b.data());
    b.lineTo(20, 20);
    EXPECT_NE(a.data(), b.data());
    EXPECT_EQ(a.boundingBox(), Rect(0, 0, 10, 5));
    EXPECT_EQ(b.boundingBox(), Rect(0, 0, 20, 20));
    // A path without points has a zero box at the origin, not an invalid one.
    EXPECT_EQ(Path().boundingBox(), Rect(0, 0, 0, 0));
}

namespace {

// The layout state of the element with id "t" after a layout.
InheritedStyleState stateOf(const std::string& svg)
{
    // Being static, the document keeps its elements alive after the return. The next call replaces
    // it, so the tests finish with one state before they ask for another.
    static std::unique_ptr<Document> doc;
    doc = Document::loadFromData(svg);
    EXPECT_TRUE(doc);
    std::vector<const SVGElement*> chain;
    // The walk goes from the element up to the root, and inserting at the front turns the order
    // round, because a parent's state must exist before its child's.
    for (const SVGElement* e = doc->rootElement()->findElementById("t"); e; e = e->parentElement())
        chain.insert(chain.begin(), e);
    // Rebuild the states down the chain as layout does.
    std::vector<std::unique_ptr<InheritedStyleState>> states;
    // The first state has no element and supplies the defaults. The states are held by pointer
    // since each is built from the address of the one before, which must not move when the vector
    // grows.
    states.push_back(std::make_unique<InheritedStyleState>());
    for (const SVGElement* e : chain)
        states.push_back(std::make_unique<InheritedStyleState>(states.back().get(), e));
    InheritedStyleState result = *states.back();
    return result;
}

}  // namespace

TEST(ModelValues, InheritedStyleValues)
{
    EXPECT_EQ(stateOf("<svg><g fill='red'><rect id='t'/></g></svg>").fill().color, 0xFFFF0000u);
    EXPECT_EQ(stateOf("<svg><g fill='red'><rect id='t' fill='inherit'/></g></svg>").fill().color, 0xFFFF0000u);
    // Opacity is not handed down: the child reads 1 and not the group's 0.5, even with "inherit".
    EXPECT_EQ(stateOf("<svg><g opacity='0.5'><rect id='t' opacity='inherit'/></g></svg>").opacity(), 1.f);
    // The keyword itself is inherited, not the colour it had on the group, so it resolves against
    // the child's own green and not the group's blue.
    EXPECT_EQ(stateOf("<svg><g fill='currentColor' color='blue'><rect id='t' color='green'/></g></svg>").fill().color,
              0xFF008000u);
    // An unreadable colour falls back to black instead of the parent's red, while currentColor on
    // the color property itself means the parent's colour.
    EXPECT_EQ(stateOf("<svg><g color='red'><rect id='t' color='bogus'/></g></svg>").color(), 0xFF000000u);
    EXPECT_EQ(stateOf("<svg><g color='red'><rect id='t' color='currentColor'/></g></svg>").color(), 0xFFFF0000u);

    // The colour after a reference is its fallback. Without the "#" the text is no reference, so
    // the stroke drops to its default of no paint.
    const InheritedStyleState ref = stateOf("<svg><rect id='t' fill='url(#g) red' stroke='url(g)'/></svg>");
    EXPECT_EQ(ref.fill().id, "g");
    EXPECT_EQ(ref.fill().color, 0xFFFF0000u);
    EXPECT_EQ(ref.stroke().id, "");
    EXPECT_EQ(ref.stroke().color, 0u);
    EXPECT_EQ(stateOf("<svg><rect id='t' fill=\"url( '#g' )\"/></svg>").fill().id, "g");
    // A text that stops being a reference after its quoted id names no
    // server: it reads as any unreadable paint.
    const InheritedStyleState broken =
        stateOf("<svg><rect id='t' fill=\"url('#g' x)\" stroke=\"url('#g'\"/></svg>");
    EXPECT_EQ(broken.fill().id, "");
    EXPECT_EQ(broken.fill().color, 0xFF000000u);
    EXPECT_EQ(broken.stroke().id, "");
    EXPECT_EQ(broken.stroke().color, 0u);
    // A reference without a fallback has colour 0, the same as "none"; unreadable text gives the
    // default black fill instead.
    EXPECT_EQ(stateOf("<svg><rect id='t' fill='url(#g)'/></svg>").fill().color, 0u);
    EXPECT_EQ(stateOf("<svg><rect id='t' fill='url(g)'/></svg>").fill().color, 0xFF000000u);
    EXPECT_EQ(stateOf("<svg><rect id='t' fill='bogus'/></svg>").fill().color, 0xFF000000u);
    EXPECT_EQ(stateOf("<svg><rect id='t' fill='none'/></svg>").fill().color, 0u);

    struct FontCase {
        const char* value;
        float size;
    };
    // Relative sizes are measured against the group's 10: 150% is 15, 2em is 20, and 1ex counts as
    // half an em, 5. "large" and the refused -3 both give 12 and not the inherited 10.
    for (const FontCase& c :
         {FontCase{"150%", 15}, FontCase{"2em", 20}, FontCase{"1ex", 5}, FontCase{"large", 12}, FontCase{"-3", 12}}) {
        const std::string svg =
            std::string("<svg><g font-size='10'><text id='t' font-size='") + c.value + "'/></g></svg>";
        EXPECT_FLOAT_EQ(stateOf(svg).fontSize(), c.size) << c.value;
    }

    // Negative input is treated differently by property: a width falls back to 1, a miter limit is
    // kept as given, and a single negative dash empties the whole dash list.
    EXPECT_EQ(stateOf("<svg><rect id='t' stroke-width='-1'/></svg>").strokeWidth(), LengthValue(1));
    // 2mm is 2 * 96 / 25.4, about 7.559 px.
    EXPECT_NEAR(stateOf("<svg><rect id='t' stroke-width='2mm'/></svg>").strokeWidth().value, 7.559f, 1e-3);
    EXPECT_EQ(stateOf("<svg><rect id='t' stroke-miterlimit='-2'/></svg>").strokeMiterlimit(), -2);
    EXPECT_EQ(stateOf("<svg><rect id='t' stroke-miterlimit='4x'/></svg>").strokeMiterlimit(), 4);
    EXPECT_EQ(stateOf("<svg><rect id='t' stroke-dasharray='5, 3 2'/></svg>").strokeDasharray().size(), 3u);
    EXPECT_TRUE(stateOf("<svg><rect id='t' stroke-dasharray='5 -3'/></svg>").strokeDasharray().empty());
    // 600 reads as bold but 650 does not, so the weight is no simple threshold.
    EXPECT_EQ(stateOf("<svg><text id='t' font-weight='650'/></svg>").fontWeight(), 0);
    EXPECT_EQ(stateOf("<svg><text id='t' font-weight='600'/></svg>").fontWeight(), 1);
    EXPECT_EQ(stateOf("<svg><text id='t' white-space='pre-line'/></svg>").whiteSpace(), 0);
    // Text after the closing bracket voids the whole reference here, unlike a paint, which may
    // carry a fallback colour.
    EXPECT_EQ(stateOf("<svg><rect id='t' clip-path='url(#c) x'/></svg>").clipPath(), "");
    EXPECT_EQ(stateOf("<svg><rect id='t' clip-path='url(#c)'/></svg>").clipPath(), "c");
    EXPECT_EQ(stateOf("<svg><rect id='t' opacity='50%'/></svg>").opacity(), 0.5f);
}

// Hex colours are read on a short road of their own; every byte value in
// every place, in both cases and all four lengths, reads as those bytes and
// as the general reader reads the same text (a leading space sends it there).
TEST(ModelValues, HexColoursReadAsTheirBytes)
{
    // readColor returns how many characters it consumed, with 0 for a refusal, so the checks below
    // compare it with the text's length.
    auto read = [](const std::string& text, std::uint32_t& argb) { return readColor(text, 0xFF123456u, argb); };
    const char* const digits[] = {"0123456789abcdef", "0123456789ABCDEF"};
    for (const char* hex : digits) {
        for (std::uint32_t byte = 0; byte < 256; ++byte) {
            const std::string pair{hex[byte >> 4], hex[byte & 15]};
            const std::string single{hex[byte & 15]};
            // A short-form digit stands for itself written twice, which is a multiplication by 17:
            // 0xA becomes 0xAA.
            const std::uint32_t doubled = (byte & 15) * 17;
            struct Case {
                std::string text;
                std::uint32_t argb;
            };
            // Alpha is written last in the text but stored in the top byte: "#10203080" reads as
            // 0x80102030. Three and six digits give full alpha.
            const Case cases[] = {
                {"#" + pair + "0000", 0xFF000000u | (byte << 16)},
                {"#00" + pair + "00", 0xFF000000u | (byte << 8)},
                {"#0000" + pair, 0xFF000000u | byte},
                {"#102030" + pair, (byte << 24) | 0x102030u},
                {"#" + single + "00", 0xFF000000u | (doubled << 16)},
                {"#0" + single + "0", 0xFF000000u | (doubled << 8)},
                {"#00" + single, 0xFF000000u | doubled},
                {"#123" + single, (doubled << 24) | 0x112233u},
            };
            for (const Case& c : cases) {
                std::uint32_t shortRoad = 0, generalRoad = 0;
                ASSERT_EQ(read(c.text, shortRoad), c.text.size()) << c.text;
                // The leading space is consumed too, hence one character more.
                ASSERT_EQ(read(" " + c.text, generalRoad), c.text.size() + 1) << c.text;
                EXPECT_EQ(shortRoad, c.argb) << c.text;
                EXPECT_EQ(generalRoad, c.argb) << c.text;
            }
        }
    }
    // What is not such a text is left to the general reader, as before.
    struct Refused {
        const char* text;
        std::size_t read;
    };
    // Only 3, 4, 6 or 8 digits are accepted. A trailing space is counted as read, which is why
    // "#123 " gives 5 and not 4.
    for (const Refused& c : {Refused{"#12345", 0}, Refused{"#1234567", 0}, Refused{"#12g", 0}, Refused{"#", 0},
                             Refused{"#123 ", 5}, Refused{"#123456789", 0}, Refused{"", 0}}) {
        std::uint32_t argb = 0;
        EXPECT_EQ(readColor(c.text, 0, argb), c.read) << c.text;
    }
}
