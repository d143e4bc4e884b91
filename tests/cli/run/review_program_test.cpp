// check and inspect from outside: the built program on temporary trees and,
// when it has been fetched, on a real icon set.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "cli/run/support/CliProgram.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using swcli_test::RunCli;

// The root element is left open: each test adds its body and the closing tag. The xlink prefix is
// declared here because one picture below uses xlink:href, and the root itself counts as an
// element where totals are checked.
const std::string kOpen = "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                          "width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">";

// Every test works in a temporary folder of its own, so file names may recur between tests and a
// whole folder can be given as input.
class ReviewProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The name is filled in by mkdtemp in this array, which therefore cannot be a string
        // constant.
        char pattern[] = "/tmp/sw-review-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root = pattern;
    }
    void TearDown() override
    {
        // With an error code given, a failed removal does not throw and leaves the test's result
        // alone.
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    fs::path Write(const std::string& name, const std::string& bytes)
    {
        const fs::path path = root / name;
        // The stream closes at the end of the statement, so the file is complete when its path is
        // handed to the program. Binary mode matters for the UTF-16 text, whose zero bytes must
        // arrive unaltered.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // Use this where the result is read as JSON; a test that needs the raw text calls RunCli
    // itself. A wrong exit code does not stop the test, but output that does not parse throws.
    json Run(std::vector<std::string> arguments, int expectedExit)
    {
        arguments.push_back("--format");
        arguments.push_back("json");
        const auto result = RunCli(arguments);
        EXPECT_EQ(result.exitCode, expectedExit) << result.out << result.err;
        return json::parse(result.out);
    }
    // Order and repeats are kept, so comparing with a list of one code also proves that nothing
    // else was reported.
    static std::vector<std::string> Codes(const json& envelope)
    {
        std::vector<std::string> codes;
        for (const json& diagnostic : envelope["diagnostics"])
            codes.push_back(diagnostic["code"]);
        return codes;
    }
    fs::path root;
};

// Returns what the command prints to standard output, without trailing newlines and spaces, so
// that it can be compared with a plain value. The exit code is dropped, and the caller has to
// quote any path in the command.
std::string Shell(const std::string& command)
{
    std::string out;
    // If popen fails the pointer is null: the loop does not run, pclose is not called and the
    // result is empty.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), &::pclose);
    char buffer[4096];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe.get()))
        out += buffer;
    while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
        out.pop_back();
    return out;
}

TEST_F(ReviewProgram, CheckWarningsErrorsAndTruncation)
{
    // The added attributes leave the file valid but draw at least one warning.
    const fs::path warned = Write("warned.svg", kOpen + "<path d=\"M1 1h2\" data-x=\"1\" frob=\"2\"/></svg>");
    json result = Run({"check", "--input", warned.string()}, 0);
    EXPECT_EQ(result["status"], "completed");
    EXPECT_GT(result["counts"]["warnings"].get<int>(), 0);
    EXPECT_EQ(result["inputs"][0]["valid"], true);
    // The same file as before: the option alone turns exit code 0 into 1 and the status into
    // failed.
    result = Run({"check", "--input", warned.string(), "--fail-on", "warning"}, 1);
    EXPECT_EQ(result["status"], "failed");
    // An earlier exit code of 3 stays.
    Run({"check", "--input", warned.string(), "--input", (root / "missing.svg").string(), "--fail-on", "warning"}, 3);

    // The 120 unknown elements produce more findings than a result lists. The list stops at 100,
    // the flag says so, and the exit code stays 0.
    std::string many = kOpen;
    for (int i = 0; i < 120; ++i)
        many += "<frob" + std::to_string(i) + "/>";
    result = Run({"check", "--input", Write("many.svg", many + "</svg>").string()}, 0);
    EXPECT_EQ(result["diagnostics"].size(), 100u);
    EXPECT_EQ(result["diagnosticsTruncated"], true);

    // The path is never closed, so the closing svg tag does not match and the XML itself is
    // broken.
    const fs::path broken = Write("broken.svg", kOpen + "<path d=\"M1 1\"></svg>");
    result = Run({"check", "--input", broken.string()}, 1);
    ASSERT_FALSE(result["diagnostics"].empty());
    EXPECT_EQ(result["diagnostics"][0]["code"], "svg.source.xml");
    // Lines are counted from 1, so a positive number means that the place of the error was
    // reported.
    EXPECT_GT(result["diagnostics"][0]["line"].get<int>(), 0);
    EXPECT_EQ(result["counts"]["failed"], 1);
}

TEST_F(ReviewProgram, Utf16MasksAndReferenceBudget)
{
    const std::string ascii = "<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + kOpen + "<path d=\"M1 1h2\"/></svg>";
    // These two bytes are the little-endian byte order mark, so each character's low byte comes
    // first.
    std::string utf16 = "\xFF\xFE";
    // Appending a zero byte to each character is enough only because the text is pure ASCII: 'M'
    // becomes 4D 00.
    for (char c : ascii) {
        utf16 += c;
        utf16 += '\0';
    }
    Run({"check", "--input", Write("wide.svg", utf16).string()}, 0);

    const fs::path masked = Write("mask.svg", kOpen + "<mask id=\"m\"><rect width=\"4\" height=\"4\" fill=\"#fff\"/>"
                                                      "</mask><path d=\"M1 1h2\" mask=\"url(#m)\"/></svg>");
    const std::string surfaces = "CLI v1 raster rendering does not yet support SVG patterns, masks or clip paths because "
                                 "their intermediate surfaces cannot be safely bounded. The source was not changed.";
    // One finding, two severities: check refuses the masked file with an error, while inspect
    // reports it as a warning, calls the file valid and still lists its elements.
    json result = Run({"check", "--input", masked.string()}, 1);
    ASSERT_EQ(Codes(result), std::vector<std::string>{"cli.svg.render_budget"});
    EXPECT_EQ(result["diagnostics"][0]["message"], surfaces);
    EXPECT_EQ(result["diagnostics"][0]["severity"], "error");
    result = Run({"inspect", "--input", masked.string()}, 0);
    EXPECT_EQ(result["diagnostics"][0]["severity"], "warning");
    EXPECT_EQ(result["inputs"][0]["valid"], true);
    EXPECT_TRUE(result["inputs"][0].contains("elements"));

    // Builds a path u0 and a row of use elements that each point at the one before; a last use
    // outside defs points at the end of the row. That last one adds a level, so chain(n) has n + 1
    // levels of reference.
    auto chain = [&](int links) {
        std::string text = kOpen + "<defs><path id=\"u0\" d=\"M1 1h2\"/>";
        for (int i = 1; i <= links; ++i)
            text += "<use id=\"u" + std::to_string(i) + "\" href=\"#u" + std::to_string(i - 1) + "\"/>";
        return text + "</defs><use href=\"#u" + std::to_string(links) + "\"/></svg>";
    };
    // 63 links make 64 levels, the most allowed, and 64 links make 65. With one path at the end of
    // each chain, the node and depth limits in the message are far away, so the level limit
    // decides.
    Run({"check", "--input", Write("chain63.svg", chain(63)).string()}, 0);
    result = Run({"check", "--input", Write("chain64.svg", chain(64)).string()}, 1);
    EXPECT_EQ(result["diagnostics"][0]["message"], "SVG local references exceed the safe rendering budget (100000 "
                                                   "expanded nodes, depth 512, 64 reference levels, no cycles).");

    // A picture loaded from another file is refused by check. Inspect accepts the file with exit
    // code 0 but leaves out its elements, unlike the masked file above.
    const fs::path gated = Write("gated.svg", kOpen + "<image href=\"x.png\" width=\"1\" height=\"1\"/></svg>");
    result = Run({"check", "--input", gated.string()}, 1);
    EXPECT_EQ(Codes(result), std::vector<std::string>{"cli.svg.unsupported_resource"});
    result = Run({"inspect", "--input", gated.string()}, 0);
    EXPECT_FALSE(result["inputs"][0].contains("elements"));

    // A failed check still leaves its report, holding the printed result.
    result = Run({"check", "--input", masked.string(), "--report", (root / "r.json").string()}, 1);
    EXPECT_EQ(result["report"]["written"], true);
    std::ifstream saved(root / "r.json");
    // The saved report equals the whole printed result, so it also holds the entry that says the
    // report was written.
    EXPECT_EQ(json::parse(saved), result);
}

// What runs script, loads a document or reaches outside the file, in any
// namespace and however spelled, is refused by check and by every road that
// writes, naming the file and what was found, and nothing is written.
TEST_F(ReviewProgram, ActiveMarkupIsRefusedOnEveryRoad)
{
    const std::string xhtml = "http://www.w3.org/1999/xhtml";
    // The name serves as the file name and must appear in the output, as must the text in found. A
    // row may leave out before, which only prolog.svg sets. Some rows hide the name:
    // "&#106;avascript" reads as "javascript" once XML resolves it, and "\69mage-set" as
    // "image-set", since 69 is the code of "i" in a CSS escape.
    const struct {
        const char* name;
        std::string body;
        const char* found;
        std::string before = {};  // ahead of the root
    } hostile[] = {
        {"frame.svg", "<iframe xmlns=\"" + xhtml + "\" srcdoc=\"&lt;script&gt;1&lt;/script&gt;\"/>", "iframe"},
        {"noted.svg", "<metadata><script>alert(1)</script></metadata>", "script"},
        {"prefixed.svg", "<h:div xmlns:h=\"" + xhtml + "\"><h:ScRiPt>1</h:ScRiPt></h:div>", "ScRiPt"},
        {"handled.svg", "<handler type=\"application/ecmascript\">1</handler>", "handler"},
        {"animated.svg",
         "<a id=\"r\"><animate attributeName=\"href\" values=\"#r;&#106;avascript:alert(1)\"/></a>", "animate"},
        {"meta.svg", "<meta xmlns=\"" + xhtml + "\" http-equiv=\"refresh\" content=\"0;url=http://127.0.0.1:9/\"/>",
         "meta"},
        // CSS that fetches through a function, in a shape's, the root's and
        // a rule's CSS, and loading markup a page reads whatever xmlns says.
        {"shape-css.svg", "<rect width=\"2\" height=\"2\" style=\"background:image-set('http://127.0.0.1:9/a' 1x)\"/>",
         "rect"},
        {"escaped-css.svg", "<g style=\"background:\\69mage-set('http://127.0.0.1:9/a' 1x)\"/>", "style"},
        {"rule-css.svg", "<style>.a{background:-webkit-cross-fade(url(#a), -webkit-image-set('b.png' 1x), 50%)}</style>",
         "style"},
        {"no-namespace.svg", "<foreignObject width=\"4\" height=\"4\"><object xmlns=\"\" data=\"http://127.0.0.1:9/o\"/>"
                             "</foreignObject>", "object"},
        {"comment.svg", "<!--><img src=x onerror=alert(1)>-->", "comment"},
        {"title-section.svg", "<title><![CDATA[><img src=x onerror=alert(1)>]]></title>", "title"},
        {"slash-namespace.svg", "<foreignObject width=\"4\" height=\"4\"><object xmlns=\"" + xhtml +
                                "/\" data=\"http://127.0.0.1:9/o\"/></foreignObject>", "object"},
        // What a page reads otherwise than XML once the text is inlined:
        // an HTML element it keeps open, an attribute name it folds, a
        // comment before the root it ends early, a section it ends at ">".
        {"self-closed.svg", "<title><b xmlns=\"" + xhtml + "\"/></title><style>/* a */</style>", "keeps open"},
        {"font-case.svg", "<font COLOR=\"red\"/>", "font"},
        {"image-sources.svg", "<link rel=\"preload\" as=\"image\" imagesrcset=\"http://127.0.0.1:9/a.png\"/>",
         "link"},
        {"set-case.svg", "<a id=\"r\"><set ATTRIBUTENAME=\"href\" TO=\"http://127.0.0.1:9/\"/></a>", "set"},
        {"set-blank.svg", "<a id=\"r\"><set attributeName=\" href\" to=\"http://127.0.0.1:9/\"/></a>", "set"},
        {"section.svg", "<style><![CDATA[a{font-family:\"</style><img src=x onerror=alert(1)>\"}]]></style>", "CDATA"},
        {"prolog.svg", "", "comment", "<!--><img src=x onerror=alert(1)>-->\n"},
        {"epilogue-void.svg", "<title>a<br xmlns=\"" + xhtml + "\"></br></title>", "reads as two"},
    };
    // Each row holds the command's words and the options it needs; input and output are put in
    // below. A second word that does not begin with a dash is a subcommand.
    const std::vector<std::vector<std::string>> roads = {
        {"check"},
        {"optimize"},
        {"color", "current-color"},
        {"make-versions", "--versions", "dark"},
        {"color", "replace", "--from", "#ff0000", "--to", "#00ff00"},
        {"stroke", "--width", "2"},
        {"transform", "flip", "--axis", "horizontal"},
        {"export", "--type", "png", "--sizes", "16"},
    };
    // Every case goes down every road, 21 x 8 = 168 runs, so a new row in either table is tried
    // against the whole of the other.
    for (const auto& c : hostile) {
        // The added red path gives each command something ordinary to work on, such as the #ff0000
        // that the replace command looks for.
        const fs::path input =
            Write(c.name, c.before + kOpen + c.body + "<path d=\"M1 1h2v2z\" fill=\"#ff0000\"/></svg>");
        for (const std::vector<std::string>& road : roads) {
            SCOPED_TRACE(std::string(c.name) + " through " + road[0] + (road.size() > 1 ? " " + road[1] : ""));
            std::vector<std::string> arguments = road;
            // The input goes right after the command words: at position 2 for "color replace", but
            // at position 1 for "stroke", whose next word is already the option --width, and for
            // "check", which stands alone.
            arguments.insert(arguments.begin() + (road.size() > 1 && road[1][0] != '-' ? 2 : 1),
                             {"--input", input.string()});
            // The output is not created beforehand, so its mere existence afterwards means that
            // something was written. The roads of one case share the name, which works because
            // none of them may create it.
            const fs::path output = root / ("out-" + std::string(c.name));
            if (road[0] != "check") {
                // Export takes a folder and the other writing commands a single file; check takes
                // neither.
                arguments.push_back(road[0] == "export" ? "--output-dir" : "--output");
                arguments.push_back(output.string());
            }
            const auto result = RunCli(arguments);
            // Without the JSON format the findings are plain text, so both streams are searched
            // together and it does not matter which one carries them.
            const std::string printed = result.out + result.err;
            EXPECT_NE(result.exitCode, 0) << printed;
            EXPECT_NE(printed.find("cli.svg.unsupported_resource"), std::string::npos) << printed;
            EXPECT_NE(printed.find(c.name), std::string::npos) << printed;
            EXPECT_NE(printed.find(c.found), std::string::npos) << printed;
            EXPECT_FALSE(fs::exists(output));
        }
    }
}

// What the editor keeps and draws, an embedded raster picture and text,
// passes check and is exported; a picture from a file stays refused.
TEST_F(ReviewProgram, EmbeddedPicturesAndTextPassCheckAndExport)
{
    const std::string png = "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8"
                            "DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==";
    // The exit value is expected from check and from export alike, so the two commands have to
    // agree on each file.
    const struct {
        const char* name;
        std::string body;
        int exit;
    } cases[] = {
        {"picture.svg", "<image x=\"2\" y=\"2\" width=\"20\" height=\"20\" xlink:href=\"" + png + "\"/>", 0},
        {"text.svg", "<text x=\"2\" y=\"20\" font-size=\"16\" fill=\"#ff0000\">Hi</text>", 0},
        {"file.svg", "<image x=\"2\" y=\"2\" width=\"20\" height=\"20\" href=\"a.png\"/>", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path input = Write(c.name, kOpen + c.body + "</svg>");
        Run({"check", "--input", input.string()}, c.exit);
        const fs::path folder = root / ("out-" + std::string(c.name));
        // Unlike the refusal test above, the folder is made first, so that there is one to look
        // into even when the export is refused.
        fs::create_directory(folder);
        Run({"export", "--input", input.string(), "--type", "png", "--sizes", "24", "--output-dir", folder.string()},
            c.exit);
        std::error_code ignored;
        // One comparison covers both outcomes: files after exit code 0, and an empty folder after
        // a refusal.
        EXPECT_EQ(!fs::is_empty(folder, ignored), c.exit == 0);
    }
}

// A symbol sprite is listed as a container by both commands, with a warning
// that check's --fail-on warning turns into a failure; the single-icon gate
// does not judge it (one of its icons holds an image).
TEST_F(ReviewProgram, SpritesAreListedAsContainers)
{
    // The first symbol has a title and the second has only its id, and the second holds the kind
    // of linked picture that check refuses in a single icon.
    const fs::path sprite = Write("sprite.svg", kOpen +
                                                    "<symbol id=\"home\" viewBox=\"0 0 24 24\"><title>Home</title>"
                                                    "<path d=\"M1 1h2\"/></symbol><symbol id=\"photo\">"
                                                    "<image href=\"x.png\" width=\"1\" height=\"1\"/></symbol></svg>");
    const std::string limited = "Container inventory only. Use sprite inspect/export with an explicit entry ID for an "
                                "individual icon.";
    // Both commands must give the same listing, so one set of expectations serves for the two.
    for (const char* command : {"inspect", "check"}) {
        SCOPED_TRACE(command);
        json result = Run({command, "--input", sprite.string()}, 0);
        // Fatal, because the first finding is read next; the exact list also shows that the linked
        // picture brought no finding of its own.
        ASSERT_EQ(Codes(result), std::vector<std::string>{"cli.sprite.limited_inspection"});
        EXPECT_EQ(result["diagnostics"][0]["severity"], "warning");
        EXPECT_EQ(result["diagnostics"][0]["message"], limited);
        // This refers into result, so it must not be used after result is assigned again.
        const json& item = result["inputs"][0];
        EXPECT_EQ(item["valid"], true);
        EXPECT_EQ(item["type"], "svg-sprite");
        EXPECT_EQ(item["inspectionScope"], "sprite-container");
        EXPECT_FALSE(item.contains("elements"));
        ASSERT_EQ(item["entryCount"], 2);
        // The whole object is compared, so an additional key would fail here too. The name comes
        // from the symbol's title, and an editable entry has an empty reason.
        EXPECT_EQ(item["entries"][0], json({{"id", "home"}, {"name", "Home"}, {"editable", true}, {"reason", ""}}));
        EXPECT_EQ(item["entries"][1]["id"], "photo");
        EXPECT_EQ(item["entries"][1]["editable"], false);
        // An entry that cannot be edited has to say why; the wording is left open.
        EXPECT_NE(item["entries"][1]["reason"], "");
    }
    // Only check takes --fail-on.
    EXPECT_EQ(Run({"check", "--input", sprite.string(), "--fail-on", "warning"}, 1)["status"], "failed");
}

TEST_F(ReviewProgram, InspectCountsPaintsAndDigests)
{
    // The rectangle's id is present but empty, and it still counts as an element with an id.
    std::string text = kOpen + "<rect id=\"\" width=\"1\" height=\"1\"/><g id=\"g\">";
    // Counting down makes document order the reverse of byte order, so the test can tell which
    // values were kept from how they were sorted.
    for (int i = 299; i >= 0; --i) {
        // Eight characters hold "#", six digits and the closing zero; 299 gives "#00012b".
        char colour[8];
        std::snprintf(colour, sizeof colour, "#%06x", i);
        text += std::string("<path fill=\"") + colour + "\" d=\"M1 1h2\"/>";
    }
    text += "</g><path style=\"fill:currentColor\" d=\"M1 1h2\"/></svg>";
    const fs::path file = Write("paints.svg", text);
    // The raw text of two runs is compared, so the order of keys and lists must be stable and
    // nothing may vary from run to run. This is why RunCli is called directly.
    const auto first = RunCli({"inspect", "--input-dir", root.string(), "--format", "json"});
    const auto second = RunCli({"inspect", "--input-dir", root.string(), "--format", "json"});
    ASSERT_EQ(first.exitCode, 0) << first.out;
    EXPECT_EQ(first.out, second.out);
    // The folder holds a single file, so the first input is the one written above.
    const json item = json::parse(first.out)["inputs"][0];
    // The root, the rectangle, the group, 300 paths in the group and one after it: 1 + 1 + 1 + 300
    // + 1 = 304.
    EXPECT_EQ(item["elements"]["total"], 304);
    // The rectangle and the group; the root and the paths have no id.
    EXPECT_EQ(item["elements"]["withId"], 2);
    EXPECT_EQ(item["elements"]["byType"]["path"], 301);
    // The keyword appears only inside a style attribute, so this shows that inline CSS is read as
    // well.
    EXPECT_EQ(item["usesCurrentColor"], true);
    EXPECT_EQ(item["dimensions"]["viewBox"], "0 0 24 24");
    // The first 256 distinct values in document order (#00012b down to
    // #00002c), listed in byte order.
    ASSERT_EQ(item["paints"].size(), 256u);
    EXPECT_EQ(item["paints"].front(), "#00002c");
    EXPECT_EQ(item["paints"].back(), "#00012b");
    // The tool prints the digest before the file name, and a SHA-256 in hex is 64 characters long.
    // The digest is thus of the file's bytes as stored.
    EXPECT_EQ(item["sha256"], Shell("sha256sum '" + file.string() + "'").substr(0, 64));
}

// A real icon set, when scripts/fetch-icons.sh lucide-static has run.
fs::path RealIcons()
{
    // Climbs from the working directory, so the test finds the icons from a build folder at any
    // depth below the one holding .cache. The nearest match wins, and the file system root itself
    // is not searched.
    for (fs::path at = fs::current_path(); !at.empty() && at != at.root_path(); at = at.parent_path()) {
        const fs::path icons = at / ".cache/icons/lucide-static/node_modules/lucide-static/icons";
        if (fs::is_directory(icons))
            return icons;
    }
    // An empty path tells the caller that there are no icons, and the test is then skipped instead
    // of failed.
    return {};
}

TEST(ReviewRealIcons, AgreesWithXmllintAndSha256sum)
{
    const fs::path icons = RealIcons();
    if (icons.empty())
        GTEST_SKIP() << "run scripts/fetch-icons.sh lucide-static first";
    // Without --recursive, to match the listing below, which does not enter subfolders either.
    const auto result = RunCli({"inspect", "--input-dir", icons.string(), "--format", "json"});
    ASSERT_EQ(result.exitCode, 0) << result.out.substr(0, 2000);
    const json envelope = json::parse(result.out);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(icons))
        if (entry.path().extension() == ".svg")
            names.push_back(entry.path().filename().string());
    // A directory is read in no particular order, while the reported inputs are expected sorted;
    // sorting makes index i mean the same file in both lists.
    std::sort(names.begin(), names.end());
    ASSERT_EQ(envelope["inputs"].size(), names.size());
    // Takes files 0, 97, 194 and so on, since each one checked starts three outside commands.
    for (std::size_t i = 0; i < names.size(); i += 97) {
        const json& item = envelope["inputs"][i];
        // Fatal: if the two lists were out of step, the comparisons below would be between
        // different files.
        ASSERT_EQ(item["relativePath"], names[i]);
        const std::string path = (icons / names[i]).string();
        // The tool's answer is text, so the number is turned into text as well. The XPath counts
        // every element including the root, as the program's total does.
        EXPECT_EQ(std::to_string(item["elements"]["total"].get<int>()),
                  Shell("xmllint --xpath 'count(//*)' '" + path + "'"));
        // The XPath asks only whether the attribute is present, so an empty id counts here too.
        EXPECT_EQ(std::to_string(item["elements"]["withId"].get<int>()),
                  Shell("xmllint --xpath 'count(//*[@id])' '" + path + "'"));
        EXPECT_EQ(item["sha256"], Shell("sha256sum '" + path + "'").substr(0, 64));
    }
    // The exit code is not asserted, as real icons may bring findings; what matters is that every
    // file was reviewed.
    const auto checked = RunCli({"check", "--input-dir", icons.string(), "--recursive", "--format", "json"});
    const json checkEnvelope = json::parse(checked.out);
    EXPECT_EQ(checkEnvelope["counts"]["reviewed"], names.size());
}

}  // namespace
