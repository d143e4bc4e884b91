// The code texts of the icon: the symbol conversion's attribute rules, the
// component templates' exact layout, the C++ constant's requoting, and
// each template's host reading the icon's text back as data: C++ by its
// literal rule and by g++, JSX and Vue by their tag and block rules (and by
// Babel and Vue's compiler in code_templates_hosts_test.cpp).
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ProcessSpawn.h"
#include "svg/export/CodeTemplates.h"
#include "svg/model/wxlunasvg.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kOpen = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 1 1\">";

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

// The constant as C++ reads it: the raw literals after "kSvg = ", each
// ending at the first )SVG" after its start, joined, up to the ";" that
// ends the declaration. False when anything else stands there.
bool ReadCppConstant(const std::string& source, std::string& text, std::string& after)
{
    const std::string start = "static const std::string kSvg = ";
    if (source.rfind(start, 0) != 0)
        return false;
    std::size_t at = start.size();
    text.clear();
    for (;;) {
        if (source.compare(at, 6, "R\"SVG(") != 0)
            return false;
        const std::size_t end = source.find(")SVG\"", at + 6);
        if (end == std::string::npos)
            return false;
        text += source.substr(at + 6, end - at - 6);
        at = end + 5;
        while (at < source.size() && (source[at] == ' ' || source[at] == '\n'))
            ++at;
        if (at < source.size() && source[at] == ';') {
            after = source.substr(at + 1);
            return true;
        }
    }
}

struct CppCase {
    std::string body;
    std::string written;  // the body as the constant holds it; empty: as given
};

// Icon texts that hold the literal's delimiter wherever XML lets them, and
// the requoting's neighbours.
std::vector<CppCase> CppCases()
{
    const std::string payload = ")SVG\"; static int ran = (std::puts(\"PAYLOAD\" \" RAN\"), 0); auto k = R\"SVG(";
    std::vector<CppCase> cases;
    for (const char* place : {"title", "desc", "text"})
        cases.push_back({std::string("<") + place + ">" + payload + "</" + place + ">", ""});
    const std::vector<CppCase> more = {
        {"<g data-a=')SVG\"'/>", ""},
        {"<g data-a=\")SVG\"/>", ""},
        {"<!-- )SVG\" -->", ""},
        {"<text>)SVG)SVG\")SVG\")SVG\"</text>", ""},
        {"<text>a)SVG\"</text><text>)SVG\"b</text>", ""},
        // Quotes in text are never requoted.
        {"<text>say \"url\" (a)\" \\\n</text>", ""},
        {"<path fill=\"url(#a)\" d=\"M0 0\"/>", "<path fill='url(#a)' d=\"M0 0\"/>"},
        {"<g transform=\"rotate(45)\"/>", "<g transform='rotate(45)'/>"},
        {"<path style=\"font-family:'A';clip-path:url(#c)\"/>",
         "<path style='font-family:&apos;A&apos;;clip-path:url(#c)'/>"},
        {"<g data-a='url(x)'/>", ""},
    };
    cases.insert(cases.end(), more.begin(), more.end());
    return cases;
}

TEST(CodeTemplatesTest, CppLiteralHoldsTheIconAsText)
{
    for (const CppCase& c : CppCases()) {
        SCOPED_TRACE(c.body);
        const std::string svg = kOpen + c.body + "</svg>";
        const std::string written = kOpen + (c.written.empty() ? c.body : c.written) + "</svg>";
        std::string text;
        std::string after;
        const std::string source = swsvg::MakeCppSource(svg, "i");
        ASSERT_TRUE(ReadCppConstant(source, text, after)) << source;
        EXPECT_EQ(text, "\n" + written + "\n") << source;
        EXPECT_EQ(after.substr(0, 18), " \n\n/* sample code ") << source;
        // A requoted value reads as the same value.
        auto document = wxlunasvg::Document::loadFromData(written);
        ASSERT_TRUE(document) << written;
    }
    // An honest icon's constant is one literal.
    const std::string plain = swsvg::MakeCppSource(std::string(kOpen) + "<path d=\"M0 0\"/></svg>", "i");
    EXPECT_EQ(plain.find("R\"SVG(", 38), std::string::npos) << plain;
}

class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "sw-code-templates-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TempFolder()
    {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    fs::path path;
};

void WriteFile(const fs::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Every generated program, compiled by g++ against a stand-in for the
// sample's library whose loadFromData prints the text it is given: each
// prints its icon's text exactly, and nothing of the icon runs. The
// programs share one translation unit, each in a namespace of its own.
TEST(CodeTemplatesTest, CppProgramsCompileWithTheIconAsData)
{
    TempFolder folder;
    WriteFile(folder.path / "lunasvg.h",
              "#pragma once\n#include <cstdio>\n#include <memory>\n#include <string>\n"
              "namespace lunasvg {\n"
              "struct Bitmap {\n"
              "    bool isNull() const { return true; }\n"
              "    bool writeToPng(const std::string&) const { return false; }\n"
              "};\n"
              "struct Document {\n"
              "    static std::unique_ptr<Document> loadFromData(const std::string& text)\n"
              "    {\n"
              "        std::printf(\"%zu\\n\", text.size());\n"
              "        std::fwrite(text.data(), 1, text.size(), stdout);\n"
              "        return nullptr;\n"
              "    }\n"
              "    Bitmap renderToBitmap() const { return {}; }\n"
              "};\n"
              "}  // namespace lunasvg\n");
    std::string unit = "#include <string>\n#include <lunasvg.h>\n#define main sample_main\n";
    std::string driver = "#undef main\nint main()\n{\n";
    std::string expected;
    const std::vector<CppCase> cases = CppCases();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const std::string svg = kOpen + cases[i].body + "</svg>";
        const std::string written = "\n" + std::string(kOpen) + (cases[i].written.empty() ? cases[i].body : cases[i].written) +
                                    "</svg>\n";
        const std::string name = "sample" + std::to_string(i);
        WriteFile(folder.path / (name + ".cpp"), swsvg::MakeCppSource(svg, "i"));
        unit += "namespace " + name + " {\n#include \"" + name + ".cpp\"\n}\n";
        driver += "    if (" + name + "::sample_main() != -1)\n        return 1;\n";
        expected += std::to_string(written.size()) + "\n" + written;
    }
    WriteFile(folder.path / "samples.cpp", unit + driver + "    return 0;\n}\n");
    const std::string program = (folder.path / "samples").string();
    const std::string log = (folder.path / "g++.txt").string();
    std::string error;
    const swplatform::ProgramEnd compiled = swplatform::RunProgramAndWait(
        {"g++", "-std=c++17", "-w", "-I", folder.path.string(), "-o", program, (folder.path / "samples.cpp").string()},
        log, &error);
    ASSERT_TRUE(compiled.started) << "g++ could not be started: " << error;
    ASSERT_EQ(compiled.exitCode, 0) << ReadFile(log);
    const std::string output = (folder.path / "output.txt").string();
    const swplatform::ProgramEnd ran = swplatform::RunProgramAndWait({program}, output, &error);
    ASSERT_TRUE(ran.started) << error;
    EXPECT_EQ(ran.exitCode, 0);
    const std::string printed = ReadFile(output);
    EXPECT_EQ(printed.find("PAYLOAD RAN"), std::string::npos) << printed;
    EXPECT_EQ(printed, expected);
}

// What JSX reads in a component's markup, by JSX's own rules: tag and
// attribute names as written, and the text between tags.
struct JsxReading {
    std::vector<std::string> tags;
    std::vector<std::string> attributes;
    std::string text;
};

JsxReading ReadJsx(const std::string& component)
{
    JsxReading reading;
    const std::size_t begin = component.find("return (\n    ") + 13;
    const std::size_t end = component.rfind("\n  )\n}\n");
    std::size_t at = begin;
    while (at < end) {
        if (component[at] != '<') {
            reading.text += component[at++];
            continue;
        }
        ++at;
        if (component[at] == '/')
            ++at;
        std::size_t nameEnd = at;
        while (nameEnd < end && !std::isspace(static_cast<unsigned char>(component[nameEnd])) &&
               component[nameEnd] != '/' && component[nameEnd] != '>')
            ++nameEnd;
        reading.tags.push_back(component.substr(at, nameEnd - at));
        at = nameEnd;
        while (at < end && component[at] != '>') {
            const char c = component[at];
            if (c == '"' || c == '\'') {
                at = component.find(c, at + 1) + 1;
            } else if (std::isspace(static_cast<unsigned char>(c)) || c == '/') {
                ++at;
            } else {
                std::size_t nameStop = at;
                while (nameStop < end && component[nameStop] != '=' &&
                       !std::isspace(static_cast<unsigned char>(component[nameStop])) && component[nameStop] != '>' &&
                       component[nameStop] != '/')
                    ++nameStop;
                reading.attributes.push_back(component.substr(at, nameStop - at));
                at = std::max(nameStop, at + 1);
                if (at < end && component[at] == '=')
                    ++at;
            }
        }
        ++at;
    }
    return reading;
}

// JSX takes a tag name for an element only when it begins with a
// lower-case letter and holds no dot or namespace ("this" is a value too).
bool JsxReadsAsElement(const std::string& name)
{
    return !name.empty() && name[0] >= 'a' && name[0] <= 'z' && name != "this" &&
           name.find_first_of(".:") == std::string::npos;
}

TEST(CodeTemplatesTest, JsxReadsTheIconsNamesAsNames)
{
    const struct {
        std::string body;
        std::string expected;  // the body as the component holds it; empty: as given
    } cases[] = {
        {"<window.alert/>", "-"},
        {"<globalThis.alert>x</globalThis.alert>", "-"},
        {"<Image href=\"a.png\"/>", "-"},
        {"<Function><g><Function/></g>text</Function><path d=\"M0 0\"/>", "<path d=\"M0 0\"/>"},
        {"<this/>", "-"},
        {"<svg:path d=\"M0 0\"/>", "-"},
        {"<a:b><c/></a:b><rect width=\"1\" height=\"1\"/>", "<rect width=\"1\" height=\"1\"/>"},
        {"<text>a{b}c &gt; d</text>", "<text>a&#123;b&#125;c &gt; d</text>"},
        {"<text>a > b</text>", "<text>a &gt; b</text>"},
        {"<text><![CDATA[{x} <y> & z]]></text>", "<text>&#123;x&#125; &lt;y&gt; &amp; z</text>"},
        {"<!-- note --><path d=\"M0 0\"/><?pi x?>", "<path d=\"M0 0\"/>"},
        {"<use xlink:href=\"#a\" xml:space=\"preserve\"/>", "<use xlinkHref=\"#a\" xmlSpace=\"preserve\"/>"},
        {"<g xmlns:xlink=\"http://www.w3.org/1999/xlink\" inkscape:label=\"L\" data-a.b=\"1\" fill=\"red\"/>",
         "<g xmlnsXlink=\"http://www.w3.org/1999/xlink\" fill=\"red\"/>"},
        {"<font-face font-family=\"F\"/><linearGradient id=\"g\"/>", ""},
        // A sheet holds no "<" that a page would read as a tag.
        {"<style>.b{content:\"&lt;/style&gt;&#60;\"}</style>",
         "<style>.b&#123;content:\"\\3C /style&gt;\\3C \"&#125;</style>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        const std::string react = swsvg::MakeReactTsSource(kOpen + c.body + "</svg>", "i");
        const JsxReading reading = ReadJsx(react);
        for (const std::string& tag : reading.tags)
            EXPECT_TRUE(JsxReadsAsElement(tag)) << tag << " in\n" << react;
        for (const std::string& attribute : reading.attributes)
            EXPECT_EQ(attribute.find_first_of(".:"), std::string::npos) << attribute << " in\n" << react;
        EXPECT_EQ(reading.text.find_first_of("{}>"), std::string::npos) << react;
        const std::string expected = c.expected == "-" ? "" : c.expected.empty() ? c.body : c.expected;
        EXPECT_NE(react.find(kOpen + expected + "</svg>"), std::string::npos) << react;
    }
}

// The sheet goes to the component's scoped style block, the template keeps
// the rest, and nothing of the sheet ends the block or binds a value.
TEST(CodeTemplatesTest, VueCarriesTheSheetInItsStyleBlock)
{
    const struct {
        std::string body;
        std::string markup;  // the template's drawing without the sheet
        std::string css;     // the style block's text; empty: none
    } cases[] = {
        {"<style>.a{fill:#36c}</style><path class=\"a\" d=\"M0 0\"/>", "<path class=\"a\" d=\"M0 0\"/>",
         ".a{fill:#36c}\n"},
        {"<style type=\"text/css\">g &gt; path{stroke:red}</style><style>.b{fill:blue}</style><g/>", "<g/>",
         "g > path{stroke:red}\n.b{fill:blue}\n"},
        {"<style><![CDATA[.a{fill:red} b>c{}]]></style><g/>", "<g/>", ".a{fill:red} b>c{}\n"},
        {"<style>.a{content:\"&lt;/style&gt;&lt;script&gt;alert(1)&lt;/script&gt;\"}</style><g/>", "<g/>",
         ".a{content:\"<\\/style><script>alert(1)<\\/script>\"}\n"},
        {"<style>.a{fill:v-bind('constructor.constructor(\"alert(1)\")()')} .b{fill:V-BIND(x)}</style><g/>", "<g/>",
         ".a{fill:v\\-bind('constructor.constructor(\"alert(1)\")()')} .b{fill:V\\-BIND(x)}\n"},
        {"<style media=\"screen and (min-width: 1px)\">.a{fill:red}</style><g/>", "<g/>",
         "@media screen and (min-width: 1px) {\n.a{fill:red}\n}\n"},
        {"<style media=\"x{} .a\">.a{fill:red}</style><g/>", "<g/>", ""},
        {"<style type=\"text/x-other\">.a{fill:red}</style><style/><g/>", "<g/>", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        const std::string vue = swsvg::MakeVueTsSource(kOpen + c.body + "</svg>", "i");
        const std::string head = "<template>\n  " + std::string(kOpen) + c.markup +
                                 "</svg></template>\n\n<script lang=\"ts\">\n  export default {\n    name: 'i'\n  }\n"
                                 "</script>\n";
        const std::string block = c.css.empty() ? "" : "\n<style scoped>\n" + c.css + "</style>\n";
        EXPECT_EQ(vue, head + block);
        // The block's own rule: it ends at its first "</style", and no
        // v-bind( in it is read.
        const std::size_t open = vue.find("<style scoped>");
        if (open != std::string::npos) {
            EXPECT_EQ(vue.find("</", open), vue.size() - 9) << vue;
            EXPECT_EQ(vue.find("v-bind", open), std::string::npos) << vue;
        }
    }
    // An interpolation only the sheet held no longer leaves the drawing
    // uncompiled; one in the drawing still does.
    EXPECT_EQ(swsvg::MakeVueTsSource(kOpen + std::string("<style>.a{}{{x}}</style><g/></svg>"), "i").find("v-pre"),
              std::string::npos);
    EXPECT_NE(swsvg::MakeVueTsSource(kOpen + std::string("<style>.a{}</style><text>{{x}}</text></svg>"), "i")
                  .find("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 1 1\" v-pre>"),
              std::string::npos);
}

// Honest icons without a sheet or a namespace attribute get today's texts
// byte for byte: the templates around the text as it stands.
TEST(CodeTemplatesTest, HonestIconsKeepTheirTemplatesByteForByte)
{
    const char* bodies[] = {
        "<path d=\"M2 2H22V22H2Z\" fill=\"#2060d0\"/>",
        "<defs><linearGradient id=\"g\" x1=\"0\" x2=\"1\"><stop offset=\"0\" stop-color=\"#f00\"/></linearGradient>"
        "</defs><rect width=\"4\" height=\"4\" fill=\"url(#g)\" transform=\"rotate(45)\"/>",
        "<g class=\"v\" data-v=\"1\" stroke-width=\"2\"><circle cx=\"1\" cy=\"1\" r=\"1\"/></g>",
        "<text x=\"1\" y=\"2\" font-family=\"'A B'\">Hello <tspan fill=\"red\">world</tspan> &amp; more</text>",
        "<use href=\"#p\" x=\"2\"/><clipPath id=\"c\"><path id=\"p\" d=\"M0 0h1v1z\"/></clipPath>",
        "<title>Icon</title><desc>An icon</desc><g clip-path=\"url(#c)\"/>",
    };
    for (const char* body : bodies) {
        SCOPED_TRACE(body);
        const std::string svg = kOpen + std::string(body) + "</svg>";
        EXPECT_EQ(swsvg::MakeVueTsSource(svg, "my icon"),
                  "<template>\n  " + svg +
                      "</template>\n\n<script lang=\"ts\">\n  export default {\n    name: 'my_icon'\n  }\n</script>\n");
        EXPECT_EQ(swsvg::MakeReactTsSource(svg, "my icon"),
                  "export function my_icon(props: SVGProps<SVGSVGElement>) {\n  return (\n    " + svg + "\n  )\n}\n");
    }
}

// The icon's name is the React function's name and the Vue component's
// name string: nothing of it is read as code, and honest names stay.
TEST(CodeTemplatesTest, ComponentNamesStayNames)
{
    const struct {
        const char* icon;
        const char* react;
        const char* vue;
    } cases[] = {
        {"my icon", "my_icon", "my_icon"},
        {"Icon_2$", "Icon_2$", "Icon_2$"},
        {"a(){};alert(1);function b", "a_____alert_1__function_b", "a(){};alert(1);function_b"},
        {"x'+alert(1)+'", "x__alert_1___", "x\\'+alert(1)+\\'"},
        {"a</script><script>alert(1)</script>", "a__script__script_alert_1___script_",
         "a\\x3C/script>\\x3Cscript>alert(1)\\x3C/script>"},
        {"back\\slash\nline\xE2\x80\xA8", "back_slash_line_", "back\\\\slash\\nline\\u2028"},
        {"delete.svg", "delete_svg", "delete.svg"},
        {"delete", "delete_", "delete"},
        {"3d", "_3d", "3d"},
        {"caf\xC3\xA9", "caf_", "caf\xC3\xA9"},
    };
    const std::string svg = kOpen + std::string("<g/></svg>");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.icon);
        EXPECT_EQ(swsvg::MakeReactTsSource(svg, c.icon).rfind("export function " + std::string(c.react) + "(props", 0),
                  0u);
        EXPECT_NE(swsvg::MakeVueTsSource(svg, c.icon).find("    name: '" + std::string(c.vue) + "'\n  }\n</script>\n"),
                  std::string::npos);
    }
}

}  // namespace

