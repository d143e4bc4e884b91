// The clean-up of the minified SVG output.
#include <gtest/gtest.h>

#include <string>

#include "svg/optimize/SourceCleanup.h"

namespace {

// Runs the clean-up on UTF-8 text and returns UTF-8 again. The std::string is built from the
// buffer before the temporary behind it is destroyed at the end of the statement. One decimal is
// the default, which the path results in the tables below depend on.
std::string Clean(const std::string& svg, int decimals = 1)
{
    return swsvg::CleanupSvgSource(wxString::FromUTF8(svg), decimals).utf8_str().data();
}

// The root tag as the clean-up writes it. Expected texts start with it, so an attribute or
// declaration left over on the root fails the comparison too.
const std::string kCleanupOpen = "<svg xmlns=\"http://www.w3.org/2000/svg\">";

TEST(SourceCleanup, ComesBackAsOneLineWithoutPrologCommentsOrMetadata)
{
    // Besides the prolog and the comments, the source holds a version attribute, a title, a
    // description and metadata, all of which must go, as must the indentation between the
    // elements. The group stays because it still has a rectangle in it.
    const std::string source = "  <?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                               "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
                               "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">\n"
                               "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\">\n"
                               "  <!-- drawn by hand -->\n"
                               "  <title>Icon</title>\n"
                               "  <desc>About</desc>\n"
                               "  <metadata><rdf/></metadata>\n"
                               "  <g>\n"
                               "    <!-- inside -->\n"
                               "    <rect width=\"4\" height=\"4\"/>\n"
                               "  </g>\n"
                               "</svg>\n";
    // The writer's last line break is the only one left.
    EXPECT_EQ(Clean(source), kCleanupOpen + "<g><rect width=\"4\" height=\"4\"/></g></svg>\n");
}

struct CleanupCase {
    const char* name;
    std::string body;  // between kCleanupOpen and "</svg>"
    std::string expected;
};

TEST(SourceCleanup, DropsWhatRepeatsDefaultsOrIsUnused)
{
    // Groups are judged from the inside out: once the inner empty group is gone, the outer one is
    // empty as well and follows it. An attribute saves a group, even opacity="1", which is itself
    // stripped, so a bare group is left. Colours shrink where each pair repeats its digit, #AABBCC
    // to #abc; #AABBCD has an unequal last pair and just turns lower case. Unused definitions go
    // when they stand directly in defs, not deeper. Rewritten path data moves behind the other
    // attributes.
    const CleanupCase cases[] = {
        {"nested empty groups", "<g><g></g></g><path d=\"M0 0\"/>", "<path d=\"M0,0\"/>"},
        {"group with an attribute stays", "<g id=\"a\"><g/></g>", "<g id=\"a\"/>"},
        {"group keeping only its stripped attribute", "<g opacity=\"1\"/>", "<g/>"},
        {"rect origin written with a point", "<rect x=\"0.0\" y=\" -0 \" width=\"1\"/>", "<rect width=\"1\"/>"},
        {"rect origin with an exponent or unit", "<rect x=\"0e0\" y=\"0px\" width=\"1\"/>",
         "<rect x=\"0e0\" y=\"0px\" width=\"1\"/>"},
        {"tiny but not zero enough", "<rect x=\"0.0000001\"/>", "<rect x=\"0.0000001\"/>"},
        {"circle origin stays", "<circle cx=\"0\" x=\"0\"/>", "<circle cx=\"0\" x=\"0\"/>"},
        {"initial values",
         "<path d=\"M0 0\" fill=\"black\" stroke=\"none\" stroke-width=\"1\" stroke-linecap=\"butt\" "
         "stroke-linejoin=\"miter\" opacity=\"1\"/>",
         "<path d=\"M0,0\"/>"},
        {"other values stay", "<path fill=\"Black\" stroke=\"red\" stroke-width=\"1.0\" opacity=\"0.5\" d=\"M0 0\"/>",
         "<path fill=\"Black\" stroke=\"red\" stroke-width=\"1.0\" opacity=\"0.5\" d=\"M0,0\"/>"},
        {"even-odd on simple shapes only",
         "<rect fill-rule=\"evenodd\"/><Circle fill-rule=\"evenodd\"/><path fill-rule=\"evenodd\" d=\"M0 0\"/>",
         "<rect/><Circle/><path fill-rule=\"evenodd\" d=\"M0,0\"/>"},
        {"editor attributes",
         "<g inkscape:label=\"L\" sodipodi:role=\"line\" baseProfile=\"tiny\" data-x=\"1\"><rect/></g>",
         "<g data-x=\"1\"><rect/></g>"},
        {"referenced definitions stay",
         "<defs><linearGradient id=\"used\"/><linearGradient id=\"unused\"/><radialGradient id=\"a\"/>"
         "<radialGradient id=\"b\"/><clipPath/><path id=\"shape\"/></defs>"
         "<rect fill=\"url(#used)\" style=\"fill:url(#a);stroke:url( #b)\"/><use href=\"#shape\"/>",
         "<defs><linearGradient id=\"used\"/><radialGradient id=\"a\"/><radialGradient id=\"b\"/><clipPath/>"
         "<path id=\"shape\"/></defs><rect fill=\"url(#used)\" style=\"fill:url(#a);stroke:url( #b)\"/>"
         "<use href=\"#shape\"/>"},
        {"deeper definitions and emptied defs stay",
         "<defs><g><linearGradient id=\"x\"/></g></defs><defs><a id=\"y\"/></defs>",
         "<defs><g><linearGradient id=\"x\"/></g></defs><defs/>"},
        {"short colours",
         "<rect fill=\"#AABBCC\" stroke=\"#AABBCD\" stop-color=\"#ff0000\" color=\"red\" STROKE=\"#112233\" "
         "style=\"fill:#FFFFFF\" flood-color=\"#AABBCC\"/>",
         "<rect fill=\"#abc\" stroke=\"#aabbcd\" stop-color=\"#f00\" color=\"red\" STROKE=\"#123\" "
         "style=\"fill:#FFFFFF\" flood-color=\"#AABBCC\"/>"},
        {"path data", "<path d=\"  M 10.00 , 20.50 L 30 40 Z m 0.25 -12.34 \" id=\"p\"/>",
         "<path id=\"p\" d=\"M10,20.5L30,40Zm.2,-12.3\"/>"},
        {"tiny negative coordinate", "<path d=\"M -0.001 5\"/>", "<path d=\"M-0,5\"/>"},
        {"exponent", "<path d=\"M3e2 1E-1 L+2 .05\"/>", "<path d=\"M300,.1L2,.1\"/>"},
        {"arc flags touching the next number", "<path d=\"M0 0a5 5 0 0110 10A5 5 0 1 0.5 .5\"/>",
         "<path d=\"M0,0a5,5,0,0,1,10,10A5,5,0,1,0,.5,.5\"/>"},
    };
    for (const CleanupCase& c : cases) {
        // The editor prefixes must be declared for their attributes to be read as namespaced
        // names. The expected root lacks both declarations, so every case also checks that they
        // disappear.
        const std::string source = "<svg xmlns=\"http://www.w3.org/2000/svg\" "
                                   "xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\" "
                                   "xmlns:sodipodi=\"urn:sodipodi\">" +
                                   c.body + "</svg>";
        EXPECT_EQ(Clean(source), kCleanupOpen + c.expected + "</svg>\n") << c.name;
    }
}

TEST(SourceCleanup, PathNumbersUseTheMinifyPrecisionAfterTwoDecimals)
{
    // The numbers are chosen to tell the two roundings apart: 0.126 first becomes 0.13 and then
    // prints as .1 with one decimal, and 1234.5678 becomes 1234.57, then 1234.6.
    const std::string source = kCleanupOpen + "<path d=\"M12.3333 0.5 L10 0.126 -0.5 1234.5678\"/></svg>";
    // More than two decimals change nothing, as no further digits are left after the first
    // rounding: 3, 5 and 9 give the same text. A negative precision acts like 0, where 0.5 goes to
    // the even neighbour 0 and -0.5 to -0.
    const std::pair<int, const char*> cases[] = {
        // Printing rounds half to even, after the rounding to two decimals.
        {0, "M12,0L10,0,-0,1235"},           {1, "M12.3,.5L10,.1,-.5,1234.6"},    {3, "M12.33,.5L10,.13,-.5,1234.57"},
        {5, "M12.33,.5L10,.13,-.5,1234.57"}, {9, "M12.33,.5L10,.13,-.5,1234.57"}, {-2, "M12,0L10,0,-0,1235"},
    };
    for (const auto& [decimals, d] : cases)
        EXPECT_EQ(Clean(source, decimals), kCleanupOpen + "<path d=\"" + d + "\"/></svg>\n") << decimals;
}

TEST(SourceCleanup, XlinkDeclarationGoesWithItsLastUse)
{
    // Here the xlink declaration is part of the expected text in one case and has to be gone in
    // the other.
    const std::string declared =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\">";
    // The prefix is used inside the metadata alone, so its uses must be counted after the metadata
    // is removed; counted before, the declaration would stay.
    EXPECT_EQ(Clean(declared + "<metadata><a xlink:href=\"#x\"/></metadata><rect/></svg>"), kCleanupOpen + "<rect/></svg>\n");
    EXPECT_EQ(Clean(declared + "<use xlink:href=\"#x\"/></svg>"), declared + "<use xlink:href=\"#x\"/></svg>\n");
}

TEST(SourceCleanup, UnusableInputComesBackUnchanged)
{
    // Unusable covers more than broken XML: another root element, a prefixed svg root and a
    // document type that declares entities are handed back too. The prolog in the first two shows
    // that no half-done result comes out.
    const std::string cases[] = {
        "<?xml version=\"1.0\"?>\n<svg><g></svg>",
        "<?xml version=\"1.0\"?>\n<html><body/></html>",
        "<svg:svg xmlns:svg=\"http://www.w3.org/2000/svg\"/>",
        "<!DOCTYPE svg [<!ENTITY a \"b\">]><svg>&a;</svg>",
        "not xml",
        "",
    };
    for (const std::string& source : cases)
        EXPECT_EQ(Clean(source), source) << source;

    // This text is well-formed, yet 300 groups nested in one another also come back as they were.
    // A finished clean-up would at least have added the line break at the end.
    std::string deep = "<svg>";
    for (int i = 0; i < 300; ++i)
        deep += "<g id=\"x\">";
    for (int i = 0; i < 300; ++i)
        deep += "</g>";
    deep += "</svg>";
    EXPECT_EQ(Clean(deep), deep);
}

// Removals that would change the picture are not made: the inherited
// properties keep a repeated initial value where an ancestor, a style sheet
// or a reuse elsewhere gives the element another one; a definition referred
// to from a style sheet or with quotes stays; a namespace declaration stays
// while its prefix is in use; rewritten numbers that touched in the source
// do not run into one.
TEST(SourceCleanup, KeepsWhatTheRenderingStillDependsOn)
{
    // A repeated initial value may go only if the element would inherit the same one. With widths
    // 3, 1 and 1 from the outside in, the middle group must keep its 1 against the 3, while the
    // rectangle inherits 1 and can lose its own. In the last case 10.9995.999512 are two numbers
    // that become 11 and 1; without the comma they would read as 111.
    const CleanupCase cases[] = {
        {"stroke none under a stroked root",
         "<g stroke=\"currentColor\"><path stroke=\"none\" d=\"M0 0h24v24H0z\" fill=\"none\"/></g>",
         "<g stroke=\"currentColor\"><path stroke=\"none\" fill=\"none\" d=\"M0,0h24v24H0z\"/></g>"},
        {"black under a coloured style", "<g style=\"fill: red\"><rect fill=\"black\"/></g>",
         "<g style=\"fill: red\"><rect fill=\"black\"/></g>"},
        {"nearest ancestor decides", "<g stroke-width=\"3\"><g stroke-width=\"1\"><rect stroke-width=\"1\"/></g></g>",
         "<g stroke-width=\"3\"><g stroke-width=\"1\"><rect/></g></g>"},
        {"drawn again through use",
         "<defs><symbol id=\"s\"><rect fill=\"black\"/></symbol></defs><use href=\"#s\" fill=\"red\"/>",
         "<defs><symbol id=\"s\"><rect fill=\"black\"/></symbol></defs><use href=\"#s\" fill=\"red\"/>"},
        {"style sheet present", "<style>rect{fill:red}</style><g><rect fill=\"black\"/></g>",
         "<style>rect{fill:red}</style><g><rect fill=\"black\"/></g>"},
        {"definitions named by a style sheet or with quotes",
         "<style>.a{fill:url(#sheet)}</style><defs><linearGradient id=\"sheet\"/><linearGradient id=\"quoted\"/>"
         "<linearGradient id=\"gone\"/></defs><rect class=\"a\" stroke=\"url('#quoted')\"/>",
         "<style>.a{fill:url(#sheet)}</style><defs><linearGradient id=\"sheet\"/><linearGradient id=\"quoted\"/>"
         "</defs><rect class=\"a\" stroke=\"url('#quoted')\"/>"},
        {"numbers that touched stay apart", "<path d=\"M10.9995.999512 11.46.033\"/>", "<path d=\"M11,1,11.5,0\"/>"},
    };
    for (const CleanupCase& c : cases)
        EXPECT_EQ(Clean(kCleanupOpen + c.body + "</svg>"), kCleanupOpen + c.expected + "</svg>\n") << c.name;

    // Three prefixes, three outcomes: sketch is used by an attribute that stays, dc is not used at
    // all, and sodipodi loses its use when the editor attribute is stripped. Only the first
    // declaration may remain.
    const std::string sketch = "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:sketch=\"urn:sketch\" "
                               "xmlns:dc=\"urn:dc\" xmlns:sodipodi=\"urn:sodipodi\">"
                               "<g sketch:type=\"MSPage\" sodipodi:x=\"1\"/></svg>";
    EXPECT_EQ(
        Clean(sketch),
        "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:sketch=\"urn:sketch\"><g sketch:type=\"MSPage\"/></svg>\n");
}

}  // namespace
