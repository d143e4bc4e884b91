// The React and Vue components read by their hosts' own tools: Babel
// compiles the React component and React renders it, Vue's compiler
// compiles the single-file component (template and scoped style) and Vue
// renders it. Icons that hold template code compile with their texts as
// data and call nothing; honest icons with a style sheet, use and xlink
// draw what their source draws. The tools come from the npm registry into
// tests/svg/export/hosts/node_modules (scripts/setup.sh installs them from
// the lock file there); without them, or without node, the test says so
// and skips.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/ProcessSpawn.h"
#include "svg/export/CodeTemplates.h"
#include "svg/model/wxlunasvg.h"

namespace fs = std::filesystem;

namespace {

// Turns SVG texts into React and Vue sources, hands them in one batch to a node script, and checks
// what the script reports for each. ReadWithHosts carries the batch out and back as JSON files in
// a temporary folder, and tells a missing tool (a skip) from a failed run (a test failure).
// Readings are matched to components by position alone, so both tests check that the counts agree
// before they index. One test looks for icon text that ran as code, the other compares pixels
// through Draw.
const fs::path kHosts = fs::path(SW_SOURCE_DIR) / "tests/svg/export/hosts";

// Gives an empty string when the file cannot be opened; ReadWithHosts then finds no JSON array in
// it and reports a failure.
std::string ReadHostFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

struct Component {
    std::string id;
    std::string kind;  // "react" or "vue"
    std::string source;
};

// The defaults also stand in for any key that the script leaves out of an item, so a missing "ran"
// reads as false.
struct Reading {
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
    bool ran = false;
    std::string code;
    std::string markup;
    std::string name;  // the component's name as the host reads it
};

// The components as the hosts read them; empty with the reason in `skip`
// when the tools are not installed.
std::vector<Reading> ReadWithHosts(const std::vector<Component>& components, std::string& skip)
{
    // Looks for each package's own package.json, and the first one absent ends the search with its
    // name in the reason. This happens before any temporary folder is made, so a skip here leaves
    // nothing behind.
    for (const char* tool :
         {"@babel/core", "@babel/preset-react", "@babel/preset-typescript", "@vue/compiler-sfc", "react-dom", "vue"}) {
        if (!fs::exists(kHosts / "node_modules" / tool / "package.json")) {
            skip = std::string(tool) + " is not installed in " + kHosts.string() +
                   " (scripts/setup.sh installs it with npm ci)";
            return {};
        }
    }
    // mkdtemp replaces the six X characters in place, which is why the pattern is a writable
    // string. Each run gets a new folder, so parallel runs do not overwrite each other's files.
    std::string pattern = (fs::temp_directory_path() / "sw-code-hosts-XXXXXX").string();
    const fs::path folder = mkdtemp(pattern.data());
    nlohmann::json input = nlohmann::json::array();
    for (const Component& c : components)
        input.push_back({{"id", c.id}, {"kind", c.kind}, {"source", c.source}});
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before node is started to read it.
    std::ofstream(folder / "components.json", std::ios::binary) << input.dump();
    std::string error;
    const swplatform::ProgramEnd end = swplatform::RunProgramAndWait(
        {"node", (kHosts / "read-components.mjs").string(), (folder / "components.json").string()},
        (folder / "readings.json").string(), &error);
    // Must come before remove_all, which deletes the readings together with the input.
    const std::string output = ReadHostFile(folder / "readings.json");
    std::error_code ignored;
    // The error_code overload does not throw, so a folder that cannot be removed does not fail the
    // test.
    fs::remove_all(folder, ignored);
    // Only a program that never started counts as a skip. One that started and ended with a
    // non-zero code fails the expectation below, and its output is still parsed.
    if (!end.started) {
        skip = "node is not installed: " + error;
        return {};
    }
    EXPECT_EQ(end.exitCode, 0) << output;
    std::vector<Reading> readings;
    // With exceptions turned off, bad or empty JSON gives a discarded value, which is not an array
    // and so falls into the failure below.
    const nlohmann::json parsed = nlohmann::json::parse(output, nullptr, false);
    if (!parsed.is_array()) {
        ADD_FAILURE() << "the hosts' reader wrote no readings: " << output;
        return {};
    }
    for (const nlohmann::json& item : parsed) {
        Reading r;
        r.errors = item.value("errors", std::vector<std::string>());
        r.warnings = item.value("warnings", std::vector<std::string>());
        r.ran = item.value("ran", false);
        r.code = item.value("code", std::string());
        r.markup = item.value("markup", std::string());
        r.name = item.value("name", std::string());
        readings.push_back(std::move(r));
    }
    // Does not stop the function; the callers assert the same count again before they pair
    // readings with components.
    EXPECT_EQ(readings.size(), components.size());
    return readings;
}

// Straight RGBA pixels of the text drawn at 48 by 48; empty when it does
// not load.
std::vector<std::uint8_t> Draw(const std::string& svg)
{
    auto document = wxlunasvg::Document::loadFromData(svg);
    if (!document)
        return {};
    const wxlunasvg::Bitmap bitmap = document->renderToBitmap(48, 48, 0xFFFFFFFF);
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < bitmap.height(); ++y) {
        // Rows are copied one at a time because the stride may be wider than 4 bytes per pixel.
        // The result holds no padding, so two drawings can be compared as plain vectors.
        const std::uint8_t* row = bitmap.data() + static_cast<std::ptrdiff_t>(y) * bitmap.stride();
        pixels.insert(pixels.end(), row, row + 4 * bitmap.width());
    }
    return pixels;
}

// Left open on purpose: each use adds a body and the closing tag. The xlink prefix is declared
// here so that bodies can write xlink:href.
constexpr const char* kHostOpen =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"24\" "
    "height=\"24\" viewBox=\"0 0 24 24\">";

TEST(CodeTemplateHosts, ComponentsCompileWithTheIconsTextsAsData)
{
    const struct {
        const char* body;
        const char* shown;  // what the rendered drawing holds of the icon's text or shapes
    } cases[] = {
        {"<text>{{ $options.constructor.constructor(\"alert(1)\")() }}</text>",
         "{{ $options.constructor.constructor(&quot;alert(1)&quot;)() }}"},
        {"<title>{{alert(1)}}</title>", "{{alert(1)}}"},
        {"<text>{<tspan>{alert(1)}</tspan>}</text>", "{alert(1)}"},
        {"<g v-on:click=\"alert(1)\" :title=\"alert(1)\"><path d=\"M0 0h1v1z\"/></g>", "<path"},
        {"<g xmlns:v-on=\"urn:x\" v-on:click=\"alert(1)\"/>", ""},
        {"<foreignObject width=\"9\" height=\"9\"><div xmlns=\"http://www.w3.org/1999/xhtml\">{{alert(1)}}</div>"
         "</foreignObject>",
         "{{alert(1)}}"},
        {"<text>{alert(1)} }{</text>", "{alert(1)} }{"},
        {"<window.alert/><globalThis.alert>x</globalThis.alert><Image/><Function/><path d=\"M0 0h1v1z\"/>", "<path"},
        {"<style>.a{fill:v-bind('alert(1)')} .b{content:\"&lt;/style&gt;&lt;script&gt;alert(1)&lt;/script&gt;\"}"
         "</style><path class=\"a\" d=\"M0 0h1v1z\"/>",
         "<path"},
    };
    std::vector<Component> components;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string svg = kHostOpen + std::string(cases[i].body) + "</svg>";
        // Two components per case, React at even and Vue at odd positions, so component i belongs
        // to case i / 2. The checks below rely on this order.
        components.push_back({"r" + std::to_string(i), "react", swsvg::MakeReactTsSource(svg, "icon")});
        components.push_back({"v" + std::to_string(i), "vue", swsvg::MakeVueTsSource(svg, "icon")});
    }
    // Names that would be code: the function's name and the name string.
    const std::string plain = kHostOpen + std::string("<path d=\"M0 0h1v1z\"/></svg>");
    const std::vector<std::string> names = {"a(){};alert(1);function b", "x'+alert(1)+'",
                                            "a</script><script>alert(1)</script>"};
    for (const std::string& name : names) {
        // The list's current size keeps the ids distinct. Nine cases fill positions 0 to 17, so
        // the first name gives rn18 and vn19.
        components.push_back(
            {"rn" + std::to_string(components.size()), "react", swsvg::MakeReactTsSource(plain, name)});
        components.push_back({"vn" + std::to_string(components.size()), "vue", swsvg::MakeVueTsSource(plain, name)});
    }
    std::string skip;
    const std::vector<Reading> readings = ReadWithHosts(components, skip);
    // A skip also comes with an empty list, so it has to be handled before the size check, which
    // would otherwise fail.
    if (!skip.empty())
        GTEST_SKIP() << skip;
    ASSERT_EQ(readings.size(), components.size());
    for (std::size_t i = 0; i < readings.size(); ++i) {
        const Reading& r = readings[i];
        // Positions from 18 on come from the names, not the cases; cases[i / 2] would run past the
        // array for them.
        if (i >= 2 * std::size(cases)) {
            SCOPED_TRACE(components[i].source);
            // The streamed message is evaluated only when the expectation fails, so front() is not
            // called on an empty list.
            EXPECT_TRUE(r.errors.empty()) << r.errors.front();
            EXPECT_FALSE(r.ran) << r.code;
            EXPECT_NE(r.markup.find("<path"), std::string::npos) << r.markup;
            // Vue keeps the name as written, blanks aside.
            if (components[i].kind == "vue") {
                // Undoes the pairing after the 18 case components: position 21 gives (21 - 18) / 2
                // = 1, the second name.
                std::string expected = names[(i - 2 * std::size(cases)) / 2];
                std::replace(expected.begin(), expected.end(), ' ', '_');
                EXPECT_EQ(r.name, expected);
            }
            continue;
        }
        SCOPED_TRACE(components[i].kind + ": " + cases[i / 2].body);
        EXPECT_TRUE(r.errors.empty()) << r.errors.front() << "\n" << components[i].source;
        EXPECT_FALSE(r.ran) << r.code;
        EXPECT_NE(r.markup.find(cases[i / 2].shown), std::string::npos) << r.markup << "\n" << r.code;
        // Markup held in the icon's text or style may show up in the rendering only in a form that
        // opens no script element.
        EXPECT_EQ(r.markup.find("<script"), std::string::npos) << r.markup;
    }
}

TEST(CodeTemplateHosts, HonestIconsDrawWhatTheirSourceDraws)
{
    const char* bodies[] = {
        "<style>.a{fill:#36c}</style><path class=\"a\" d=\"M2 2h20v20H2z\"/>",
        "<style type=\"text/css\">g &gt; .b{fill:#c33} #c{stroke:#093;stroke-width:2}</style>"
        "<g><rect class=\"b\" x=\"2\" y=\"2\" width=\"8\" height=\"8\"/></g><circle id=\"c\" cx=\"17\" cy=\"17\" "
        "r=\"4\" "
        "fill=\"none\"/>",
        "<defs><path id=\"p\" d=\"M0 0h8v8H0z\"/></defs><use xlink:href=\"#p\" x=\"2\" y=\"2\" fill=\"#36c\"/>"
        "<use href=\"#p\" x=\"14\" y=\"14\" fill=\"#c33\"/>",
        "<style>.a{fill:#36c}</style><defs><linearGradient id=\"g\"><stop offset=\"0\" stop-color=\"#f00\"/>"
        "<stop offset=\"1\" stop-color=\"#00f\"/></linearGradient><path id=\"q\" d=\"M0 0h10v10H0z\"/></defs>"
        "<use xlink:href=\"#q\" class=\"a\"/><use xlink:href=\"#q\" x=\"12\" y=\"12\" fill=\"url(#g)\"/>",
    };
    std::vector<Component> components;
    // Same pairing as in the test above: four bodies make eight components, and component i draws
    // bodies[i / 2].
    for (std::size_t i = 0; i < std::size(bodies); ++i) {
        const std::string svg = kHostOpen + std::string(bodies[i]) + "</svg>";
        components.push_back({"r" + std::to_string(i), "react", swsvg::MakeReactTsSource(svg, "icon")});
        components.push_back({"v" + std::to_string(i), "vue", swsvg::MakeVueTsSource(svg, "icon")});
    }
    std::string skip;
    const std::vector<Reading> readings = ReadWithHosts(components, skip);
    if (!skip.empty())
        GTEST_SKIP() << skip;
    ASSERT_EQ(readings.size(), components.size());
    for (std::size_t i = 0; i < readings.size(); ++i) {
        const Reading& r = readings[i];
        SCOPED_TRACE(components[i].kind + ": " + bodies[i / 2]);
        // Stops the test at once, since the markup of a component that did not compile is not
        // worth drawing.
        ASSERT_TRUE(r.errors.empty()) << r.errors.front() << "\n" << components[i].source;
        // React names SVG's attributes in camel case and warns of the
        // written names, which it writes all the same.
        for (const std::string& warning : r.warnings)
            EXPECT_EQ(warning.rfind("Invalid DOM property", 0), 0u) << warning;
        const std::vector<std::uint8_t> source = Draw(kHostOpen + std::string(bodies[i / 2]) + "</svg>");
        // The rendered markup has to load as an SVG document by itself, because it goes through
        // the same Draw as the source.
        const std::vector<std::uint8_t> drawn = Draw(r.markup);
        // Draw gives an empty vector for text that does not load, and two empty vectors would
        // compare equal.
        ASSERT_FALSE(source.empty());
        ASSERT_FALSE(drawn.empty()) << r.markup;
        // Exact equality with no tolerance: both texts are drawn by the same renderer at the same
        // size.
        EXPECT_TRUE(source == drawn) << "the component draws otherwise than its source:\n" << r.markup;
    }
}

}  // namespace
