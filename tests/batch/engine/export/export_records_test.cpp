/*
 * Checks the building blocks of an export without running the engine: the records and their names,
 * the path rules, and the text and hash that identify a plan. Record, path-name and fingerprint
 * tests work on values in memory, while the ExportPathFiles tests create real files, links and
 * folders in a scratch folder and watch how snapshots and folder identities react when these
 * change. The SHA-256 check also runs the system's own tool and needs a shell and a writable /tmp.
 * SamplePlan gives the fingerprint tests a common plan, which they copy and alter. The tests do
 * not depend on each other's order.
 */
#include <stdio.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "batch/engine/export/ExportFingerprint.h"
#include "batch/engine/export/ExportPaths.h"
#include "batch/engine/export/ExportRecords.h"
#include "common/text/Sha256.h"
#include "common/text/TextConversion.h"
#include "support/export_scratch.h"

namespace sw {
namespace {

using Format = IconExplorerExportFormat;
using testing::ExportScratch;

TEST(ExportRecordsTest, NewOptionsAskForOneOpaqueBlackPngOf24)
{
    const IconExplorerExportOptions options;
    EXPECT_EQ(options.pngSizes, std::vector<std::int32_t>{24});
    EXPECT_EQ(options.currentColor, 0x000000FFu);
    EXPECT_TRUE(options.renderPreviews);
    EXPECT_FALSE(options.replaceExisting);
    // Adding the four limits checks them all for zero in one comparison.
    EXPECT_EQ(options.sourceByteLimit + options.sourceTotalByteLimit + options.outputByteLimit +
                  options.outputTotalByteLimit,
              0u);
    // A new plan counts as rejected until something sets another outcome, so a plan that was never
    // finished does not pass for a good one.
    EXPECT_EQ(IconExplorerExportPlan().outcome, IconExplorerExportOutcome::rejected);
}

TEST(ExportRecordsTest, FormatAndOutcomeNames)
{
    EXPECT_STREQ(ExportFormatName(Format::Png), "png");
    EXPECT_STREQ(ExportFormatName(Format::SvgFileTransform), "svg_file_transform");
    EXPECT_STREQ(ExportFormatName(Format::Icns), "icns");
    // Numbers outside the named formats must give a fixed word. The negative value is tried as
    // well because a check of the upper end alone would let it through in a signed comparison.
    EXPECT_STREQ(ExportFormatName(static_cast<Format>(25)), "unknown");
    EXPECT_STREQ(ExportFormatName(static_cast<Format>(-1)), "unknown");
    // Some formats have a name but no extension. The result is then a null pointer, so a caller
    // must test it before making a string of it.
    EXPECT_EQ(ExportFormatExtension(Format::SvgHot), nullptr);
    EXPECT_EQ(ExportFormatExtension(static_cast<Format>(25)), nullptr);
    EXPECT_STREQ(ExportFormatExtension(Format::Bmp24), ".bmp");
    EXPECT_STREQ(ExportFormatExtension(Format::Jpeg), ".jpg");
    EXPECT_STREQ(ExportFormatExtension(Format::Tiff), ".tif");
    EXPECT_STREQ(ExportFormatExtension(Format::SvgStandalone), ".svg");
    EXPECT_TRUE(IsVersionFormat(Format::SvgDark));
    EXPECT_FALSE(IsVersionFormat(Format::SvgGeometry));
    EXPECT_TRUE(IsTransformFormat(Format::SvgStyle));
    EXPECT_FALSE(IsTransformFormat(Format::SvgOverlay));

    EXPECT_STREQ(ExportOutcomeName(IconExplorerExportOutcome::failed_with_recovery), "failed_with_recovery");
    EXPECT_STREQ(ExportOutcomeName(IconExplorerExportOutcome::rejected), "rejected");
    // Outcomes have no "unknown": a value without a name reads as "rejected", so it cannot be
    // taken for success.
    EXPECT_STREQ(ExportOutcomeName(static_cast<IconExplorerExportOutcome>(7)), "rejected");
}

TEST(ExportRecordsTest, FailureCodesReportedInPreflightTakeTheirOwnPhase)
{
    struct Case {
        const char* word;
        const char* phase;
        const char* expected;
    };
    // The failure word replaces the phase when that phase is "preflight": stage_failed becomes
    // "stage". The last two cases show the limits of this: stage_failed in "plan" stays "plan",
    // and invalid_path stays in "preflight".
    const Case cases[] = {{"stage_failed", "preflight", "stage"},     {"commit_failed", "preflight", "commit"},
                          {"rollback_failed", "preflight", "rollback"}, {"render_failed", "preflight", "render"},
                          {"stage_failed", "plan", "plan"},           {"invalid_path", "preflight", "preflight"}};
    for (const Case& c : cases) {
        std::vector<IconExplorerExportDiagnostic> list;
        AddExportDiagnostic(list, c.word, "m", "/x", c.phase);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].phase, c.expected) << c.word << " " << c.phase;
        EXPECT_EQ(list[0].code, std::string("explorer.export.") + c.word);
        // With no cause given, the bare word serves as the cause, without the prefix the code has.
        EXPECT_EQ(list[0].cause, c.word);
        EXPECT_EQ(list[0].severity, "error");
    }
    std::vector<IconExplorerExportDiagnostic> list;
    // The optional last argument takes the place of that default cause.
    AddExportDiagnostic(list, "render_failed", "m", {}, "render", "service_failure");
    EXPECT_EQ(list[0].cause, "service_failure");
}

TEST(ExportRecordsTest, StyleFindingsTakeTheirSeverityFromTheCategory)
{
    // One finding is reused with its category changed, so the category alone can account for the
    // differing severities.
    IconExplorerBatchDiagnostic batch;
    batch.code = "batch.style.x";
    batch.category = IconExplorerBatchDiagnosticCategory::review_warning;
    EXPECT_EQ(ToExportDiagnostic(batch).severity, "warning");
    batch.category = IconExplorerBatchDiagnosticCategory::information;
    EXPECT_EQ(ToExportDiagnostic(batch).severity, "info");
    batch.category = IconExplorerBatchDiagnosticCategory::validation_failure;
    EXPECT_EQ(ToExportDiagnostic(batch).severity, "error");
}

// A finding names its file by the file's bytes, whatever they are: a stray
// byte, a character of the plane the string form carries stray bytes on,
// and generated names of any bytes but NUL and '/'.
TEST(ExportRecordsTest, AFindingsPathIsTheFilesBytes)
{
    // The byte 0xff is not valid anywhere in UTF-8. The third name holds a complete four-byte
    // character, and the fourth has the same sequence cut one byte short, which makes it stray
    // bytes again.
    std::vector<std::string> names = {"/icons/plain.svg", "/icons/bad\xff.svg", "/icons/bad\xf4\x80\x83\xbf.svg",
                                      "/icons/bad\xf4\x80\x83.svg", "/icons/caf\xc3\xa9.svg"};
    // A fixed seed gives the same 500 names on each run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int i = 0; i < 500; ++i) {
        std::string name = "/icons/";
        const int length = 1 + static_cast<int>(random() % 12);
        for (int k = 0; k < length; ++k) {
            // The sum runs from 1 to 255, which leaves out NUL. A slash is swapped for an x on the
            // next line, so the generated part stays a single file name.
            char c = static_cast<char>(1 + random() % 255);
            name += c == '/' ? 'x' : c;
        }
        names.push_back(name);
    }
    for (const std::string& name : names) {
        IconExplorerBatchDiagnostic batch;
        // The path goes from bytes to the string form here and back to bytes in
        // ToExportDiagnostic, so a loss on either leg shows up as a different name.
        batch.path = PathBytesToWx(name);
        EXPECT_EQ(ToExportDiagnostic(batch).path.string(), name);
    }
}

TEST(ExportRecordsTest, CountsAndDestinationSizeRules)
{
    IconExplorerExportPlan plan;
    plan.outputs.resize(3);
    EXPECT_EQ(plan.ReplacementCount(), 0u);
    // An output counts as a replacement when the snapshot of its destination says that a file is
    // there already.
    plan.outputs[1].destinationSnapshot.exists = true;
    EXPECT_EQ(plan.ReplacementCount(), 1u);
    plan.inputs.resize(2);
    plan.inputs[0].hidden = true;
    EXPECT_EQ(plan.HiddenSelectedCount(), 1u);

    struct Case {
        Format format;
        std::vector<std::int32_t> sizes;
        bool valid;
    };
    // An Ico list may come in any order but may not repeat a size, and 257 is too large for it,
    // while Icns takes 1024. Xaml goes without sizes and SvgMinified refuses one, but
    // SvgStandalone refuses an empty list. For Gif, one number of 2049 is enough to refuse the
    // pair.
    const Case cases[] = {{Format::Ico, {48, 16}, true},        {Format::Ico, {16, 16}, false},
                          {Format::Ico, {257}, false},          {Format::Icns, {1024}, true},
                          {Format::Icns, {}, false},            {Format::Xaml, {}, true},
                          {Format::SvgMinified, {16}, false},   {Format::SvgStandalone, {}, false},
                          {Format::Bmp, {640, 480}, true},      {Format::Png, {32}, false},
                          {Format::Gif, {2049, 1}, false}};
    for (const Case& c : cases) {
        IconExplorerExportDestination destination;
        destination.format = c.format;
        destination.sizes = c.sizes;
        EXPECT_EQ(destination.HasValidSizes(), c.valid) << ExportFormatName(c.format);
    }
    IconExplorerExportDestination ico;
    ico.format = Format::Ico;
    ico.sizes = {48, 16, 32};
    // The check also changes the object: the accepted list {48, 16, 32} is left in ascending
    // order. A caller that needs the order as entered must keep a copy.
    ASSERT_TRUE(ico.HasValidSizes());
    EXPECT_EQ(ico.sizes, (std::vector<std::int32_t>{16, 32, 48}));
}

// ---- path safety ----

TEST(ExportPathTest, FileNameComponents)
{
    // Device names known from Windows are refused in either letter case, with or without an
    // extension, and so are a trailing dot or space and a control character such as a tab.
    for (const char* unsafe : {"", ".", "..", "CON.svg", "con", "com1", "LPT9.txt", "aux.png", "nul", "name.",
                               "name ", "a:b", "a\\b", "a|b", "a?b", "a*b", "a<b", "a\"b", "tab\there"})
        EXPECT_FALSE(IsSafeFileNameComponent(unsafe)) << unsafe;
    // The device rule looks at the whole stem and at the digit: com0, com10, COMA and console
    // merely resemble reserved names and pass.
    for (const char* safe : {"com0.svg", "COMA.svg", "com10", "icon-1.svg", "é.svg", ".hidden", "console.svg"})
        EXPECT_TRUE(IsSafeFileNameComponent(safe)) << safe;

    // This rule is narrower than the one above. It wants a name before a lower-case .svg and
    // refuses spaces and letters outside ASCII, so é.svg passes there and fails here.
    for (const char* good : {"a.svg", "icon-1.svg", "A_b.c.svg"})
        EXPECT_TRUE(IsPortableSvgBasename(good)) << good;
    for (const char* bad : {"Icon.SVG", ".svg", "a b.svg", "con.svg", "a.svgz", "é.svg"})
        EXPECT_FALSE(IsPortableSvgBasename(bad)) << bad;
    // The limit falls at 160 characters with the extension: 156 + 4 passes and 157 + 4 does not.
    EXPECT_TRUE(IsPortableSvgBasename(std::string(156, 'a') + ".svg"));
    EXPECT_FALSE(IsPortableSvgBasename(std::string(157, 'a') + ".svg"));
}

TEST(ExportPathTest, KeysKeepLetterCase)
{
    EXPECT_EQ(PathKey("/srv/out/x.png"), "/srv/out/x.png");
    EXPECT_NE(PathKey("/srv/OUT/x.png"), PathKey("/srv/out/x.png"));
    EXPECT_EQ(StripExtendedPrefix("/a/b.svg"), std::filesystem::path("/a/b.svg"));
    EXPECT_TRUE(IsStrictAncestor("/srv/out", "/srv/out/x/y.png"));
    // A trailing slash on the folder makes no difference.
    EXPECT_TRUE(IsStrictAncestor("/srv/out/", "/srv/out/y.png"));
    EXPECT_FALSE(IsStrictAncestor("/srv/out", "/srv/OUT/x.png"));
    EXPECT_FALSE(IsStrictAncestor("/srv/out", "/srv/out"));
    // Whole path components are compared, not text: "/srv/out" is the beginning of the string
    // "/srv/outer/y.png" but not a folder above it.
    EXPECT_FALSE(IsStrictAncestor("/srv/out", "/srv/outer/y.png"));
}

// Adds nothing to the scratch fixture; it gives the tests that need real files a suite name of
// their own.
class ExportPathFiles : public ExportScratch {};

TEST_F(ExportPathFiles, ValidateRefusesLinksFilesInTheWayAndUnsafeNames)
{
    Folder("out/sub");
    const auto file = Write("out/a.svg", "<svg/>");
    std::filesystem::create_directory_symlink(At("out"), At("link"));
    std::string message;

    EXPECT_TRUE(ValidateExportPath(At("out/sub"), true, message)) << message;
    // A trailing slash is fine for a folder. The same path is refused below when a file is asked
    // for, since it has no file name at its end.
    EXPECT_TRUE(ValidateExportPath(At("out/sub/"), true, message)) << message;
    EXPECT_TRUE(ValidateExportPath(file, false, message)) << message;
    // Neither folder of this path exists yet. The part that is missing does not make a path
    // invalid.
    EXPECT_TRUE(ValidateExportPath(At("out/new/deeper/x.png"), false, message)) << message;

    struct Case {
        std::filesystem::path path;
        bool folder;
        const char* message;
    };
    // In the two link cases the target is a real folder, and a.svg really exists in it; a link
    // anywhere on the way is enough to refuse. The last three cases have a file where a folder is
    // needed, or the other way round.
    const Case cases[] = {
        {"relative/a.svg", false, "Use an absolute path without embedded NUL characters."},
        {At("out/sub/"), false, "The path contains an unsafe filename component."},
        {At("out/CON.svg"), false, "The path contains an unsafe filename component."},
        {At("link/a.svg"), false, "Reparse-point paths are not supported."},
        {At("link"), true, "Reparse-point paths are not supported."},
        {At("out/a.svg/x.png"), false, "The path is redirected or contains an unexpected file/directory."},
        {file, true, "The path is redirected or contains an unexpected file/directory."},
        {At("out/sub"), false, "The path is redirected or contains an unexpected file/directory."},
    };
    for (const Case& c : cases) {
        // Clearing the message keeps the text of the last case from satisfying this one.
        message.clear();
        EXPECT_FALSE(ValidateExportPath(c.path, c.folder, message)) << c.path;
        EXPECT_EQ(message, c.message) << c.path;
    }
    // The NUL is added as a counted string because a plain literal would end at it and the path
    // would lose its tail.
    const std::string withNul = At("out").string() + std::string(1, '\0') + "x";
    EXPECT_FALSE(ValidateExportPath(std::filesystem::path(withNul), false, message));
    EXPECT_EQ(message, "Use an absolute path without embedded NUL characters.");
}

TEST_F(ExportPathFiles, SnapshotsFreezeBytesAndIdentity)
{
    const auto file = Write("a.svg", "<svg/>");
    IconExplorerExportFileSnapshot snapshot;
    std::string bytes;
    std::string message;
    // The last two arguments are whether the file may be missing and the byte limit. A limit of 0
    // does not mean zero bytes here: all six are read.
    ASSERT_TRUE(CaptureFileSnapshot(file, snapshot, &bytes, message, false, 0)) << message;
    EXPECT_TRUE(snapshot.exists);
    EXPECT_EQ(snapshot.size, 6u);
    EXPECT_EQ(snapshot.sha256, Sha256Hex("<svg/>"));
    EXPECT_EQ(bytes, "<svg/>");
    EXPECT_EQ(snapshot.fileIndex, std::filesystem::hard_link_count(file) ? snapshot.fileIndex : 0);
    EXPECT_NE(snapshot.fileIndex, 0u);

    IconExplorerExportFileSnapshot missing;
    // With missing files allowed, absence is a result and not an error: the call succeeds, exists
    // is false and the hash is empty. The same path is an error further down, where a file is
    // required.
    EXPECT_TRUE(CaptureFileSnapshot(At("none.svg"), missing, nullptr, message, true, 0));
    EXPECT_FALSE(missing.exists);
    EXPECT_TRUE(missing.sha256.empty());
    message.clear();
    EXPECT_FALSE(CaptureFileSnapshot(At("none.svg"), missing, nullptr, message, false, 0));
    EXPECT_FALSE(message.empty());
    message.clear();
    // The file has six bytes, so a limit of five must refuse it.
    EXPECT_FALSE(CaptureFileSnapshot(file, missing, nullptr, message, false, 5));
    EXPECT_FALSE(message.empty());

    IconExplorerExportInput memory;
    memory.path = "m.svg";
    memory.memoryBytes = std::string("abc");
    IconExplorerExportFileSnapshot frozen;
    // Freeze takes the byte limit before the flag, the other way round from CaptureFileSnapshot.
    // Numbers and booleans convert into each other silently, so swapped arguments would still
    // compile.
    ASSERT_TRUE(memory.Freeze(frozen, &bytes, message, 0, false));
    EXPECT_EQ(frozen.size, 3u);
    // Bytes held in memory have no file behind them, so the file index stays 0; the file on disk
    // above must have one other than 0.
    EXPECT_EQ(frozen.fileIndex, 0u);
    EXPECT_EQ(bytes, "abc");
    EXPECT_FALSE(memory.Freeze(frozen, nullptr, message, 2, false));
    EXPECT_EQ(message, "Frozen source exceeds the byte limit.");
}

TEST_F(ExportPathFiles, FolderIdentitiesAreCollectedOnceAndRecheckedByInode)
{
    Folder("out/a");
    IconExplorerExportPlan plan;
    plan.options.outputFolder = At("out");
    IconExplorerExportDestination d1;
    // This path is relative to the output folder and d2 is absolute, but both lie in out/a, which
    // must be listed once.
    d1.path = "a/x.png";
    IconExplorerExportDestination d2;
    d2.path = At("out/a/y.png");
    IconExplorerExportDestination d3;
    d3.path = At("out/b/z.png");
    plan.options.destinations = {d1, d2, d3};
    std::string message;
    ASSERT_TRUE(CollectFolderIdentities(plan, message)) << message;

    std::vector<std::string> keys;
    for (const auto& identity : plan.folderIdentities)
        keys.push_back(PathKey(identity.path));
    // Counts the components of the scratch path with the root slash included: /tmp/x would give 3.
    // The folders down to the scratch folder then fill entries 0 to 2, and out comes at index 3.
    const std::size_t depth = std::distance(m_root.begin(), m_root.end());
    // The root and every ancestor of the scratch folder, then out, out/a and
    // the missing out/b.
    ASSERT_EQ(keys.size(), depth + 3);
    EXPECT_EQ(keys.front(), "/");
    EXPECT_EQ(keys[depth], PathKey(At("out")));
    EXPECT_EQ(keys[depth + 1], PathKey(At("out/a")));
    EXPECT_FALSE(plan.folderIdentities.back().exists);
    EXPECT_TRUE(plan.folderIdentities[depth + 1].exists);

    RetainedFolders retained;
    EXPECT_TRUE(RecheckFolderIdentities(&retained, plan.folderIdentities, message)) << message;
    // One less than the number of identities: out/b does not exist, so there is nothing to hold
    // for it.
    EXPECT_EQ(retained.size(), depth + 2);
    ReleaseRetainedFolder(retained, At("out/a"));
    EXPECT_EQ(retained.size(), depth + 1);

    // Swap the folder for another of the same name.
    std::filesystem::rename(At("out/a"), At("old-a"));
    Folder("out/a");
    EXPECT_FALSE(RecheckFolderIdentities(nullptr, plan.folderIdentities, message));
    EXPECT_EQ(message, "An output directory or ancestor changed after planning. Plan the export again.");

    // A folder that appears where none was.
    std::filesystem::remove(At("out/a"));
    // Moving the original back restores its identity along with its name, so the recheck passes
    // again. This also gives the next step a good state to start from.
    std::filesystem::rename(At("old-a"), At("out/a"));
    EXPECT_TRUE(RecheckFolderIdentities(nullptr, plan.folderIdentities, message));
    // The plan recorded out/b as missing, and that counts as much as an identity: creating the
    // folder makes the recheck fail.
    Folder("out/b");
    EXPECT_FALSE(RecheckFolderIdentities(nullptr, plan.folderIdentities, message));

    // A link in place of a folder is never held.
    std::filesystem::remove(At("out/b"));
    std::filesystem::create_directory_symlink(At("out/a"), At("out/b"));
    IconExplorerExportFolderIdentity identity;
    EXPECT_FALSE(CaptureFolderIdentity(At("out/b"), identity, message, &retained));
    EXPECT_EQ(message, "Reparse-point paths are not supported.");
}

TEST_F(ExportPathFiles, GrantsAndEditorDocuments)
{
    const auto a = Write("in/a.svg", "1");
    const auto b = Write("in/b.svg", "2");
    std::string message;
    EXPECT_TRUE(MatchesGrantedInputs({a, b}, {a, b}, message, false)) << message;
    EXPECT_FALSE(MatchesGrantedInputs({a}, {a, b}, message, false));
    EXPECT_EQ(message, "The filesystem input grant changed.");
    // The lists are compared position by position, so the same two files in another order do not
    // match.
    EXPECT_FALSE(MatchesGrantedInputs({a, b}, {b, a}, message, false));
    EXPECT_EQ(message, "A granted filesystem input path changed or became unavailable.");
    // The last argument decides about files that do not exist: the same missing path on both sides
    // fails with false and passes with true.
    EXPECT_FALSE(MatchesGrantedInputs({At("in/c.svg")}, {At("in/c.svg")}, message, false));
    EXPECT_TRUE(MatchesGrantedInputs({At("in/c.svg")}, {At("in/c.svg")}, message, true)) << message;

    // A second name for a.svg. The paths differ, so the match below has to come from the identity
    // of the file.
    std::filesystem::create_hard_link(a, At("in/alias.svg"));
    IconExplorerExportContext context;
    EXPECT_FALSE(IsEditorDocumentPath(a, context));
    context.unsavedEditorDocument = At("in/alias.svg");
    EXPECT_TRUE(IsEditorDocumentPath(a, context));
    EXPECT_FALSE(IsEditorDocumentPath(b, context));
    // Cleared so that the next match can come from the open document alone.
    context.unsavedEditorDocument.reset();
    // The detour through ".." makes the text of the path differ from that of b, yet it must be
    // recognised as the same file.
    context.openEditorDocument = At("in/../in/b.svg");
    EXPECT_TRUE(IsEditorDocumentPath(b, context));
    EXPECT_FALSE(IsSameFileAsOptional(a, std::filesystem::path()));
}

// ---- fingerprint ----

std::string ShellSha256(const std::string& bytes)
{
    // mkstemp writes the real name over the six X, so this must be an array that can be changed
    // and not a pointer to a literal.
    char name[] = "/tmp/sw-sha-XXXXXX";
    const int fd = ::mkstemp(name);
    // An empty result cannot equal a hash of 64 digits, so trouble here makes the comparison fail
    // instead of passing unnoticed.
    if (fd < 0)
        return {};
    // The stream takes over the descriptor, and closing it flushes the bytes and closes both. That
    // must happen before sha256sum opens the file.
    FILE* file = ::fdopen(fd, "wb");
    ::fwrite(bytes.data(), 1, bytes.size(), file);
    ::fclose(file);
    std::string out;
    if (FILE* pipe = ::popen(("sha256sum " + std::string(name)).c_str(), "r")) {
        char buffer[128];
        while (::fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        ::pclose(pipe);
    }
    ::unlink(name);
    // The tool prints the hash first and the file name after it, so the first 64 characters are
    // the hash.
    return out.substr(0, 64);
}

TEST(ExportFingerprintTest, Sha256MatchesTheSystemTool)
{
    // The lengths sit around the padding of SHA-256. 55 bytes plus the marker byte and the 8-byte
    // length fill one block of 64, 56 bytes need a second block, and 64 bytes leave the padding a
    // block of its own. The NUL bytes show that the length comes from the string and not from a
    // terminator.
    const std::vector<std::string> inputs = {"", "abc", std::string(55, 'x'), std::string(56, 'x'),
                                             std::string(64, 'y'), std::string(1000, '\0'),
                                             "The quick brown fox jumps over the lazy dog"};
    for (const std::string& input : inputs)
        EXPECT_EQ(Sha256Hex(input), ShellSha256(input)) << input.size();
}

TEST(ExportFingerprintTest, DiagnosticListText)
{
    std::string text;
    WriteDiagnosticList(text, {});
    EXPECT_EQ(text, "0\n");

    std::vector<IconExplorerExportDiagnostic> list;
    AddExportDiagnostic(list, "x", "say \"hi\" \\ there", "/a/b.svg", "plan");
    text.clear();
    WriteDiagnosticList(text, list);
    // The count comes first, then one line per finding. Quotes and backslashes are escaped, so a
    // message cannot end its own field early. The closing 0 says that there is no clipping report.
    EXPECT_EQ(text, "1\n\"explorer.export.x\":\"say \\\"hi\\\" \\\\ there\":\"/a/b.svg\":\"plan\":\"x\":\"error\":0\n");

    IconExplorerBatchClippingReport clipping;
    clipping.before.left = 0.1;
    clipping.tolerance = 2;
    clipping.worsened = true;
    list[0].clipping = clipping;
    text.clear();
    WriteDiagnosticList(text, list);
    // With a report the flag turns to 1 and its values follow. 0.1 is written with 17 significant
    // digits, enough to tell any two doubles apart.
    EXPECT_NE(text.find(":1:0.10000000000000001:0:0:0:0:0:0:0:2:0:0:1\n"), std::string::npos) << text;

    auto other = list;
    EXPECT_TRUE(SameDiagnostics(list, other));
    // One changed field, here the severity, is enough to make two lists differ.
    other[0].severity = "warning";
    EXPECT_FALSE(SameDiagnostics(list, other));

    IconExplorerExportTransformDetails a;
    IconExplorerExportTransformDetails b;
    EXPECT_TRUE(a == b);
    b.state = IconExplorerBatchItemState::changed;
    EXPECT_FALSE(a == b);
}

// A small plan filled in by hand, with one input and one output. The fingerprint tests use its
// recorded values and do not create the files it names.
IconExplorerExportPlan SamplePlan()
{
    IconExplorerExportPlan plan;
    plan.options.outputFolder = "/srv/out";
    plan.options.pngSizes = {16, 32};
    IconExplorerBatchOverlayOptions overlay;
    overlay.sizePercent = 0.1;
    overlay.margin = 2;
    plan.options.overlay = overlay;
    IconExplorerExportInput input;
    input.path = "/srv/in/a.svg";
    input.snapshot = {true, 1, 2, 3, 4, Sha256Hex("<svg")};
    plan.inputs.push_back(input);
    IconExplorerExportOutput output;
    output.path = "/srv/out/a_16x16.png";
    output.sizes = {16};
    // Matches the ten characters that are hashed on the next line.
    output.byteSize = 10;
    output.sha256 = Sha256Hex("0123456789");
    plan.outputs.push_back(output);
    return plan;
}

TEST(ExportFingerprintTest, PlanTextForms)
{
    IconExplorerExportPlan plan = SamplePlan();
    const std::string text = WritePlanText(plan);
    // Searching backwards from position 0 can match nowhere but at the start, so this checks how
    // the text begins.
    EXPECT_EQ(text.rfind("Shapewright.Export.2\n\"/srv/out\"\n\"\"\n255:0\n0:0\n\"\"\n0\n", 0), 0u) << text;
    // A number in a list is followed by a comma, the last one too, so 16 and 32 give "16,32,".
    EXPECT_NE(text.find("\n16,32,\n\n"), std::string::npos);
    EXPECT_NE(text.find("\n1\n0:0.10000000000000001:2:0:0\n"), std::string::npos) << text;
    // Without grants the section for protected paths is left out altogether, not written as empty.
    // With them, below, the count and the granted path come before the word.
    EXPECT_EQ(text.find("protected"), std::string::npos);
    EXPECT_NE(text.find("\"/srv/out/a_16x16.png\":0:16,:10:"), std::string::npos);

    plan.context.grants = IconExplorerExportGrants{{"/srv/in/a.svg"}, {}, {}};
    const std::string granted = WritePlanText(plan);
    EXPECT_NE(granted.find("\n1\n\"/srv/in/a.svg\"\nprotected\n"), std::string::npos) << granted;
}

TEST(ExportFingerprintTest, PreviewsDoNotCountButEveryFrozenByteDoes)
{
    const IconExplorerExportPlan base = SamplePlan();
    const std::string id = ComputePlanFingerprint(base);
    EXPECT_EQ(id.size(), 64u);

    // Previews, outcome, the stored id and the open editor document may change without changing
    // the fingerprint. The id has to stay out because it is itself the result of this computation.
    IconExplorerExportPlan previews = base;
    previews.previewPng = "png";
    previews.outputPreviews.push_back("more");
    previews.outcome = IconExplorerExportOutcome::planned;
    previews.id = "x";
    previews.context.openEditorDocument = "/srv/in/a.svg";
    EXPECT_EQ(ComputePlanFingerprint(previews), id);

    // Five copies of the base plan, with one change in each, so a missing field in the fingerprint
    // shows up by itself.
    std::vector<IconExplorerExportPlan> changed(5, base);
    changed[0].inputs[0].snapshot.sha256 = Sha256Hex("<svh");
    changed[1].outputs[0].sha256 = Sha256Hex("0123456788");
    AddExportDiagnostic(changed[2].diagnostics, "x", "y", {}, "plan");
    changed[3].options.overlay->sizePercent = 0.2;
    // Whether a destination already exists is part of what was planned, so a file found there
    // gives another id.
    changed[4].outputs[0].destinationSnapshot.exists = true;
    for (const auto& plan : changed)
        EXPECT_NE(ComputePlanFingerprint(plan), id);
}

}  // namespace
}  // namespace sw
