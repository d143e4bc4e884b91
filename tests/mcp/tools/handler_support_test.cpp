// The tools' small readers and builders that need no window: colour and
// number fields, matrix components, bitmap size rounding, the document and
// history pictures, the Vue component, the UTF-8 conversions and the SVG
// import rejection.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "common/text/TextConversion.h"
#include "commands/history/CommandHistory.h"
#include "common/paint/ColorText.h"
#include "mcp/protocol/JsonRpc.h"
#include "mcp/tools/CommandFactories.h"
#include "mcp/tools/ExportExporters.h"
#include "mcp/tools/HandlerSupport.h"
#include "mcp/tools/StateJson.h"
#include "mcp/tools/ToolServices.h"
#include "mcp/tools/Utf8Text.h"
#include "mcp/tools/WindowTools.h"
#include "support/ToolsTestIcon.h"
#include "svg/document/DocumentServices.h"
#include "svg/validation/SourceDiagnostics.h"

using nlohmann::json;
using tools_test::ToolsIcon;

// Each reader returns whether it took the value and leaves the value, or a JSON-RPC error, in the
// arguments passed to it. One reply and one patch list are carried from check to check, so the
// order of the calls matters.
TEST(HandlerSupport, ColourAndNumberFields)
{
    sw::Colour colour;
    const std::pair<json, bool> colours[] = {
        {"#aBcDeF", true}, {"#abcde", false}, {"#abcdef0", false}, {"abcdef0", false},
        {"#abcdeg", false}, {12, false},
    };
    // "abcdef0" has seven characters, as many as the accepted "#aBcDeF", so a length check alone
    // would let it through: what refuses it is the missing hash. The JSON number 12 is refused for
    // its type.
    for (const auto& [value, ok] : colours)
        EXPECT_EQ(swmcp::ReadColorField({{"c", value}}, "c", colour), ok) << value;
    // The loop ends on refused values, so the good one is read again before the colour is looked
    // at. The text has no alpha digits, and the result is opaque, 255.
    ASSERT_TRUE(swmcp::ReadColorField({{"c", "#aBcDeF"}}, "c", colour));
    EXPECT_EQ(colour, sw::Colour(0xab, 0xcd, 0xef, 255));
    EXPECT_FALSE(swmcp::ReadColorField(json::object(), "c", colour));
    // Empty text holds no character that is not a hex digit, so it passes. A caller that needs a
    // certain number of digits has to check the length too.
    EXPECT_TRUE(swmcp::IsHexDigits(""));
    EXPECT_FALSE(swmcp::IsHexDigits("12g"));

    // The 7 is the request's id, and the error built below must carry it back.
    swmcp::ToolReply reply{7, nullptr};
    std::vector<sw::AttributePatch> patch;
    // An absent field is no error: the reader succeeds and adds no patch, which leaves the
    // attribute as it was.
    EXPECT_TRUE(swmcp::ReadNumberField(json::object(), "x1", reply, patch));
    EXPECT_TRUE(patch.empty());
    // 0.126 is rounded to two decimals and loses its leading zero, so the patch holds ".13".
    EXPECT_TRUE(swmcp::ReadNumberField({{"x1", 0.126}}, "x1", reply, patch));
    ASSERT_EQ(patch.size(), 1u);
    EXPECT_EQ(patch[0].value, ".13");
    // Text that looks like a number is still refused. The reply then holds -32602, JSON-RPC's code
    // for invalid parameters, and names the field.
    EXPECT_FALSE(swmcp::ReadNumberField({{"x1", "3"}}, "x1", reply, patch));
    EXPECT_EQ(reply.reply, swmcp::MakeJsonRpcError(7, -32602, "x1 must be a number."));

    double value = 0;
    // The matrix leaves out e on purpose of the check below: unlike an attribute field, a missing
    // component is an error, and the message names it.
    const json matrix = {{"a", 1}, {"b", 0}, {"c", 0}, {"d", 1}, {"f", 2}};
    for (const char* name : {"a", "b", "c", "d"})
        EXPECT_TRUE(swmcp::ReadMatrixComponent(matrix, name, value, reply)) << name;
    EXPECT_FALSE(swmcp::ReadMatrixComponent(matrix, "e", value, reply));
    EXPECT_EQ(reply.reply["error"]["message"], "matrix.e must be a number.");

    bool error = false;
    // A real false wins over the default of true. The number 0 is not taken for false: the default
    // comes back and the error flag is set.
    EXPECT_FALSE(swmcp::ReadExplorerListFlag({{"visible_only", false}}, "visible_only", true, error));
    EXPECT_TRUE(swmcp::ReadExplorerListFlag({{"visible_only", 0}}, "visible_only", true, error));
    EXPECT_TRUE(error);

    // Halves go away from zero: 2.5 gives 3 and -2.5 gives -3, where rounding to even would give 2
    // and -2. An unknown mode turns 2.4 into 2, so it does not act as ceil. 1e300 stops at the
    // largest 32-bit int and NaN becomes 0, because converting either straight to int is undefined
    // in C++.
    const std::tuple<const char*, double, int> sizes[] = {
        {"nearest", 2.5, 3}, {"nearest", -2.5, -3}, {"floor", 2.5, 2}, {"ceil", 2.5, 3}, {"other", 2.4, 2},
        {"nearest", 1e300, 2147483647}, {"nearest", std::nan(""), 0},
    };
    for (const auto& [mode, input, want] : sizes)
        EXPECT_EQ(swmcp::RoundBitmapSize(mode, input), want) << mode << " " << input;
    // Letters outside ASCII keep their bytes, so the capital Ü stays.
    EXPECT_EQ(swmcp::ToLowerAscii("AbC-Ü"), "abc-Ü");
    // Halfway from 0 to 4 is 2 and from 0 to -2 is -1. Both are exact in a float, so plain
    // equality is enough.
    const swgfx::Point mid = swmcp::LerpPoint({0, 0}, {4, -2}, 0.5f);
    EXPECT_EQ(mid.x, 2.f);
    EXPECT_EQ(mid.y, -1.f);
}

// Both attempts share one history. The first opens the transaction and the second joins it, and
// openedHere is what tells a caller which of the two happened.
TEST(HandlerSupport, MatrixTransactionOpensOnce)
{
    sw::CommandHistory history;
    swmcp::MatrixTransaction transaction;
    transaction.history = &history;
    swmcp::ToolReply reply;
    ASSERT_TRUE(swmcp::BeginMatrixTransaction(transaction, reply));
    EXPECT_TRUE(transaction.openedHere);
    EXPECT_EQ(history.GetTransactionLabel(), "MCP element.matrix");
    // Finding the prefix at position 0 is a starts-with test; the rest of the id changes from call
    // to call.
    EXPECT_EQ(transaction.transactionId.rfind("tx-", 0), 0u);
    swmcp::MatrixTransaction again;
    again.history = &history;
    ASSERT_TRUE(swmcp::BeginMatrixTransaction(again, reply));
    EXPECT_FALSE(again.openedHere) << "the open one is used";
    // With no history to open a transaction in, the call fails and puts the reason in the reply.
    swmcp::MatrixTransaction none;
    EXPECT_FALSE(swmcp::BeginMatrixTransaction(none, reply));
    EXPECT_EQ(reply.reply["error"]["message"], "Unable to start transaction.");
}

TEST(StateJson, DocumentHistoryAndVue)
{
    // No document gives JSON null, not an object with empty members.
    EXPECT_TRUE(swmcp::MakeDocumentInfoJson(nullptr).is_null());
    {
        ToolsIcon icon("<rect id='a' width='2' height='2'/>");
        ASSERT_TRUE(icon.loaded);
        const json info = swmcp::MakeDocumentInfoJson(&icon.document);
        EXPECT_EQ(info["viewBox"], "0 0 24 24");
        EXPECT_FALSE(info.contains("containerType"));

        // The history is declared after the icon, so it is destroyed first, while the document its
        // command was built from still exists.
        sw::CommandHistory history;
        // Submitting leaves one step to undo and none to redo. The undo below swaps the two flags.
        history.Submit(swmcp::MakeDuplicateCommand({icon.byId("a").element()}, 1.f, 0.f));
        EXPECT_EQ(swmcp::MakeHistoryStateJson(history), (json{{"canUndo", true}, {"canRedo", false}}));
        history.Undo();
        EXPECT_EQ(swmcp::MakeHistoryStateJson(history), (json{{"canUndo", false}, {"canRedo", true}}));
    }
    {
        qvSvgDocument plain;
        ASSERT_TRUE(plain.LoadFromData(wxS("<svg xmlns='http://www.w3.org/2000/svg' width='8' height='8'/>"),
                                       wxString(), false));
        const json info = swmcp::MakeDocumentInfoJson(&plain);
        std::vector<std::string> keys;
        // The JSON library keeps object members sorted by key, so the names come out in
        // alphabetical order whatever order they were added in.
        for (const auto& item : info.items())
            keys.push_back(item.key());
        // The full list is compared, so it also shows that an icon without a viewBox gets no such
        // member, and that no sprite member slips in.
        EXPECT_EQ(keys, (std::vector<std::string>{"dirty", "height", "name", "path", "width"}));
    }
    {
        // A sprite document names its session and revision as the sprite
        // tools take them back; the same session keeps its id.
        ToolsIcon icon("<rect id='a' width='2' height='2'/>");
        ASSERT_TRUE(icon.loaded);
        // The test keeps its own share of the session, so it can ask for the id again after the
        // document has taken the session.
        auto session = std::make_shared<swsvg::SpriteSession>();
        session->entryCount = 3;
        session->currentRevision = 5;
        icon.document.OwnSpriteSession(session);
        const json info = swmcp::MakeDocumentInfoJson(&icon.document);
        EXPECT_EQ(info["containerType"], "svg-sprite");
        EXPECT_EQ(info["dimensionsScope"], "active_icon");
        EXPECT_EQ(info["spriteAutomation"], "explicit_context_and_plans");
        EXPECT_EQ(info["spriteEntryCount"], 3);
        EXPECT_EQ(info["spriteActiveEntryId"], "");
        // The first number is the currentRevision set above; the other three are zero on a session
        // where nothing else was set.
        EXPECT_EQ(info["spriteRevision"], "5:0:0:0");
        const std::string id = info["spriteSessionId"];
        EXPECT_EQ(id.rfind("sprite-", 0), 0u);
        EXPECT_EQ(swmcp::FormatSpriteSessionId(session), id);
        // The first session is still alive here, so the new one cannot sit at the same address,
        // and its id must differ.
        EXPECT_NE(swmcp::FormatSpriteSessionId(std::make_shared<swsvg::SpriteSession>()), id);
    }
    // The space in "my icon" becomes an underscore in the component's name. The markup has no
    // final line break, so the closing template tag follows it on the same line.
    EXPECT_EQ(swmcp::MakeVueComponentCode(wxS("<svg/>"), wxS("my icon")),
              "<template>\n  <svg/></template>\n\n<script lang=\"ts\">\n  export default {\n    name: 'my_icon'\n  }\n"
              "</script>\n");
    EXPECT_EQ(swmcp::PlatformName(), "linux");
    EXPECT_NE(swmcp::MakeTransactionId(), swmcp::MakeTransactionId());
}

TEST(SvgRejections, DiagnosticsFollowTheFindings)
{
    // The same letter, é, goes in once as UTF-8 bytes and once as a wide character, and both must
    // come out as the bytes c3 a9.
    EXPECT_EQ(swmcp::ToUtf8String(wxString::FromUTF8("caf\xc3\xa9")), "caf\xc3\xa9");
    EXPECT_EQ(swmcp::WideToUtf8String(L"\u00e9"), "\xc3\xa9");
    EXPECT_EQ(swmcp::PathToUtf8String("/tmp/a b.svg"), "/tmp/a b.svg");
    // A name that is not UTF-8 is written in the escaped form that names it
    // alone, never as an empty path.
    EXPECT_EQ(swmcp::PathToUtf8String(std::string("/tmp/\xff.svg")), "bytes:/tmp/%FF.svg");
    EXPECT_EQ(swmcp::WxPathForReply(sw::PathBytesToWx("/tmp/\xff.svg")), "bytes:/tmp/%FF.svg");
    // These four bytes are valid UTF-8 for U+1000FF, a private-use character whose low byte is ff.
    // It must come back as itself and not be mistaken for the stray byte ff of the line above.
    EXPECT_EQ(swmcp::WxPathForReply(sw::PathBytesToWx("/tmp/\xf4\x80\x83\xbf.svg")), "/tmp/\xf4\x80\x83\xbf.svg");

    // With no findings the rejection is a plain error without a data member.
    const json plain = swmcp::MakeSvgImportRejection(3, wxS("Import failed."), {});
    EXPECT_EQ(plain, swmcp::MakeJsonRpcError(3, -32000, "Import failed."));

    swsvg::SvgSourceDiagnostic warning;
    warning.code = wxS("svg.warn");
    warning.message = wxS("Odd.");
    warning.severity = swsvg::SvgSourceSeverity::Warning;
    warning.line = 4;
    warning.column = 2;
    // A warning does not explain why the import failed, so the failure itself is added after it:
    // one finding in, two diagnostics out, and the category stays svg_import.
    const json warned = swmcp::MakeSvgImportRejection(3, wxS("Import failed."), {warning});
    const json& data = warned["error"]["data"];
    EXPECT_EQ(data["category"], "svg_import");
    ASSERT_EQ(data["diagnostics"].size(), 2u);
    EXPECT_EQ(data["diagnostics"][0], (json{{"code", "svg.warn"}, {"severity", "warning"}, {"message", "Odd."},
                                            {"line", 4}, {"column", 2}, {"suggestion", ""}}));
    EXPECT_EQ(data["diagnostics"][1]["code"], "svg.import.failed");
    EXPECT_EQ(data["diagnostics"][1]["message"], "Import failed.");

    // The severity is left at its default, which counts as an error here. An error explains the
    // failure, so the category becomes svg_validation and no general entry is added: two findings
    // in, two out.
    swsvg::SvgSourceDiagnostic error;
    error.code = wxS("svg.bad");
    error.message = wxS("Bad.");
    error.suggestion = wxS("Fix it.");
    const json failed = swmcp::MakeSvgImportRejection(3, wxS("Import failed."), {warning, error});
    EXPECT_EQ(failed["error"]["data"]["category"], "svg_validation");
    ASSERT_EQ(failed["error"]["data"]["diagnostics"].size(), 2u);
    // The suggestion is joined to the message for clients that show just that, and is also kept in
    // its own member.
    EXPECT_EQ(failed["error"]["data"]["diagnostics"][1]["message"], "Bad. Suggestion: Fix it.");
    EXPECT_EQ(failed["error"]["data"]["diagnostics"][1]["suggestion"], "Fix it.");
}

TEST(ExportExporters, ForwardWithTheirOwnOptionsOrSayTheServiceIsMissing)
{
    sw::IconExplorerBatchOverlayOptions overlay;
    overlay.anchor = 8;
    overlay.sizePercent = 40;
    auto callbacks = swmcp::ExplorerOverlayExporterForMcp(overlay);
    overlay.anchor = 0;  // the exporter kept its own copy
    std::string output, message;
    std::vector<sw::IconExplorerExportDiagnostic> diagnostics;
    // No services are installed yet, so the exporter returns false with a message. The same
    // callbacks are used again below, once there are some.
    EXPECT_FALSE(callbacks.compose("/a.svg", "<svg/>", "/b.svg", "<svg/>", output, message, diagnostics));
    EXPECT_EQ(message, "This tool is not available in this build.");

    swmcp::McpExportServices services;
    // -1 is neither the kept anchor, 8, nor the changed one, 0, so the value seen later tells a
    // service that was not called from one given the wrong options.
    std::int32_t seenAnchor = -1;
    services.applyOverlayToSvg = [&](const sw::IconExplorerBatchOverlayOptions& options, const std::filesystem::path&,
                                     const std::string&, const std::filesystem::path&, const std::string&,
                                     std::string& out, std::string&, std::vector<sw::IconExplorerExportDiagnostic>&) {
        seenAnchor = options.anchor;
        out = "composed";
        return true;
    };
    services.renderOverlayExportImage = [](const std::filesystem::path&, const std::string& bytes,
                                           sw::IconExplorerExportFormat, const std::vector<std::int32_t>&,
                                           std::uint32_t, std::string& out, std::string&) {
        out = "rendered " + bytes;
        return true;
    };
    swmcp::SetMcpExportServices(services);
    // The callbacks were made before the services were installed and work now, so the services are
    // looked up at each call.
    EXPECT_TRUE(callbacks.compose("/a.svg", "<svg/>", "/b.svg", "<svg/>", output, message, diagnostics));
    EXPECT_EQ(seenAnchor, 8);
    EXPECT_EQ(output, "composed");
    EXPECT_TRUE(callbacks.render("/a.svg", "x", sw::IconExplorerExportFormat::Png, {16}, 0x000000ffu, output, message));
    EXPECT_EQ(output, "rendered x");
    // The installed set has no transform service. Each service is checked for itself, so this
    // exporter still refuses while the overlay ones work.
    const auto transform = swmcp::ExplorerTransformExporterForMcp(sw::IconExplorerBatchOptions{});
    sw::IconExplorerExportTransformDetails details;
    EXPECT_FALSE(transform.transform("/a.svg", "<svg/>", sw::IconExplorerExportFormat::SvgGeometry, output, message,
                                     details));
    EXPECT_EQ(message, "This tool is not available in this build.");
    // The installed services outlive this test, and one of them refers to a local variable here,
    // so they are taken out before the test returns.
    swmcp::SetMcpExportServices({});
}
