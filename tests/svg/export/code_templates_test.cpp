// The code texts of the icon: the symbol conversion's attribute rules, the
// component templates' exact layout, and the C++ constant's requoting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// What a template compiler or JSX would read as code stays text: Vue leaves
// a drawing with an interpolation or a directive uncompiled, and JSX gets
// the braces of text as references; an honest icon goes in unchanged.
TEST(CodeTemplatesTest, TemplateCodeInTheIconStaysText)
{
    const std::string open = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 1 1\">";
    struct Case {
        std::string body;
        bool vueCode;
    };
    std::vector<Case> cases = {
        {"<text>{{ $options.constructor.constructor(\"f()\")() }}</text>", true},
        {"<title>{{x}}</title>", true},
        {"<g v-on:click=\"f()\"/>", true},
        {"<g V-HTML=\"x\"/>", true},
        {"<g :href=\"x\"/>", true},
        {"<g\n@click=\"f()\"/>", true},
        {"<g #default=\"x\"/>", true},
        {"<text>a { b } c</text>", false},
        {"<g class=\"v\" data-v=\"1\"/>", false},
        {"<text>x &gt; {y}</text>", false},
    };
    // Generated: the interpolation in each text place.
    for (const char* place : {"text", "title", "desc", "tspan"})
        cases.push_back({std::string("<") + place + ">a{{1+1}}b</" + place + ">", true});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        const std::string svg = open + c.body + "</svg>";
        const std::string vue = swsvg::MakeVueTsSource(svg, "i");
        const std::size_t root = vue.find("<svg");
        const std::size_t rootEnd = vue.find('>', root);
        ASSERT_NE(rootEnd, std::string::npos);
        EXPECT_EQ(vue.substr(root, rootEnd - root).find(" v-pre") != std::string::npos, c.vueCode) << vue;
        if (!c.vueCode) {
            EXPECT_NE(vue.find(svg), std::string::npos) << vue;
        }
        const std::string react = swsvg::MakeReactTsSource(svg, "i");
        const std::size_t start = react.find("<svg");
        const std::size_t end = react.rfind("</svg>");
        ASSERT_NE(end, std::string::npos);
        // No brace stands in the JSX between the tags but inside a quoted
        // value.
        std::string between;
        char quote = 0;
        bool inTag = false;
        for (std::size_t i = start; i < end; ++i) {
            const char ch = react[i];
            if (inTag) {
                if (quote)
                    quote = ch == quote ? 0 : quote;
                else if (ch == '"' || ch == '\'')
                    quote = ch;
                else if (ch == '>')
                    inTag = false;
            } else if (ch == '<') {
                inTag = true;
            } else {
                between += ch;
            }
        }
        EXPECT_EQ(between.find_first_of("{}"), std::string::npos) << react;
    }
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
