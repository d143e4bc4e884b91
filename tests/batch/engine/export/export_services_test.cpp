/*
 * Runs an export engine built from stub callbacks and checks what it makes of their answers,
 * refusals and exceptions: a return value, a message, a service-failure flag and diagnostics. The
 * constructor takes the renderer, the hooks, the SVG transform and the pair composer in that
 * order, and a test passes {} or stops early for those it leaves out. A false return with the flag
 * set means the service was absent, threw or contradicted itself; with the flag clear, it answered
 * and refused the input. The later tests follow such a failure into the diagnostics list and
 * through TextNote, which keeps a sentence apart from its values so that it can be translated.
 */
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>


#include "batch/engine/export/ExportEngine.h"
#include "common/raster/ExportGate.h"
#include "support/export_scratch.h"

namespace sw {
namespace {

using Format = IconExplorerExportFormat;
using State = IconExplorerBatchItemState;

// Sets the path alone and leaves the other fields at their defaults. The source bytes go to
// RenderOrTransform as a separate argument, and the path comes back in the diagnostics.
IconExplorerExportInput SourceAt(const char* path)
{
    IconExplorerExportInput input;
    input.path = path;
    return input;
}

TEST(ExportServicesTest, MissingRendererFailsAsAServiceFailure)
{
    // An engine with no callbacks at all. The requested format decides which absence is reported:
    // Png asks for the renderer, SvgOutline for the transformation.
    const IconExplorerBatchExport engine;
    // Filled beforehand so that the empty check below shows that a failed call clears old output
    // instead of leaving it for the caller to write out.
    std::string output = "stale";
    std::string message;
    bool failed = false;
    EXPECT_FALSE(engine.RenderOrTransform(SourceAt("/in/a.svg"), testing::SampleSvg(), Format::Png, {24}, 0xFF,
                                          output, message, nullptr, &failed));
    EXPECT_EQ(message, "The rendering service is unavailable.");
    EXPECT_TRUE(failed);
    EXPECT_TRUE(output.empty());

    EXPECT_FALSE(engine.RenderOrTransform(SourceAt("/in/a.svg"), "x", Format::SvgOutline, {}, 0xFF, output,
                                          message, nullptr, &failed));
    EXPECT_EQ(message, "The requested SVG transformation is unavailable.");
    EXPECT_TRUE(failed);
    // With the same bare input, SvgStyle is refused over the style snapshot, not over the missing
    // transformation.
    EXPECT_FALSE(engine.RenderOrTransform(SourceAt("/in/a.svg"), "x", Format::SvgStyle, {}, 0xFF, output, message,
                                          nullptr, &failed));
    EXPECT_EQ(message, "The saved style snapshot is unavailable.");
}

TEST(ExportServicesTest, RendersThroughTheRasterEncoder)
{
    // Adapts the raster encoder to the renderer callback. The path and the 32-bit argument are
    // dropped, so the 0xFF passed by the calls below has no effect on the image.
    const IconExplorerBatchExport engine(
        [](const std::filesystem::path&, const std::string& bytes, Format format, const std::vector<std::int32_t>& sizes,
           std::uint32_t, std::string& output, std::string& message) {
            return EncodeBatchRaster(bytes, sw::Colour(0, 0, 0), ExportFormatName(format), sizes, output, message);
        });
    std::string output;
    std::string message;
    // Starts true, so the false expected after the call proves that success resets the flag.
    bool failed = true;
    ASSERT_TRUE(engine.RenderOrTransform(SourceAt("/in/a.svg"), testing::SampleSvg(), Format::Png, {24}, 0xFF,
                                         output, message, nullptr, &failed))
        << message;
    EXPECT_FALSE(failed);
    // A PNG file opens with the byte 0x89 followed by the letters PNG, hence the offset of 1.
    EXPECT_EQ(output.substr(1, 3), "PNG");

    // The encoder is present but cannot read these bytes. That is a refusal of the input and not a
    // service failure, so the flag stays clear; the wording belongs to the encoder, and only its
    // presence is checked.
    EXPECT_FALSE(engine.RenderOrTransform(SourceAt("/in/a.svg"), "not svg", Format::Png, {24}, 0xFF, output, message,
                                          nullptr, &failed));
    EXPECT_FALSE(failed);
    EXPECT_FALSE(message.empty());
}

TEST(ExportServicesTest, StandaloneCopiesTheSourceWithoutAnyService)
{
    int calls = 0;
    // Takes whatever arguments it is given, counts the call and answers false. A standalone export
    // that went through the renderer would therefore both fail and show in the count.
    const IconExplorerBatchExport engine([&](auto&&...) { return ++calls, false; });
    std::string output;
    std::string message;
    EXPECT_TRUE(engine.RenderOrTransform(SourceAt("/a.svg"), "<svg/>", Format::SvgStandalone, {}, 0xFF, output,
                                         message));
    EXPECT_EQ(output, "<svg/>");
    // An empty source is refused even though this format is a plain copy, and the renderer is not
    // tried as a fallback: the count below covers both calls.
    EXPECT_FALSE(engine.RenderOrTransform(SourceAt("/a.svg"), "", Format::SvgStandalone, {}, 0xFF, output, message));
    EXPECT_EQ(calls, 0);
}

TEST(ExportServicesTest, TransformAnswersAreCheckedAgainstTheBytes)
{
    // The first four fields script the callback's answer; the last three are what the engine must
    // report for it.
    struct Case {
        bool result;
        State state;
        bool sameBytes;
        bool empty;
        bool ok;
        bool flag;
        const char* message;
    };
    const char* inconsistent = "The SVG transformation returned inconsistent state or output.";
    // True is believed in two cases: changed with different, non-empty bytes, or unchanged with
    // the source's own bytes. False is believed with unsupported or failed. Other pairings here
    // contradict themselves: true and changed while returning the same "<svg/>" sets the flag and
    // gives the inconsistency message.
    const Case cases[] = {
        {true, State::changed, false, false, true, false, ""},
        {true, State::unchanged, true, false, true, false, ""},
        {true, State::changed, true, false, false, true, inconsistent},
        {true, State::unchanged, false, false, false, true, inconsistent},
        {true, State::changed, false, true, false, true, inconsistent},
        {true, State::unsupported, false, false, false, true, inconsistent},
        {false, State::changed, false, false, false, true, inconsistent},
        {false, State::unsupported, false, false, false, false, "The SVG could not be transformed."},
        {false, State::failed, false, false, false, false, "The SVG could not be transformed."},
    };
    const std::string source = "<svg/>";
    for (const Case& c : cases) {
        const IconExplorerBatchExport engine({}, {},
                                             [&](const std::filesystem::path&, const std::string& bytes, Format,
                                                 std::string& output, std::string&,
                                                 IconExplorerExportTransformDetails& details) {
                                                 // Empty wins over sameBytes. Otherwise the result is
                                                 // the source itself or the source plus one space,
                                                 // the smallest change that makes the bytes differ.
                                                 output = c.empty ? "" : c.sameBytes ? bytes : bytes + " ";
                                                 details.state = c.state;
                                                 // Only the code is set here, so the path, phase and
                                                 // cause checked at the end of the loop have to be
                                                 // filled in by the engine.
                                                 IconExplorerExportDiagnostic note;
                                                 note.code = "svc.note";
                                                 details.diagnostics.push_back(note);
                                                 return c.result;
                                             });
        std::string output;
        std::string message;
        IconExplorerExportTransformDetails details;
        bool failed = false;
        const bool ok = engine.RenderOrTransform(SourceAt("/in/a.svg"), source, Format::SvgOutline, {}, 0xFF, output,
                                                 message, &details, &failed);
        // The row number comes from the element's address, which works because the loop binds c by
        // reference; with a copy the subtraction would be meaningless.
        const int index = static_cast<int>(&c - cases);
        EXPECT_EQ(ok, c.ok) << index;
        EXPECT_EQ(failed, c.flag) << index;
        EXPECT_EQ(message, c.message) << index;
        // The callback has written bytes in most refused rows, yet none may reach the caller. In
        // the flagged rows the claimed state is also replaced: a service that said changed ends as
        // failed.
        if (!ok) {
            EXPECT_TRUE(output.empty()) << index;
            if (c.flag) {
                EXPECT_EQ(details.state, State::failed) << index;
            }
        }
        // Holds for accepted and refused rows alike: the service's note is kept, tied to the
        // source file, with its own code moved into the cause.
        ASSERT_EQ(details.diagnostics.size(), 1u);
        EXPECT_EQ(details.diagnostics[0].path, "/in/a.svg");
        EXPECT_EQ(details.diagnostics[0].phase, "transform");
        EXPECT_EQ(details.diagnostics[0].cause, "svc.note");
    }
}

TEST(ExportServicesTest, ServiceExceptionsBecomeMessages)
{
    // The renderer throws a standard exception, whose what() text becomes the message. The
    // transform throws an int, which carries no text, so a fixed sentence has to stand in.
    const IconExplorerBatchExport engine([](auto&&...) -> bool { throw std::runtime_error("boom"); }, {},
                                         [](auto&&...) -> bool { throw 5; });
    std::string output;
    std::string message;
    bool failed = false;
    EXPECT_FALSE(engine.RenderOrTransform(SourceAt("/a.svg"), "x", Format::Png, {24}, 0xFF, output, message, nullptr,
                                          &failed));
    EXPECT_EQ(message, "boom");
    EXPECT_TRUE(failed);
    IconExplorerExportTransformDetails details;
    // Set to a success state first, so that the check below shows the exception overwriting it.
    details.state = State::changed;
    EXPECT_FALSE(engine.RenderOrTransform(SourceAt("/a.svg"), "x", Format::SvgGeometry, {}, 0xFF, output, message,
                                          &details, &failed));
    EXPECT_EQ(message, "Unexpected renderer failure.");
    EXPECT_EQ(details.state, State::failed);
}

TEST(ExportServicesTest, GeometryWithoutTransformIsRenderedAndClassified)
{
    // No transform is given, so SvgGeometry falls back to the renderer. That callback has no way
    // to report a state; the engine supplies it, and bytes echoed back as they came count as
    // unchanged.
    const IconExplorerBatchExport engine([](const std::filesystem::path&, const std::string& bytes, Format,
                                            const std::vector<std::int32_t>&, std::uint32_t, std::string& output,
                                            std::string&) {
        output = bytes;
        return true;
    });
    std::string output;
    std::string message;
    IconExplorerExportTransformDetails details;
    ASSERT_TRUE(engine.RenderOrTransform(SourceAt("/a.svg"), "<svg/>", Format::SvgGeometry, {}, 0xFF, output,
                                         message, &details));
    EXPECT_EQ(details.state, State::unchanged);
}

TEST(ExportServicesTest, ComposeFailuresNameBothFiles)
{
    std::string output;
    std::string message;
    std::vector<IconExplorerExportDiagnostic> diagnostics;
    bool failed = false;

    // Claims success but writes nothing. The engine treats that as a broken service, with the flag
    // set and a general sentence after the two file names.
    const IconExplorerBatchExport empty({}, {}, {}, [](auto&&...) { return true; });
    EXPECT_FALSE(empty.ComposePair("/in/a.svg", "a", "/in/b.svg", "b", output, message, diagnostics, &failed));
    EXPECT_EQ(message, "Base: /in/a.svg; overlay: /in/b.svg. The SVG pair could not be composed.");
    EXPECT_TRUE(failed);

    const IconExplorerBatchExport none;
    EXPECT_FALSE(none.ComposePair("/in/a.svg", "a", "/in/b.svg", "b", output, message, diagnostics, &failed));
    EXPECT_TRUE(failed);
    // Searching backwards from position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(message.rfind("Base: ", 0), 0u);

    // A composer that refuses with its own reason. The flag, left true by the call before, must be
    // cleared, the partial output dropped and the reason placed after the file names.
    const IconExplorerBatchExport refusing({}, {}, {},
                                           [](const std::filesystem::path&, const std::string&,
                                              const std::filesystem::path&, const std::string&, std::string& out,
                                              std::string& why, std::vector<IconExplorerExportDiagnostic>& found) {
                                               out = "partial";
                                               why = "Badge too large.";
                                               found.push_back({"svc.badge", "m", {}, {}, {}, {}, "error", {}});
                                               return false;
                                           });
    EXPECT_FALSE(refusing.ComposePair("/in/a.svg", "a", "/in/b.svg", "b", output, message, diagnostics, &failed));
    EXPECT_FALSE(failed);
    EXPECT_TRUE(output.empty());
    EXPECT_EQ(message, "Base: /in/a.svg; overlay: /in/b.svg. Badge too large.");
    // The list is shared by all the calls so far and holds just this finding. It came without a
    // path and is given that of the base file.
    ASSERT_EQ(diagnostics.size(), 1u);
    EXPECT_EQ(diagnostics[0].path, "/in/a.svg");

    const IconExplorerBatchExport composing({}, {}, {}, [](auto&&, auto&&, auto&&, auto&&, std::string& out,
                                                           auto&&, auto&&) { return out = "<svg/>", true; });
    EXPECT_TRUE(composing.ComposePair("/a.svg", "a", "/b.svg", "b", output, message, diagnostics, &failed));
    EXPECT_EQ(output, "<svg/>");
}

TEST(ExportServicesTest, ServiceFailuresAreRecordedUnlessExplained)
{
    // The first three fields are the input to AddServiceFailure; count and lastCause describe the
    // list it leaves.
    struct Case {
        std::vector<IconExplorerExportDiagnostic> found;
        bool serviceFailed;
        const char* phase;
        std::size_t count;
        const char* lastCause;
    };
    // Of these three, only the first explains a failure: it is an error and has readable text. The
    // second is an error whose message is all whitespace, the third has text but is a warning.
    const IconExplorerExportDiagnostic explained{"svc.bad", "Broken path data.", {}, {}, {}, {}, "error", {}};
    const IconExplorerExportDiagnostic blank{"svc.bad", " \t\n", {}, {}, {}, {}, "error", {}};
    const IconExplorerExportDiagnostic warning{"svc.note", "Look here.", {}, {}, {}, {}, "warning", {}};
    // A general finding is added unless an explaining error is present and the service itself did
    // not fail. The explained row thus keeps one entry, the blank one grows to two ending in
    // render_failed, and the explained one with serviceFailed set grows to two ending in
    // service_failure. Without that flag, the added cause follows the phase.
    const Case cases[] = {
        {{}, false, "render", 1, "render_failed"},
        {{}, false, "transform", 1, "transform_failed"},
        {{explained}, false, "transform", 1, "svc.bad"},
        {{blank}, false, "render", 2, "render_failed"},
        {{warning}, false, "render", 2, "render_failed"},
        {{explained}, true, "render", 2, "service_failure"},
    };
    // The failure given as text or as a note records the same findings; the
    // note rides along on the one it adds.
    for (const bool asNote : {false, true}) {
        for (const Case& c : cases) {
            std::vector<IconExplorerExportDiagnostic> list;
            if (asNote)
                AddServiceFailure(list, c.found, TextNote("It {how}.").Value("how", "failed"), "/in/a.svg", c.phase,
                                  c.serviceFailed);
            else
                AddServiceFailure(list, c.found, "It failed.", "/in/a.svg", c.phase, c.serviceFailed);
            ASSERT_EQ(list.size(), c.count) << (&c - cases);
            // The added finding goes last, after the service's own, which is why the cause is read
            // from the back while the path and phase are read from the front.
            EXPECT_EQ(list.back().cause, c.lastCause) << (&c - cases);
            EXPECT_EQ(list.front().path, "/in/a.svg");
            EXPECT_EQ(list.front().phase, c.phase);
            // Looks only at an added finding; a row that ends in the service's own, such as the
            // explained one, is passed over. The message is finished English either way, while the
            // note keeps its field unfilled and is empty when plain text was given.
            if (list.back().code == "explorer.export.render_failed") {
                EXPECT_EQ(list.back().message, "It failed.");
                EXPECT_EQ(list.back().note.text, asNote ? "It {how}." : "") << (&c - cases);
            }
        }
    }
}

// A pair's failure as a window translates it: the sentences go through the
// catalogue (marked here with angle brackets), the paths and an exception's
// text do not, and braces inside them are never read as fields.
TEST(ExportServicesTest, PairFailuresTranslateTheirSentencesAndKeepTheirValues)
{
    using Compose = IconExplorerExportComposeCallback;
    // For each composer, english is the expected message and marked is the same failure rendered
    // through the marking lookup.
    struct Case {
        const char* name;
        Compose compose;
        std::string english;
        std::string marked;
    };
    // The path holds {reason}, and the refusal and exception texts below hold {base} and
    // {overlay}. Filling fields a second time over finished text would replace them, and the
    // comparison would fail.
    const std::string pair = "Base: /in/{reason}.svg; overlay: /in/b.svg. ";
    // Opens a bracket that it does not close. Each row ends in two: one closes the inner sentence,
    // the other the whole pair sentence around it.
    const std::string markedPair = "<Base: /in/{reason}.svg; overlay: /in/b.svg. ";
    const Case cases[] = {
        {"no output", [](auto&&...) { return true; }, pair + "The SVG pair could not be composed.",
         markedPair + "<The SVG pair could not be composed.>>"},
        {"refused",
         [](auto&&, auto&&, auto&&, auto&&, std::string&, std::string& why, auto&&) {
             why = "Badge {base} too large.";
             return false;
         },
         pair + "Badge {base} too large.", markedPair + "<Badge {base} too large.>>"},
        // The exception's text is a field's value: looked up only as the
        // bare field around it, its own braces left alone.
        {"exception", [](auto&&...) -> bool { throw std::runtime_error("bad {overlay}"); }, pair + "bad {overlay}",
         markedPair + "<bad {overlay}>>"},
        {"other exception", [](auto&&...) -> bool { throw 7; }, pair + "Unexpected SVG pair composition failure.",
         markedPair + "<Unexpected SVG pair composition failure.>>"},
    };
    const auto mark = [](const std::string& text) { return "<" + text + ">"; };
    for (const Case& c : cases) {
        const IconExplorerBatchExport engine({}, {}, {}, c.compose);
        std::string output;
        std::string message;
        std::vector<IconExplorerExportDiagnostic> diagnostics;
        TextNote note;
        EXPECT_FALSE(
            engine.ComposePair("/in/{reason}.svg", "a", "/in/b.svg", "b", output, message, diagnostics, nullptr, &note))
            << c.name;
        EXPECT_EQ(message, c.english) << c.name;
        // Ties the two results together: the note rendered in English must read exactly as the
        // plain message.
        EXPECT_EQ(EnglishNote(note), message) << c.name;
        EXPECT_EQ(RenderNote(note, mark), c.marked) << c.name;
    }
}

// A count chooses the form of its words: the English of one and of many, or
// whatever form the window's plural lookup gives for the count, with the
// count put in and a part of a larger note chosen the same way.
TEST(ExportServicesTest, CountedWordsTakeTheFormTheirCountChooses)
{
    // Builds the note from both English forms and the count; the choice between them is left to
    // rendering.
    const auto put = [](std::uint64_t count) {
        return TextNote::PluralCount("{count} former file put back", "{count} former files put back", count);
    };
    const auto mark = [](const std::string& text) { return "<" + text + ">"; };
    // A plural rule that differs from English on purpose: it takes the singular whenever the count
    // ends in 1. For 21, 21 % 10 is 1, so it picks "former file" where English says "former
    // files".
    const PluralTranslation forms = [](const std::string& one, const std::string& many, std::uint64_t count) {
        return "[" + std::to_string(count) + "|" + (count % 10 == 1 ? one : many) + "]";
    };
    struct Case {
        std::uint64_t count;
        std::string english;
        std::string marked;  // no plural lookup: the English form, looked up whole
        std::string counted;
    };
    // Zero takes the plural. 5000000000 is above 4294967295, the largest 32-bit value, so a count
    // narrowed on the way would print as another number.
    const Case cases[] = {
        {1, "1 former file put back", "<1 former file put back>", "[1|1 former file put back]"},
        {0, "0 former files put back", "<0 former files put back>", "[0|0 former files put back]"},
        {21, "21 former files put back", "<21 former files put back>", "[21|21 former file put back]"},
        {5000000000ull, "5000000000 former files put back", "<5000000000 former files put back>",
         "[5000000000|5000000000 former files put back]"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EnglishNote(put(c.count)), c.english);
        EXPECT_EQ(RenderNote(put(c.count), mark), c.marked);
        // Given a plural lookup, a counted note goes through it instead of the ordinary one, so
        // square brackets appear and no angle brackets.
        EXPECT_EQ(RenderNote(put(c.count), mark, forms), c.counted);
    }
    const TextNote rolled = TextNote("it was rolled back ({done})").Part("done", put(2));
    EXPECT_EQ(EnglishNote(rolled), "it was rolled back (2 former files put back)");
    // The outer sentence has no count and takes the ordinary lookup, while the part inside it
    // takes the plural one: one pair of angle brackets around one of square brackets.
    EXPECT_EQ(RenderNote(rolled, mark, forms), "<it was rolled back ([2|2 former files put back])>");
}

}  // namespace
}  // namespace sw
