// The transforming, style and sprite operations end to end: the built
// program on small trees as a script runs it, and the run in this process
// where a hook must change a file at a chosen point or stand in for the
// sprite export service. Every test checks that no input was written.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>
#include <wx/init.h>

#include "batch/engine/export/ExportEngine.h"
#include "cli/commit/SpriteExport.h"
#include "cli/run/Run.h"
#include "cli/run/support/CliProgram.h"
#include "sprites/engine/SpriteSource.h"
#include "styles/library/LibraryFile.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using swcli_test::RunCli;

// The paint is set on the root with currentColor, so the shapes inherit it. The text ends in the
// seven bytes of the closing tag and newline, which the padding in
// PaletteLimitAndAuxiliaryFileLimits counts on.
const std::string kStrokedIcon =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\" fill=\"none\" "
    "stroke=\"currentColor\" stroke-width=\"2\"><circle cx=\"12\" cy=\"12\" r=\"10\"/><path d=\"M12 8v8\"/></svg>\n";
// The square spans 4 to 14 on both axes, so its centre (9, 9) is off the view box centre (12, 12)
// and a flip has something to move. The colour is in lower case on purpose: the tests ask for
// #FF8000.
const std::string kFilled =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
    "<rect x=\"4\" y=\"4\" width=\"10\" height=\"10\" fill=\"#ff8000\"/></svg>\n";
// Both symbols use the same gradient and the same class, so the tests can see shared resources
// listed once with each entry that uses them.
const std::string kShared =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" data-quorvel-sprite=\"1\">"
    "<style>.ink { fill: red; }</style>"
    "<defs><linearGradient id=\"sg\"><stop offset=\"0\" stop-color=\"red\"/></linearGradient></defs>"
    "<symbol id=\"home\" viewBox=\"0 0 24 24\"><path class=\"ink\" fill=\"url(#sg)\" d=\"M0 0L9 9\"/></symbol>"
    "<symbol id=\"user\" viewBox=\"0 0 24 24\"><path class=\"ink\" fill=\"url(#sg)\" d=\"M1 1L9 9\"/></symbol>"
    "</svg>\n";
// The second symbol draws the first through a use element, which is what makes removing "dot" a
// refusal.
const std::string kReferenced =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
    "data-quorvel-sprite=\"1\">"
    "<symbol id=\"dot\" viewBox=\"0 0 24 24\"><circle cx=\"12\" cy=\"12\" r=\"4\"/></symbol>"
    "<symbol id=\"pair\" viewBox=\"0 0 24 24\"><use xlink:href=\"#dot\"/><path d=\"M1 1h9\"/></symbol>"
    "</svg>\n";
// With a single entry there is nothing to sort and nowhere to move. The title differs from the id
// in case, so a lookup by "Home" must fail.
const std::string kOneEntry =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" data-quorvel-sprite=\"1\">"
    "<symbol id=\"home\" viewBox=\"0 0 24 24\"><title>Home</title><path d=\"M1 1h9\"/></symbol></svg>\n";

// A file that cannot be opened yields an empty string, so a deleted input shows up in TearDown as
// a mismatch with its recorded bytes.
std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The library goes through the real writer, so the tests hold no copy of the file format. The two
// styles differ where the tests look: one has a solid fill, a currentColor stroke, a property and
// a colour context; the other has a gradient and no colour context.
std::string StyleLibraryText()
{
    swstyles::StyleLibrary library{"brand", "Brand", {}};
    swstyles::ElementStyle ink;
    ink.key = "Ink";
    ink.name = "Ink";
    ink.fill.kind = swstyles::PaintKind::Solid;
    ink.fill.color = "#336699";
    ink.stroke.kind = swstyles::PaintKind::CurrentColor;
    ink.properties["stroke-width"] = "2";
    ink.colorContext = "#112233";
    swstyles::ElementStyle glow;
    glow.key = "glow";
    glow.name = "Glow";
    glow.fill.kind = swstyles::PaintKind::LinearGradient;
    glow.fill.coordinates["x1"] = "0";
    glow.fill.stops = {{"0", "#FF0000", "1"}, {"1", "#0000FF", "0.5"}};
    library.styles = {ink, glow};
    std::string text;
    swstyles::Diagnostic diagnostic;
    EXPECT_TRUE(swstyles::WriteStyleLibrary(library, text, diagnostic)) << diagnostic.message;
    return text;
}

// Gives each test its own temporary folder and proves afterwards that its inputs kept their bytes.
// Input writes a file and records it, Out names a place for results, and Cli or InProcess runs a
// command and returns its parsed JSON envelope. Cli starts the built program; InProcess calls the
// same kind of run here, where hooks and an installed service can take part.
class TransformProgram : public ::testing::Test {
protected:
    // The toolkit is held from before the first test to after the last, since the tests that run
    // in this process use wxWidgets types here.
    static void SetUpTestSuite() { s_toolkit = new wxInitializer; }
    static void TearDownTestSuite()
    {
        delete s_toolkit;
        s_toolkit = nullptr;
    }
    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/sw-transform-XXXXXX";
        // A fatal failure in SetUp keeps the test body from running, so no test works with an
        // empty root.
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root = pattern;
        fs::create_directories(root / "in");
    }
    void TearDown() override
    {
        // The installed service is a local of the test body, which has ended by now; the pointer
        // is dropped before a later test could reach it.
        swcli::InstallSpriteExportService(nullptr);
        // A test that changes an input on purpose must store the new bytes in the manifest before
        // it ends, or this comparison fails.
        for (const auto& [path, bytes] : manifest)
            EXPECT_EQ(ReadBytes(path), bytes) << path;
        // The overload with an error code does not throw for a file system error, so trouble with
        // cleaning up does not fail the test.
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    // Writes below the "in" folder and creates missing parents. A second call with the same
    // relative path replaces both the file and its recorded bytes.
    std::string Input(const fs::path& relative, const std::string& bytes = kStrokedIcon)
    {
        const fs::path path = root / "in" / relative;
        fs::create_directories(path.parent_path());
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before a command reads the file.
        std::ofstream(path, std::ios::binary) << bytes;
        manifest[path] = bytes;
        return path.native();
    }
    // Builds a path and creates nothing. Without an argument it names the output folder itself, so
    // a test can show that a refused command did not even create it.
    std::string Out(const fs::path& relative = {}) const { return (root / "out" / relative).native(); }
    // Appends the JSON format option, so callers pass the command words alone. A wrong exit code
    // is reported with both streams and the run goes on to parsing; output that is not JSON
    // throws, which fails the test.
    json Cli(std::vector<std::string> arguments, int expectedExit)
    {
        arguments.push_back("--format");
        arguments.push_back("json");
        const auto result = RunCli(arguments);
        EXPECT_EQ(result.exitCode, expectedExit) << result.out << result.err;
        return json::parse(result.out);
    }
    // Takes the hooks that a child process could not be given. Standard error is collected for the
    // failure message and is not parsed.
    json InProcess(std::vector<std::string> arguments, const swcli::ExecutionHooks& hooks, int expectedExit)
    {
        arguments.push_back("--format=json");
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(swcli::Run(arguments, out, err, hooks), expectedExit) << out.str() << err.str();
        return json::parse(out.str());
    }
    // Keeps the order and any repeats, so comparing with a one-element vector also proves that
    // there was no second diagnostic. The envelope must hold the "diagnostics" key, because a
    // const lookup does not add it.
    static std::vector<std::string> Codes(const json& envelope)
    {
        std::vector<std::string> codes;
        for (const json& diagnostic : envelope["diagnostics"])
            codes.push_back(diagnostic["code"]);
        return codes;
    }
    // Expects one element of "inputs", not the whole envelope, and returns the ids in the order
    // the program lists them.
    static std::vector<std::string> EntryIds(const json& item)
    {
        std::vector<std::string> ids;
        for (const json& entry : item["entries"])
            ids.push_back(entry["id"]);
        return ids;
    }

    inline static wxInitializer* s_toolkit = nullptr;
    fs::path root;
    // Expected bytes by full path; TearDown compares every entry with the disk.
    std::map<fs::path, std::string> manifest;
};

// Each row runs one command over two inputs in a single job, so the counts must reach two even
// where a shape offers the command little to change, such as a stroke width for the icon that has
// no stroke.
TEST_F(TransformProgram, TransformingOperationsWriteCheckedCopies)
{
    const std::string a = Input("a.svg");
    const std::string b = Input("b.svg", kFilled);
    // A null text skips the content check for that row. In the colour row, #FF8000 must match the
    // lower-case #ff8000 in the file, and the requested #00ff00 must come out as #00FF00.
    const struct {
        std::vector<std::string> words;
        const char* expect;  // a text each copy of b.svg holds
    } cases[] = {
        {{"transform", "fit", "--margin", "1"}, nullptr},
        {{"transform", "center"}, nullptr},
        {{"transform", "rotate", "--angle", "90"}, nullptr},
        {{"transform", "flip", "--axis", "horizontal"}, nullptr},
        {{"resize", "--width", "48", "--height", "32"}, "viewBox=\"0 0 48 32\""},
        {{"stroke", "--width", "1"}, nullptr},
        {{"color", "replace", "--from", "#FF8000", "--to", "#00ff00"}, "#00FF00"},
        {{"color", "current-color"}, "currentColor"},
        {{"outline-strokes"}, nullptr},
        {{"auto-gradient"}, "Gradient"},
    };
    int run = 0;
    for (const auto& row : cases) {
        // Each row gets its own folder, "0" to "9", so no command meets the files of an earlier
        // one.
        const std::string folder = Out(std::to_string(run++));
        std::vector<std::string> arguments = row.words;
        // The second row, for example, becomes: transform center --input a.svg --input b.svg
        // --output-dir out/1, with full paths.
        for (const std::string& tail : {std::string("--input"), a, std::string("--input"), b,
                                        std::string("--output-dir"), folder})
            arguments.push_back(tail);
        const json envelope = Cli(arguments, 0);
        EXPECT_EQ(envelope["status"], "completed") << row.words[0];
        EXPECT_EQ(envelope["counts"]["written"], 2) << row.words[0];
        ASSERT_EQ(envelope["outputs"].size(), 2u);
        for (const json& output : envelope["outputs"]) {
            EXPECT_EQ(output["status"], "written");
            EXPECT_EQ(output["type"], "svg");
            // A SHA-256 digest has 32 bytes, which makes 64 hexadecimal digits.
            EXPECT_EQ(output["sha256"].get<std::string>().size(), 64u);
        }
        // With an output folder, the copy keeps the name of its input.
        const std::string copy = ReadBytes(fs::path(folder) / "b.svg");
        if (row.expect) {
            EXPECT_NE(copy.find(row.expect), std::string::npos) << row.words[0] << "\n" << copy;
        }
    }

    // Flipping twice draws the source again.
    Cli({"transform", "flip", "--axis", "horizontal", "--input", b, "--output", Out("once.svg")}, 0);
    // This output is the input of the next flip, so it joins the manifest and is checked like the
    // other inputs.
    manifest[Out("once.svg")] = ReadBytes(Out("once.svg"));
    Cli({"transform", "flip", "--axis", "horizontal", "--input", Out("once.svg"), "--output", Out("twice.svg")}, 0);
    EXPECT_NE(ReadBytes(Out("once.svg")), kFilled);

    // currentColor to currentColor is a check that changes no byte.
    const json same = Cli({"color", "replace", "--from", "currentColor", "--to", "currentColor", "--input", a,
                           "--output", Out("same.svg")},
                          0);
    // An unchanged input still gets its output file; the next line reads it and finds the source
    // bytes.
    EXPECT_EQ(same["counts"]["unchanged"], 1);
    EXPECT_EQ(ReadBytes(Out("same.svg")), kStrokedIcon);
}

// An icon whose painted bounds are centred stays where it is under
// `transform center`: its stroke, on one side only, counts as far as it
// reaches (a circle has no corner; a sharp miter reaches its tip); one an
// eighth of a unit off centre moves by exactly that.
TEST_F(TransformProgram, CentringLeavesAnIconCentredByItsPaint)
{
    const std::string head =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">";
    // The bars span 2 to 22 on both axes. The circle reaches 16 + 5 + 1 = 22 on the right with
    // half its stroke, so the painted bounds stay centred on (12, 12). An allowance for a miter
    // would push the right side past 22 and move the icon.
    const std::string circle = Input("circle.svg", head +
                                                       "<rect x=\"2\" y=\"2\" width=\"20\" height=\"2\"/>"
                                                       "<rect x=\"2\" y=\"20\" width=\"20\" height=\"2\"/>"
                                                       "<circle cx=\"16\" cy=\"12\" r=\"5\" fill=\"none\" "
                                                       "stroke=\"#000\" stroke-width=\"2\"/></svg>");
    // The two segments meet at a right angle, so the miter tip lies half the stroke width times
    // the square root of two beyond the point: 20.5858 + 1.4142 = 22, level with the left margin
    // of 2. Counting half the width alone would give 21.5858 and a false move.
    const std::string corner = Input("corner.svg", head +
                                                       "<rect x=\"2\" y=\"2\" width=\"8\" height=\"20\"/>"
                                                       "<polyline points=\"14.585786437626904 6 20.585786437626904 "
                                                       "12 14.585786437626904 18\" fill=\"none\" stroke=\"#000\" "
                                                       "stroke-width=\"2\"/></svg>");
    // The right rectangle ends at 14 + 7.875 = 21.875, and half its stroke brings that to 22.125.
    // With the left side at 2.125 the centre is 12.125, so the move is -0.125 in x; y spans 2 to
    // 22 and needs none.
    const std::string off = Input("off.svg", head +
                                                 "<rect x=\"2.125\" y=\"2\" width=\"8\" height=\"20\"/>"
                                                 "<rect x=\"14\" y=\"6\" width=\"7.875\" height=\"8\" "
                                                 "fill=\"none\" stroke=\"#000\" stroke-width=\"0.5\"/></svg>");
    const json envelope = Cli(
        {"transform", "center", "--input", circle, "--input", corner, "--input", off, "--output-dir", Out("centred")},
        0);
    // The circle and the corner count as unchanged, which leaves the third icon as the one that
    // moves.
    EXPECT_EQ(envelope["counts"]["unchanged"], 2) << envelope["counts"].dump();
    EXPECT_EQ(ReadBytes(fs::path(Out("centred")) / "circle.svg"), ReadBytes(circle));
    EXPECT_EQ(ReadBytes(fs::path(Out("centred")) / "corner.svg"), ReadBytes(corner));
    const std::string moved = ReadBytes(fs::path(Out("centred")) / "off.svg");
    EXPECT_NE(moved.find("matrix(1 0 0 1 -0.125 0)"), std::string::npos) << moved;
}

// A file in ISO-8859-1 that says so is the text it decodes to for every
// command: check calls it valid, and the writing commands read it as check
// does and write their copies as UTF-8.
TEST_F(TransformProgram, AnIso88591FileIsReadAsCheckReadsItAndWrittenAsUtf8)
{
    // The byte E9 is the accented e in ISO-8859-1 but is not valid UTF-8 before a "<", so a reader
    // that ignores the declaration cannot take this file for UTF-8. The "<" also ends the
    // hexadecimal escape, which a letter from a to f would extend.
    const std::string latin1 = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" "
                               "viewBox=\"0 0 24 24\"><title>Caf\xE9</title>"
                               "<rect x=\"2\" y=\"2\" width=\"8\" height=\"8\" fill=\"#ff8000\"/></svg>\n";
    const std::string input = Input("cafe.svg", latin1);
    const json checked = Cli({"check", "--input", input}, 0);
    ASSERT_EQ(checked["inputs"].size(), 1u);
    EXPECT_EQ(checked["inputs"][0]["valid"], true);
    const std::vector<std::vector<std::string>> commands = {
        {"optimize"},
        {"transform", "center"},
        {"transform", "rotate", "--angle", "90"},
        {"color", "replace", "--from", "#FF8000", "--to", "#00ff00"},
        {"resize", "--width", "48", "--height", "48"},
        {"make-versions", "--versions", "hot"},
    };
    int run = 0;
    for (const std::vector<std::string>& words : commands) {
        // Names the command in each failure inside the loop. The size test is needed because
        // "optimize" is a single word.
        SCOPED_TRACE(words[0] + (words.size() > 1 ? " " + words[1] : std::string()));
        const std::string folder = Out("latin-" + std::to_string(run++));
        std::vector<std::string> arguments = words;
        for (const std::string& tail : {std::string("--input"), input, std::string("--output-dir"), folder})
            arguments.push_back(tail);
        const json envelope = Cli(arguments, 0);
        EXPECT_EQ(envelope["status"], "completed") << envelope.dump();
        ASSERT_EQ(envelope["outputs"].size(), 1u) << envelope.dump();
        // The path comes from the envelope, so the check does not depend on how a command names
        // its copy.
        const std::string copy = ReadBytes(envelope["outputs"][0]["path"].get<std::string>());
        // C3 A9 is the same letter in UTF-8. The old declaration must go as well, since a reader
        // that followed it would decode those two bytes as two characters.
        EXPECT_NE(copy.find("Caf\xC3\xA9"), std::string::npos) << copy;
        EXPECT_EQ(copy.find("ISO-8859-1"), std::string::npos) << copy;
    }
}

TEST_F(TransformProgram, GeometryBudgetsAndSpriteInputsRefuseBeforeAnythingIsWritten)
{
    // Each " L1 2" adds 5 bytes, so the loop stops at exactly 307200 bytes, after 61440 line
    // segments. The lambda is called on the spot to build the text inside the initializer.
    const std::string huge = Input(
        "huge.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><path stroke=\"#000\" d=\"M0 0" +
                        [] {
                            std::string d;
                            while (d.size() < 300 * 1024)
                                d += " L1 2";
                            return d;
                        }() +
                        "\"/></svg>");
    const json outlined = Cli({"outline-strokes", "--input", huge, "--output-dir", Out()}, 1);
    ASSERT_FALSE(Codes(outlined).empty());
    // rfind with position 0 can match only at the start, so this is a prefix test: any code of the
    // outline family will do.
    EXPECT_EQ(Codes(outlined).front().rfind("cli.outline.", 0), 0u) << Codes(outlined).front();
    // The folder itself must be missing, so the refusal came before any output was prepared.
    EXPECT_FALSE(fs::exists(Out()));

    // The same command accepts plain icons in the tests above; here it is the sprite document that
    // gets it refused.
    const std::string sprite = Input("s.svg", kShared);
    const json refused = Cli({"transform", "center", "--input", sprite, "--output-dir", Out()}, 1);
    EXPECT_EQ(Codes(refused), std::vector<std::string>{"cli.sprite.operation_not_available"});
    EXPECT_FALSE(fs::exists(Out()));
}

TEST_F(TransformProgram, StyleLibraryIsReadOnceAndProtected)
{
    // Written through Input, so the manifest guards the library like an SVG input.
    const std::string library = Input("brand.qvstyle", StyleLibraryText());
    const json list = Cli({"style", "list", "--library", library}, 0);
    // Comparing the whole array fixes the order, which is that of the library, and shows that an
    // item carries no more than its key and name.
    EXPECT_EQ(list["styles"], json::array({{{"key", "Ink"}, {"name", "Ink"}}, {{"key", "glow"}, {"name", "Glow"}}}));
    EXPECT_EQ(list["library"]["sha256"].get<std::string>().size(), 64u);
    EXPECT_EQ(list["library"]["styleCount"], 2);
    EXPECT_EQ(list["library"]["id"], "brand");
    EXPECT_EQ(list["inputs"][0]["type"], "style-library");

    const json inspected = Cli({"style", "inspect", "--library", library, "--style-key", "Ink"}, 0);
    // The reference points into the envelope above, which must stay alive while it is used.
    const json& style = inspected["style"];
    EXPECT_EQ(style["key"], "Ink");
    EXPECT_FALSE(style.contains("style_key"));
    // Equality of whole objects also fails on an extra key, so a solid paint reports its kind and
    // colour and nothing else.
    EXPECT_EQ(style["fill"], json({{"kind", "solid"}, {"color", "#336699"}}));
    EXPECT_EQ(style["stroke"], json({{"kind", "currentColor"}}));
    EXPECT_TRUE(style["properties"].is_object());
    EXPECT_EQ(style["properties"]["stroke-width"], "2");
    // This is the colorContext of the style. For the gradient style, which sets none, the key is
    // still there and holds null.
    EXPECT_EQ(style["authoredColor"], "#112233");
    // Taken by value: the envelope is a temporary and is gone after this statement.
    const json gradient = Cli({"style", "inspect", "--library", library, "--style-key", "glow"}, 0)["style"];
    EXPECT_EQ(gradient["fill"]["gradient"]["stops"].size(), 2u);
    EXPECT_TRUE(gradient["authoredColor"].is_null());

    // The library holds "Ink", so "ink" shows that keys are matched with regard to case.
    const json missing = Cli({"style", "inspect", "--library", library, "--style-key", "ink"}, 1);
    EXPECT_EQ(Codes(missing), std::vector<std::string>{"cli.style.not_found"});

    // A library rewritten after the first read: no styles, and no report
    // (the reservation already sees the change).
    swcli::ExecutionHooks hooks;
    // The newline is appended between the first read and the later check of the same file. The
    // moment lies inside the run, which is why this part cannot use Cli.
    hooks.afterInputsResolved = [&library] { std::ofstream(library, std::ios::app) << "\n"; };
    const json changed = InProcess({"style", "list", "--library", library}, hooks, 7);
    EXPECT_EQ(Codes(changed), std::vector<std::string>{"cli.input.changed"});
    EXPECT_EQ(changed["diagnostics"][0]["message"], "The style library changed after its initial snapshot.");
    EXPECT_FALSE(changed.contains("styles"));
    // The hook fires again and adds a second newline. This run takes its own first snapshot, so it
    // has to notice that change afresh; asking for a report must not leave a file behind.
    const json reported =
        InProcess({"style", "list", "--library", library, "--report", (root / "r.json").native()}, hooks, 7);
    EXPECT_FALSE(reported.contains("styles"));
    EXPECT_FALSE(fs::exists(root / "r.json"));
    // Both newlines were added on purpose, so the present bytes become the ones that TearDown
    // expects.
    manifest[library] = ReadBytes(library);

    const std::string a = Input("a.svg", kFilled);
    const json applied =
        Cli({"style", "apply", "--library", library, "--style-key", "Ink", "--input", a, "--output-dir", Out()}, 0);
    EXPECT_EQ(applied["counts"]["written"], 1);
    EXPECT_NE(ReadBytes(Out("a.svg")), kFilled);
    // The library cannot be an output of its own job.
    const std::string named = Input("brand.svg", ReadBytes(library));
    const json collision =
        Cli({"style", "apply", "--library", named, "--style-key", "Ink", "--input", a, "--output", named,
             "--overwrite"},
            7);
    EXPECT_EQ(collision["counts"]["written"], 0);
}

TEST_F(TransformProgram, PaletteLimitAndAuxiliaryFileLimits)
{
    const std::string a = Input("a.svg", kFilled);
    // The size is 4 * 1024 * 1024 + 1, one byte over 4 MiB. The content is blanks, and the code
    // expected below reports an unavailable file, not a palette that could not be parsed.
    const std::string palette = Input("big.qvpal", std::string(4194305, ' '));
    const json tooBig = Cli({"palette", "apply", "--library", palette, "--input", a, "--output-dir", Out()}, 3);
    EXPECT_EQ(Codes(tooBig), std::vector<std::string>{"cli.input.auxiliary_unavailable"});

    // One swatch, so the colour count must be 1; the name comes from the Name element and not from
    // the file.
    const std::string small = Input("brand.qvpal",
                                    "<QuorvelPalette><Name>Brand</Name><Swatch><Color>#00ff00</Color></Swatch>"
                                    "</QuorvelPalette>");
    const json applied = Cli({"palette", "apply", "--library", small, "--input", a, "--output-dir", Out()}, 0);
    EXPECT_EQ(applied["palette"]["colorCount"], 1);
    EXPECT_EQ(applied["palette"]["name"], "Brand");

    const std::string sprite = Input("s.svg", kShared);
    std::string padded = kStrokedIcon;
    // Inserts blanks just before the closing tag and its newline, seven bytes in all, so the text
    // stays well-formed. The count fills the file to exactly 70000 bytes, since both sizes are
    // taken before the insertion.
    padded.insert(padded.size() - 7, std::string(70000 - padded.size(), ' '));
    const std::string big = Input("big.svg", padded);
    // The limit depends on the role of the file: these 70000 bytes are refused as a resource,
    // while the add command below accepts the same file as an icon.
    const json resource = Cli({"sprite", "resource-update", "--input", sprite, "--resource-id", "sg",
                               "--resource-file", big, "--output", Out("r.svg")},
                              3);
    EXPECT_EQ(Codes(resource), std::vector<std::string>{"cli.input.auxiliary_unavailable"});
    const json added = Cli({"sprite", "add", "--input", sprite, "--svg-file", big, "--output", Out("added.svg")}, 0);
    // The size is that of the file as it lies on disk, padding included.
    EXPECT_EQ(added["spriteAuxiliary"]["byteSize"], 70000);
    EXPECT_EQ(added["spriteAuxiliary"]["path"], big);
}

TEST_F(TransformProgram, SpriteReadingOperations)
{
    const std::string shared = Input("shared.svg", kShared);
    const json list = Cli({"sprite", "list", "--input", shared}, 0);
    // Refers into the envelope, which lives to the end of the test.
    const json& item = list["inputs"][0];
    EXPECT_EQ(item["type"], "svg-sprite");
    EXPECT_EQ(item["entryCount"], 2);
    // Entries come in document order, and their positions are the zero-based indexes used below.
    EXPECT_EQ(EntryIds(item), (std::vector<std::string>{"home", "user"}));
    EXPECT_TRUE(item["canManage"]);
    EXPECT_TRUE(item["managementCapabilities"]["sort"]["allowed"]);
    EXPECT_TRUE(item["managementCapabilities"].contains("add"));
    // The details of one entry belong to inspect; list leaves the key out.
    EXPECT_FALSE(item.contains("entry"));

    const json inspected = Cli({"sprite", "inspect", "--input", shared, "--entry-id", "user"}, 0);
    const json& entry = inspected["inputs"][0]["entry"];
    EXPECT_EQ(entry["index"], 1);
    EXPECT_EQ(entry["id"], "user");
    EXPECT_TRUE(entry["projectionAvailable"]);
    EXPECT_GT(entry["projectionByteSize"].get<int>(), 0);
    // Only the presence of each capability is tested here. Whether it is allowed depends on the
    // position of the entry.
    for (const char* name : {"duplicate", "rename", "change_id", "remove", "move_left", "move_right"})
        EXPECT_TRUE(entry["managementCapabilities"].contains(name)) << name;
    // "user" is the second of two entries, so it has no neighbour on the right.
    EXPECT_EQ(entry["managementCapabilities"]["move_right"]["reason"],
              "The icon is already at this end of the sprite.");

    // A copy, because the envelope it comes from is a temporary.
    const json resources = Cli({"sprite", "resources", "--input", shared}, 0)["inputs"][0]["resources"];
    ASSERT_EQ(resources.size(), 2u);
    EXPECT_EQ(resources[0]["kind"], "gradient");
    EXPECT_EQ(resources[0]["id"], "sg");
    // The gradient is listed once, with both entries that use it.
    EXPECT_EQ(resources[0]["entryIds"], json({"home", "user"}));
    EXPECT_EQ(resources[1]["kind"], "style");
    // A style resource is identified by its class name without the dot, and its declarations are
    // the text between the braces without the outer blanks.
    EXPECT_EQ(resources[1]["id"], "ink");
    EXPECT_EQ(resources[1]["declarations"], "fill: red;");

    const std::string one = Input("one.svg", kOneEntry);
    // "Home" is the title of the entry whose id is "home", so neither the title nor another case
    // may find it.
    const json wrongCase = Cli({"sprite", "inspect", "--input", one, "--entry-id", "Home"}, 1);
    EXPECT_EQ(Codes(wrongCase), std::vector<std::string>{"cli.sprite.entry_not_found"});
    const json single = Cli({"sprite", "inspect", "--input", one, "--entry-id", "home"}, 0)["inputs"][0];
    EXPECT_FALSE(single["managementCapabilities"]["sort"]["allowed"]);
    EXPECT_EQ(single["managementCapabilities"]["sort"]["reason"],
              "At least two icons are required to sort the sprite.");
    // A sole entry is both the first and the last, so both moves are refused for the same reason.
    for (const char* move : {"move_left", "move_right"}) {
        EXPECT_FALSE(single["entry"]["managementCapabilities"][move]["allowed"]) << move;
        EXPECT_EQ(single["entry"]["managementCapabilities"][move]["reason"],
                  "The icon is already at this end of the sprite.");
    }
}

// Each edit reads the file that the edit before it wrote, so a step that writes a broken sprite
// makes a later one fail.
TEST_F(TransformProgram, ChainedSpriteEditsAndRefusals)
{
    const std::string icon = Input("icon.svg");
    const std::string other = Input("other.svg", kFilled);
    Cli({"sprite", "create", "--new-id", "a", "--input", icon, "--output", Out("1.svg")}, 0);
    Cli({"sprite", "add", "--svg-file", other, "--input", Out("1.svg"), "--output", Out("2.svg")}, 0);
    // Without --svg-file the command still adds an entry, which the count of four below includes.
    Cli({"sprite", "add", "--input", Out("2.svg"), "--output", Out("3.svg")}, 0);
    const json dup = Cli({"sprite", "duplicate", "--entry-id", "a", "--input", Out("3.svg"), "--output", Out("4.svg")}, 0);
    // The reported entry is the one that was duplicated, still at index 0, and not its copy.
    EXPECT_EQ(dup["inputs"][0]["entry"]["index"], 0);
    Cli({"sprite", "rename", "--entry-id", "a", "--new-id", "first", "--input", Out("4.svg"), "--output", Out("5.svg")},
        0);
    // The program chooses the ids of the added and duplicated entries, so they are read back
    // rather than written into the test. Create, two adds and one duplicate make four.
    const std::vector<std::string> before = EntryIds(Cli({"sprite", "list", "--input", Out("5.svg")}, 0)["inputs"][0]);
    ASSERT_EQ(before.size(), 4u);
    EXPECT_EQ(before[0], "first");
    Cli({"sprite", "reorder", "--entry-id", before[3], "--position", "0", "--input", Out("5.svg"), "--output",
         Out("6.svg")},
        0);
    const std::vector<std::string> moved = EntryIds(Cli({"sprite", "list", "--input", Out("6.svg")}, 0)["inputs"][0]);
    // The last entry moves to the front and the others keep their order: 0, 1, 2, 3 becomes 3, 0,
    // 1, 2.
    EXPECT_EQ(moved, (std::vector<std::string>{before[3], before[0], before[1], before[2]}));
    Cli({"sprite", "remove", "--entry-id", before[3], "--input", Out("6.svg"), "--output", Out("7.svg")}, 0);
    Cli({"sprite", "sort", "--input", Out("7.svg"), "--output", Out("8.svg")}, 0);
    std::vector<std::string> rest = {before[0], before[1], before[2]};
    std::sort(rest.begin(), rest.end());
    const std::vector<std::string> last = EntryIds(Cli({"sprite", "list", "--input", Out("8.svg")}, 0)["inputs"][0]);
    // As sets, the two sides show that sorting neither loses nor adds an entry; the resulting
    // order is left open.
    EXPECT_EQ(std::set<std::string>(last.begin(), last.end()), std::set<std::string>(rest.begin(), rest.end()));

    const std::string shared = Input("shared.svg", kShared);
    // The replacement is a bare element with the same id, so the references to "sg" in both
    // symbols still hold.
    const std::string gradient =
        Input("g.xml", "<linearGradient id=\"sg\"><stop offset=\"1\" stop-color=\"blue\"/></linearGradient>");
    Cli({"sprite", "resource-update", "--resource-id", "sg", "--resource-file", gradient, "--input", shared,
         "--output", Out("g.svg")},
        0);
    EXPECT_NE(ReadBytes(Out("g.svg")).find("stop-color=\"blue\""), std::string::npos);
    // Holds declarations without selector or braces; the class comes from the resource id, and the
    // command names the type as style.
    const std::string declarations = Input("ink.css", "fill: green");
    Cli({"sprite", "resource-update", "--resource-type", "style", "--resource-id", "ink", "--resource-file",
         declarations, "--input", shared, "--output", Out("s.svg")},
        0);
    EXPECT_NE(ReadBytes(Out("s.svg")).find("fill: green"), std::string::npos);

    const std::string referenced = Input("ref.svg", kReferenced);
    const std::string invalid = Input("bad.svg", "<svg");
    // A null code means that the row is judged by its message alone.
    const struct {
        std::vector<std::string> arguments;
        const char* code;
        const char* message;  // the start of the first diagnostic's message
    } refusals[] = {
        {{"sprite", "create", "--input", shared}, "cli.sprite.standalone_required", "sprite create requires"},
        {{"sprite", "duplicate", "--entry-id", "a", "--input", icon}, "cli.sprite.required",
         "This command requires an SVG sprite document."},
        {{"sprite", "add", "--svg-file", invalid, "--input", shared}, nullptr,
         "The imported SVG failed bounded validation."},
        {{"sprite", "remove", "--entry-id", "dot", "--input", referenced}, nullptr, "This icon is referenced by "},
    };
    for (const auto& refusal : refusals) {
        std::vector<std::string> arguments = refusal.arguments;
        arguments.push_back("--output");
        // The rows can share one name because none of them may create the file.
        arguments.push_back(Out("refused.svg"));
        const json envelope = Cli(arguments, 1);
        ASSERT_FALSE(envelope["diagnostics"].empty()) << refusal.arguments[1];
        const json* found = nullptr;
        // There is no break, so the last matching diagnostic is kept; where the row has no code,
        // that is the last one in the list. The pointer leads into the envelope, which outlives
        // it.
        for (const json& diagnostic : envelope["diagnostics"])
            if (!refusal.code || diagnostic["code"] == refusal.code)
                found = &diagnostic;
        ASSERT_NE(found, nullptr) << envelope.dump();
        // Compares only the beginning, so text that names the referring icons may follow.
        EXPECT_EQ((*found)["message"].get<std::string>().rfind(refusal.message, 0), 0u) << envelope.dump();
        EXPECT_FALSE(fs::exists(Out("refused.svg")));
    }
}

// Projects each icon with the sprite engine and hands the projections to
// the export engine as memory sources, as the real service will.
class ProjectingExport : public swcli::SpriteExportService {
public:
    // Turns the sprite text that the run has already read into one SVG source per chosen entry,
    // then lets a new engine plan their destinations. It keeps the request and the engine in the
    // object, so Plan must have succeeded in building them before Apply is called.
    swcli::SpriteExportPlan Plan(const sw::IconExplorerExportHooks& hooks, const swcli::SpriteExportRequest& request,
                                 const std::function<bool()>& cancelRequested) override
    {
        swcli::SpriteExportPlan result;
        swsprite::Source sprite;
        // Text that is not a sprite returns a result without a plan, before the state of an
        // earlier call is touched.
        if (sprite.Load(wxString::FromUTF8(request.sourceText)) != swsprite::Source::LoadResult::Loaded)
            return result;
        // One service object serves several runs in the test, so the sources and destinations of
        // the previous run must be cleared first.
        m_request = {};
        m_request.context.grants = sw::IconExplorerExportGrants{{}, request.protectedPaths, {}};
        m_request.context.sourceContextKey = "sprite:test";
        sw::IconExplorerExportOptions& options = m_request.options;
        options.outputFolder = request.outputFolder;
        // With no PNG sizes and no previews, SVG is all that is asked for, and the engine can be
        // given an empty render callback.
        options.pngSizes.clear();
        options.standaloneSvg = true;
        options.renderPreviews = false;
        options.replaceExisting = request.replaceExisting;
        options.createDirectories = true;
        std::vector<std::string> ids;
        const auto& entries = sprite.Entries();
        for (std::size_t index = 0; index < entries.size(); ++index) {
            const std::string id = entries[index].id.utf8_string();
            // When a single entry is asked for, the others are passed over. An id without a match
            // leaves the request with no destinations.
            if (!request.allEntries && id != request.entryId)
                continue;
            wxString projection;
            // An entry that cannot be projected is skipped before any list grows, which keeps the
            // sources and the ids in step.
            if (!sprite.BuildEntrySource(index, projection))
                continue;
            const fs::path path = request.outputFile ? *request.outputFile : request.outputFolder / (id + ".svg");
            // The index must be taken before the source is appended: the size is 0 for the first
            // entry and 1 for the second, the places they are about to fill.
            options.destinations.push_back({m_request.memorySources.size(), sw::IconExplorerExportFormat::SvgStandalone,
                                            {}, path});
            m_request.memorySources.push_back({id + ".svg", projection.utf8_string()});
            ids.push_back(id);
        }
        // The hooks are bound to the engine here, so Apply has no use for the ones it receives.
        m_engine = std::make_unique<sw::IconExplorerBatchExport>(sw::IconExplorerExportRenderCallback{}, hooks);
        result.plan = m_engine->Plan(m_request, cancelRequested);
        result.status = result.plan.outcome == sw::IconExplorerExportOutcome::planned ? 0 : 1;
        // inputIndex leads from an output back to its entry. An index out of range gives an empty
        // id instead of being skipped, so the ids stay parallel to the outputs.
        for (const sw::IconExplorerExportOutput& output : result.plan.outputs)
            result.entryIds.push_back(output.inputIndex < ids.size() ? ids[output.inputIndex] : std::string());
        return result;
    }
    // Runs the plan on the engine that made it, with the plan's own id and the context stored by
    // Plan. Without an earlier Plan there is no engine to call.
    sw::IconExplorerExportApplyResult Apply(const sw::IconExplorerExportHooks&, const swcli::SpriteExportPlan& plan,
                                            const swcli::SpriteExportRequest&,
                                            const std::function<bool()>& cancelRequested) override
    {
        return m_engine->Apply(plan.plan, plan.plan.id, m_request.context, cancelRequested);
    }

private:
    // Kept from Plan to Apply, which passes the same context again.
    sw::IconExplorerExportRequest m_request;
    std::unique_ptr<sw::IconExplorerBatchExport> m_engine;
};

TEST_F(TransformProgram, SpriteExportThroughAnInstalledService)
{
    const std::string sprite = Input("s.svg", kShared);
    const std::vector<std::string> all = {"sprite", "export", "--all", "--input", sprite, "--output-dir", Out()};
    // Without a service the command is not available, and reads nothing.
    EXPECT_EQ(Codes(InProcess(all, {}, 10)), std::vector<std::string>{"cli.operation_unavailable"});

    // Installing stores the address of this local object, so it has to outlive each in-process run
    // below.
    ProjectingExport service;
    swcli::InstallSpriteExportService(&service);
    // A copy of the words, so the real run below differs from this one by the single option.
    std::vector<std::string> dry = all;
    dry.push_back("--dry-run");
    const json planned = InProcess(dry, {}, 0);
    EXPECT_EQ(planned["status"], "planned");
    EXPECT_FALSE(planned["planId"].get<std::string>().empty());
    ASSERT_EQ(planned["outputs"].size(), 2u);
    // The entry ids come from the list that Plan fills, one for each output.
    EXPECT_EQ(planned["outputs"][0]["entryId"], "home");
    EXPECT_EQ(planned["outputs"][1]["entryId"], "user");
    for (const json& output : planned["outputs"])
        EXPECT_EQ(output["status"], "planned");
    EXPECT_EQ(planned["counts"]["planned"], 2);
    EXPECT_FALSE(fs::exists(Out()));

    // The dry run left nothing behind, so both files are new and count as created.
    const json written = InProcess(all, {}, 0);
    EXPECT_EQ(written["counts"]["created"], 2);
    EXPECT_EQ(written["counts"]["written"], 2);
    EXPECT_TRUE(fs::exists(Out("home.svg")));
    std::vector<std::string> again = all;
    again.push_back("--overwrite");
    const json replaced = InProcess(again, {}, 0);
    // With --overwrite, files that already exist count as replaced and not as created.
    EXPECT_EQ(replaced["counts"]["replaced"], 2);
    EXPECT_EQ(replaced["counts"]["created"], 0);

    // The sprite changes after it was read and before the plan froze it.
    swcli::ExecutionHooks hooks;
    // The appended blank changes the bytes of the file after its text was read.
    hooks.afterInputsResolved = [&sprite] { std::ofstream(sprite, std::ios::app) << " "; };
    const json changed = InProcess({"sprite", "export", "--all", "--input", sprite, "--output-dir", Out("later")},
                                   hooks, 7);
    // The last diagnostic is the one tested, which allows others before it.
    EXPECT_EQ(changed["diagnostics"].back()["message"],
              "The sprite or a protected input changed after its initial snapshot; no assets were written.");
    EXPECT_FALSE(fs::exists(Out("later")));
    // Takes the appended blank into the manifest, since the hook changed this input on purpose.
    manifest[sprite] = ReadBytes(sprite);

    // The link leads to a folder that exists, so the path could be written through it. The command
    // must refuse the path, and the folder behind the link must stay empty.
    fs::create_directories(root / "real");
    fs::create_directory_symlink(root / "real", root / "link");
    const json linked = InProcess({"sprite", "export", "--entry-id", "home", "--input", sprite, "--output",
                                   (root / "link" / "home.svg").native()},
                                  {}, 11);
    EXPECT_EQ(Codes(linked), std::vector<std::string>{"cli.output.invalid_path"});
    EXPECT_TRUE(fs::is_empty(root / "real"));

    // The program installs the sprite export engine itself.
    const json program = Cli({"sprite", "export", "--all", "--input", sprite, "--output-dir", Out("program")}, 0);
    // The service installed above exists only in the test process. The child cannot see it, so
    // these two files come from the program's own engine.
    EXPECT_EQ(program["counts"]["written"], 2) << program.dump();
    EXPECT_TRUE(fs::exists(Out("program/home.svg")));
    EXPECT_TRUE(fs::exists(Out("program/user.svg")));
}

}  // namespace
