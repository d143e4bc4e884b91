/*
 * Calls the result functions directly on JSON envelopes and checks how diagnostics are scored, how
 * the final status is settled and how the result is printed. The tests begin with a new envelope,
 * change it in place through the diagnostic calls or by writing keys, and share no state. Where
 * output is rendered from diagnostics, the status is finalised first, because the summary line
 * prints it. Rendering goes to string streams, so what belongs on stdout and on stderr can be
 * compared separately.
 */
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "cli/result/ResultEnvelope.h"
#include "cli/run/ResultRender.h"

namespace {

using nlohmann::json;

json Fresh() { return swcli::CreateResultEnvelope(swcli::CommandLine{}); }

// The severity is fixed to "error", since a warning or info does not move the exit code whatever
// code it carries. The empty path keeps the diagnostic free of a "path" key.
void AddError(json& envelope, int exitCode, const char* code = "cli.test")
{
    swcli::AddDiagnosticCode(envelope, code, "A finding.", exitCode, {}, "error");
}

TEST(CliEnvelope, FreshEnvelope)
{
    const json e = Fresh();
    // A new top-level key or counter must be added to these totals too.
    EXPECT_EQ(e.size(), 11u);
    EXPECT_EQ(e["counts"].size(), 10u);
    const std::string text = e.dump();
    // The JSON library keeps object keys sorted, so apiVersion opens the text and status closes
    // it. The version number is spelled out here, so raising it means changing this line.
    EXPECT_EQ(text.rfind(R"({"apiVersion":1,"cliVersion":"2.30.0","command":"","counts":{)", 0), 0u) << text;
    EXPECT_TRUE(text.ends_with(R"("schemaVersion":1,"status":"completed"})")) << text;
}

// In these rows the highest code wins in whatever order the errors arrive: {7, 3} and {3, 7} both
// give 7. Code 4 is the exception: alone it leaves 0, and {2, 4} stays at 2.
TEST(CliEnvelope, ExitCodeRanking)
{
    struct Case {
        std::vector<int> codes;
        int exitCode;
    };
    const Case cases[] = {{{7, 3}, 7}, {{3, 7}, 7},       {{4}, 0}, {{2, 4}, 2},
                          {{0}, 0},    {{11, 10, 8}, 11}, {{5}, 5}, {{1, 2}, 2}};
    for (const auto& c : cases) {
        json e = Fresh();
        for (int code : c.codes)
            AddError(e, code);
        EXPECT_EQ(e["exitCode"], c.exitCode) << testing::PrintToString(c.codes);
        // An error with code 4 does not score but is still listed.
        EXPECT_EQ(e["diagnostics"].size(), c.codes.size());
    }
    // Both findings carry 11, yet the exit code stays 0, and only the warning adds to the warnings
    // counter.
    json e = Fresh();
    swcli::AddDiagnosticCode(e, "w", "Careful.", 11, {}, "warning");
    swcli::AddDiagnosticCode(e, "i", "Note.", 11, "/tmp/a b.svg", "info");
    EXPECT_EQ(e["exitCode"], 0);
    EXPECT_EQ(e["counts"]["warnings"], 1);
    // An empty path leaves the key out; it is not stored as an empty string.
    EXPECT_FALSE(e["diagnostics"][0].contains("path"));
    EXPECT_EQ(e["diagnostics"][1]["path"], "/tmp/a b.svg");
    swcli::Diagnostic placed{"c", "m", "error", {}, 3};
    // The last two arguments are line and column. Zero means the position is unknown, so "line" is
    // stored as 4 and "column" is left out.
    swcli::AddDiagnostic(e, placed, 4, 0);
    EXPECT_EQ(e["diagnostics"][2]["line"], 4);
    EXPECT_FALSE(e["diagnostics"][2].contains("column"));
}

// The list stops at 4096 entries, but later diagnostics still count. The one error with code 11
// comes at index 4500, past the limit, and must still raise the exit code from 3 to 11. The three
// warnings come later still and must all be counted.
TEST(CliEnvelope, TruncatesTheListButKeepsScoring)
{
    json e = Fresh();
    for (int i = 0; i < 5000; ++i)
        AddError(e, i == 4500 ? 11 : 3);
    for (int i = 0; i < 3; ++i)
        swcli::AddDiagnosticCode(e, "w", "Careful.", 0, {}, "warning");
    EXPECT_EQ(e["diagnostics"].size(), 4096u);
    EXPECT_EQ(e["diagnosticsTruncated"], true);
    EXPECT_EQ(e["exitCode"], 11);
    EXPECT_EQ(e["counts"]["warnings"], 3);
}

// Exit code 8 turns the status into "cancelled". If the status was "rolled_back", that word moves
// to transactionStatus so the outcome is not lost. Exit code 2 turns "completed" into "failed",
// while the more exact "failed_with_recovery" is kept even with code 11.
TEST(CliEnvelope, FinalStatus)
{
    struct Case {
        int exitCode;
        const char* status;
        const char* finalStatus;
        const char* transaction;  // nullptr: no transactionStatus
    };
    const Case cases[] = {{8, "rolled_back", "cancelled", "rolled_back"},
                          {8, "completed", "cancelled", nullptr},
                          {2, "completed", "failed", nullptr},
                          {0, "planned", "planned", nullptr},
                          {11, "failed_with_recovery", "failed_with_recovery", nullptr},
                          {0, "completed", "completed", nullptr},
                          {8, "cancelled", "cancelled", nullptr}};
    for (const auto& c : cases) {
        json e = Fresh();
        // Both keys are set by hand, so the rows test the final step without relying on how
        // diagnostics are scored.
        e["exitCode"] = c.exitCode;
        e["status"] = c.status;
        swcli::FinalizeStatus(e);
        EXPECT_EQ(e["status"], c.finalStatus) << c.exitCode << " " << c.status;
        EXPECT_EQ(e.contains("transactionStatus"), c.transaction != nullptr);
        if (c.transaction) {
            EXPECT_EQ(e["transactionStatus"], c.transaction);
        }
    }
}

TEST(CliRender, JsonAndTextForms)
{
    json e = Fresh();
    e["command"] = "inspect";
    // 0xFF can never occur in UTF-8. The JSON form replaces it with U+FFFD, bytes EF BF BD, while
    // the text form shows it as the four characters \xFF.
    swcli::AddDiagnosticCode(e, "cli.a", "Bad \xFF byte.", 3, "/in/a.svg", "error");
    swcli::AddDiagnosticCode(e, "cli.b", "Careful.", 0, {}, "warning");
    e["inputs"].push_back(
        json{{"path", "/in/s.svg"},
             {"byteSize", 12},
             {"entries", json::array({json{{"id", "home"}, {"name", "Home"}, {"editable", true}},
                                      json{{"id", "lock"}, {"name", "Lock"}, {"editable", false}}})}});
    e["outputs"].push_back(json{{"status", "planned"}, {"path", "/out/a.png"}});
    e["report"] = json{{"path", "/r.json"}, {"written", false}};
    // Turns the status into "failed" because of exit code 3, which the summary line below expects.
    swcli::FinalizeStatus(e);

    std::ostringstream out, err;
    // With true the whole result, errors included, goes to the first stream as JSON and the second
    // stays empty.
    swcli::RenderTextResult(e, true, out, err);
    EXPECT_TRUE(err.str().empty());
    const std::string line = out.str();
    ASSERT_EQ(line.back(), '\n');
    // The first line feed is also the last character, so the output is exactly one line.
    EXPECT_EQ(line.find('\n'), line.size() - 1);
    EXPECT_NE(line.find("Bad \xEF\xBF\xBD byte."), std::string::npos);

    std::ostringstream textOut, textErr;
    swcli::RenderTextResult(e, false, textOut, textErr);
    // Warnings are printed with the result and errors go to the other stream. "planned 0" stands
    // beside a planned output because the test fills the outputs array without touching the
    // counters. Only an entry whose "editable" is false is marked [protected].
    EXPECT_EQ(textOut.str(), "inspect: failed; reviewed 0, planned 0, written 0, warnings 1\n"
                             "  /in/s.svg (12 bytes)\n"
                             "    home  Home\n"
                             "    lock  Lock [protected]\n"
                             "  planned: /out/a.png\n"
                             "warning [cli.b]: Careful.\n"
                             "Report: /r.json (not written)\n");
    EXPECT_EQ(textErr.str(), "error [cli.a]: Bad \\xFF byte. (/in/a.svg)\n");

    // The version command prints a single line of its own in place of the summary.
    json version = Fresh();
    version["command"] = "version";
    version["version"] = "2.30.0";
    std::ostringstream versionOut, none;
    swcli::RenderTextResult(version, false, versionOut, none);
    EXPECT_EQ(versionOut.str(), "Shapewright CLI 2.30.0 (API 1)\n");
}

// Names and texts from outside reach the terminal with their control
// characters escaped: a name cannot retitle the terminal, change its
// colours or break the layout of the text form.
TEST(CliRender, TextFormEscapesControlCharacters)
{
    const struct {
        const char* raw;
        const char* shown;
    } cases[] = {
        {"/in/plain \xC3\xA9t\xC3\xA9.svg", "/in/plain \xC3\xA9t\xC3\xA9.svg"},
        {"/in/e\x1B]0;pwned\x07\x1B[31mred.svg", "/in/e\\x1B]0;pwned\\x07\\x1B[31mred.svg"},
        {"/in/two\nlines.svg", "/in/two\\nlines.svg"},
        {"/in/cr\rtab\t.svg", "/in/cr\\rtab\\t.svg"},
        {"/in/del\x7F.svg", "/in/del\\x7F.svg"},
        {"/in/csi\xC2\x9B" "31m.svg", "/in/csi\\u009B31m.svg"},
        {"/in/nel\xC2\x85.svg", "/in/nel\\u0085.svg"},
        {"/in/nbsp\xC2\xA0.svg", "/in/nbsp\xC2\xA0.svg"},
        {"/in/bad\x9B\xFF.svg", "/in/bad\\x9B\\xFF.svg"},
        {"/in/cut\xE2\x82", "/in/cut\\xE2\\x82"},
        {"/in/back\\slash.svg", "/in/back\\\\slash.svg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        json e = Fresh();
        e["command"] = "check";
        // The raw name is placed in the message and the path here, and in each named field below,
        // so one run covers the places where the text form prints it.
        swcli::AddDiagnosticCode(e, "cli.a", std::string("Cannot read ") + c.raw + ".", 3, c.raw, "error");
        swcli::AddDiagnosticCode(e, "cli.b", "Careful.", 0, c.raw, "warning");
        e["inputs"].push_back(json{{"path", c.raw},
                                   {"byteSize", 1},
                                   {"entries", json::array({json{{"id", c.raw}, {"name", c.raw}}})},
                                   {"entry", json{{"name", c.raw}}}});
        e["outputs"].push_back(json{{"status", "planned"}, {"path", c.raw}});
        e["library"] = json{{"name", c.raw}};
        e["palette"] = json{{"name", c.raw}, {"colorCount", 1}};
        e["styles"] = json::array({json{{"key", c.raw}, {"name", c.raw}}});
        e["report"] = json{{"path", c.raw}, {"written", true}};
        swcli::FinalizeStatus(e);
        std::ostringstream out, err;
        swcli::RenderTextResult(e, false, out, err);
        const std::string shown(c.shown);
        const std::string text = out.str();
        // The searches include the indent and the line feed, so a name that broke its line would
        // not match.
        EXPECT_NE(text.find("  " + shown + " (1 bytes)\n"), std::string::npos) << text;
        EXPECT_NE(text.find("    " + shown + "  " + shown + "\n"), std::string::npos) << text;
        EXPECT_NE(text.find("  planned: " + shown + "\n"), std::string::npos) << text;
        EXPECT_NE(text.find("Library: " + shown + "\n"), std::string::npos) << text;
        EXPECT_NE(text.find("Palette: " + shown + " (1 colors)\n"), std::string::npos) << text;
        EXPECT_NE(text.find("warning [cli.b]: Careful. (" + shown + ")\n"), std::string::npos) << text;
        EXPECT_NE(text.find("Report: " + shown + "\n"), std::string::npos) << text;
        EXPECT_EQ(err.str(), "error [cli.a]: Cannot read " + shown + ". (" + shown + ")\n");
        // Whatever the name, no byte below a space but the line feeds, no
        // DEL and no C1 control reaches the terminal.
        for (const std::string& written : {text, err.str()}) {
            for (std::size_t i = 0; i < written.size(); ++i) {
                const unsigned char b = static_cast<unsigned char>(written[i]);
                EXPECT_FALSE((b < 0x20 && b != '\n') || b == 0x7F) << i;
                // UTF-8 writes U+0080 to U+009F as C2 followed by 80 to 9F, so a second byte below
                // A0 means a C1 control. The é in the first row is C3 A9 and is not touched by
                // this check.
                if (b == 0xC2 && i + 1 < written.size()) {
                    EXPECT_FALSE(static_cast<unsigned char>(written[i + 1]) < 0xA0) << i;
                }
            }
        }
    }
}

}  // namespace
