// The code texts of the icon: the symbol conversion's attribute rules, the
// component templates' exact layout, and the C++ constant's requoting.
#include <gtest/gtest.h>

#include <string>

#include "svg/export/CodeTemplates.h"
#include "svg/model/wxlunasvg.h"

namespace {

TEST(CodeTemplatesTest, SymbolConversion)
{
    const struct {
        const char* input;
        const char* id;
        const char* expected;
    } cases[] = {
        // The size, namespace and space attributes go; viewBox and a prefixed
        // namespace declaration stay; the id is added.
        {R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24" )"
         R"(xml:space="preserve" xmlns:xlink="http://www.w3.org/1999/xlink"><path d="M0 0"/></svg>)",
         "my icon",
         R"(<symbol viewBox="0 0 24 24" xmlns:xlink="http://www.w3.org/1999/xlink" id="my icon">)"
         R"(<path d="M0 0"/></symbol>)"},
        // An id, or an attribute ending in "-id", keeps the tag without one.
        {R"(<svg id="a" viewBox="0 0 1 1"></svg>)", "b", R"(<symbol id="a" viewBox="0 0 1 1"></symbol>)"},
        {R"(<svg data-id="x"></svg>)", "b", R"(<symbol data-id="x"></symbol>)"},
        {R"(<svg ID = 'x'></svg>)", "b", R"(<symbol ID = 'x'></symbol>)"},
        // A name merely containing "id" is not an id.
        {R"(<svg valid="1"></svg>)", "b", R"(<symbol valid="1" id="b"></symbol>)"},
        // No id asked for: none added.
        {R"(<svg></svg>)", "", R"(<symbol></symbol>)"},
        // Self-closing stays self-closing; the rest is not touched.
        {R"(<svg width="2"/><!-- </svg> -->)", "s", R"(<symbol id="s"/><!-- </svg> -->)"},
        // The closing tag at the very end, its blank and trailing lines kept.
        {"<svg>\n<g/>\n</svg >\n\n", "s", "<symbol id=\"s\">\n<g/>\n</symbol>\n\n"},
        // Upper case names match; a closing tag not at the end stays.
        {R"(<SVG WIDTH="3"></SVG>)", "", R"(<symbol></symbol>)"},
        {R"(<svg></svg><p/>)", "", R"(<symbol></svg><p/>)"},
        // "<svgx" is not an svg tag; text without one is unchanged.
        {R"(<svgx a="1"></svgx>)", "s", R"(<svgx a="1"></svgx>)"},
        {"plain text", "s", "plain text"},
        {"<svg unclosed", "s", "<svg unclosed"},
        // A quoted value never runs across a line end.
        {"<svg width=\"1\n\" a=\"2\"></svg>", "", "<symbol width=\"1\n\" a=\"2\"></symbol>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(swsvg::ConvertSvgToSymbol(c.input, c.id), c.expected);
    }
}

TEST(CodeTemplatesTest, ComponentTemplates)
{
    const std::string svg = R"(<svg viewBox="0 0 1 1"><path d="M0 0"/></svg>)";
    EXPECT_EQ(swsvg::MakeVueTsSource(svg, "my icon"),
              "<template>\n  " + svg +
                  "</template>\n\n<script lang=\"ts\">\n  export default {\n    name: 'my_icon'\n  }\n</script>\n");
    EXPECT_EQ(swsvg::MakeReactTsSource(svg, "my icon"),
              "export function my_icon(props: SVGProps<SVGSVGElement>) {\n  return (\n    " + svg + "\n  )\n}\n");
}

TEST(CodeTemplatesTest, CppConstant)
{
    const std::string svg = "<svg>\n<path fill=\"url(#a)\" d=\"M0 0\"/>\n</svg>";
    const std::string text = swsvg::MakeCppSource(svg, "ignored name");
    const std::string head = "static const std::string kSvg = R\"SVG(\n<svg>\n<path fill='url(#a)' d=\"M0 0\"/>\n</svg>\n)SVG\"; \n\n";
    ASSERT_GE(text.size(), head.size());
    EXPECT_EQ(text.substr(0, head.size()), head);
    EXPECT_EQ(text.find("ignored"), std::string::npos);
    EXPECT_NE(text.find("Document::loadFromData(kSvg)"), std::string::npos);
    EXPECT_NE(text.find("return -2;"), std::string::npos);
    EXPECT_NE(text.find("writeToPng(\"output.png\")"), std::string::npos);
}

TEST(CodeTemplatesTest, LargeInputIsLinear)
{
    // Megabytes of attributes and content pass in one scan.
    std::string attributes;
    for (int i = 0; i < 200000; ++i)
        attributes += " data-a" + std::to_string(i) + "=\"1\"";
    const std::string svg = "<svg width=\"1\"" + attributes + ">" + std::string(8u << 20, ' ') + "</svg>";
    const std::string symbol = swsvg::ConvertSvgToSymbol(svg, "x");
    EXPECT_EQ(symbol.substr(0, 20), "<symbol data-a0=\"1\" ");
    EXPECT_EQ(symbol.substr(symbol.size() - 9), "</symbol>");
}

TEST(CodeTemplatesTest, SwiftUiNeedsARoot)
{
    EXPECT_EQ(swsvg::GetSwiftUIShapeText(nullptr, 1), "");
    auto document = wxlunasvg::Document::loadFromData(
        std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><rect width="4" height="4"/></svg>)"));
    ASSERT_TRUE(document);
    EXPECT_NE(swsvg::GetSwiftUIShapeText(document.get(), -3).find("return path"), std::string::npos);
}

}  // namespace
