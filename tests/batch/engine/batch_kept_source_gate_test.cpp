// Every batch of the Explorer judges a file as the command line's check
// does: one that runs script, or that a page reads otherwise than XML, is
// refused by name in check's words and nothing is written, whether the
// batch writes the source back as read (values edited in place) or through
// the document's own writer. Honest icons are still changed by every batch,
// and what is written is read again by an XML reader and by an HTML5 parser
// inlining it into a page.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "batch/engine/BatchCommit.h"
#include "batch/engine/BatchEngine.h"
#include "batch/engine/BatchSelection.h"
#include "batch/engine/support/batch_engine_fixture.h"
#include "batch/transform/IconColorTransform.h"
#include "styles/library/LibraryStore.h"
#include "svg/optimize/SourceTextGate.h"
#include "svg/sanitize/support/InertOutput.h"

namespace {

using namespace sw;
using Operation = IconExplorerBatchOperation;
using State = IconExplorerBatchItemState;
using Status = IconExplorerBatchStatus;

const std::string kXhtml = "http://www.w3.org/1999/xhtml";
const std::string kVehicleEnd = "<img src=x onerror=\"f()\">-->";

// A drawing every batch changes: a flat fill off the canvas centre, a
// stroke to outline, a colour to adjust, replace or turn into currentColor.
std::string Icon(const std::string& before, const std::string& body, const std::string& after)
{
    return before +
           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
           "<rect width=\"20\" height=\"20\" fill=\"#36c\"/>"
           "<path d=\"M2 21.5 L 12.25 21.5\" fill=\"none\" stroke=\"#000000\" stroke-width=\"1\"/>" +
           body + "</svg>" + after;
}

// A noscript, style, xmp or noframes of XHTML inside a title or desc,
// holding a comment that a page, reading HTML there, ends at its end tag.
std::string RawTextVehicle(const std::string& place, const std::string& name, const std::string& lead = {},
                           const std::string& declared = {})
{
    return "<" + place + declared + ">" + lead + "<" + name + " xmlns=\"" + kXhtml + "\"><!--</" + name + ">" +
           kVehicleEnd + "</" + name + "></" + place + ">";
}

struct Shape {
    std::string label;
    std::string before, body, after;
    std::string found;  // what check's sentence names
};

// The page-reading shapes: comments a page ends early, in any place;
// MathML and HTML places where a page reads HTML; a title of another
// namespace; raw-text elements in a title or desc, one behind a
// self-closed element a page keeps open; CDATA and a processing
// instruction, both of which a page ends at the first ">".
std::vector<Shape> Shapes()
{
    return {
        {"a comment ended early in the drawing", "", "<!---><img src=x onerror=\"f()\">-->", "", "comment"},
        {"a leading comment ended early", "<!-->" + kVehicleEnd, "", "", "comment"},
        {"a trailing comment ended early", "", "", "<!-->" + kVehicleEnd, "comment"},
        {"a comment ended early in a title", "", "<title>a<!--->" + kVehicleEnd + "b</title>", "", "comment"},
        {"MathML in a title", "", "<title><math xmlns=\"http://www.w3.org/1998/Math/MathML\"><mi>x</mi></math></title>",
         "", "math"},
        {"MathML in a desc", "",
         "<desc><m:math xmlns:m=\"http://www.w3.org/1998/Math/MathML\"><m:mtext>x</m:mtext></m:math></desc>", "",
         "math"},
        {"a title of another namespace", "", RawTextVehicle("t:title", "noscript", {}, " xmlns:t=\"urn:x-other\""), "",
         "noscript"},
        {"a noscript in a title", "", RawTextVehicle("title", "noscript"), "", "noscript"},
        {"a style in a desc", "", RawTextVehicle("desc", "style"), "", "style"},
        {"an xmp in a title", "", RawTextVehicle("title", "xmp"), "", "xmp"},
        {"a noframes in a desc", "", RawTextVehicle("desc", "noframes"), "", "noframes"},
        {"a self-closed b before a noscript", "", RawTextVehicle("title", "noscript", "<b xmlns=\"" + kXhtml + "\"/>"),
         "", "noscript"},
        {"CDATA in a title", "", "<title><![CDATA[><img src=x onerror=f()>]]></title>", "", "title"},
        {"a processing instruction", "", "<?x <img src=x onerror=f()>?>", "", "processing instruction"},
        {"a script", "", "<script>f()</script>", "", "script"},
    };
}

// What an honest icon may hold and every batch keeps accepting.
std::vector<Shape> HonestShapes()
{
    return {
        {"a plain icon", "", "", "", ""},
        {"a title and a desc", "", "<title>Home</title><desc>A house, drawn by hand</desc>", "", ""},
        {"comments around and inside", "<!-- icon set -->\n", "<!-- the roof -->", "\n<!-- end -->", ""},
    };
}

class KeptSourceGate : public sw::testing::BatchScratch {
protected:
    void SetUp() override
    {
        BatchScratch::SetUp();
        swstyles::StyleLibrary library{"lib", "Library", {}};
        swstyles::ElementStyle red;
        red.key = "red";
        red.name = "Red";
        red.fill.kind = swstyles::PaintKind::Solid;
        red.fill.color = "#FF0000";
        library.styles.push_back(red);
        swstyles::Diagnostic d;
        ASSERT_TRUE(swstyles::CreateLibrary(swstyles::StyleLibraryStore(m_root / "Styles"), library, m_stored, d))
            << d.message;
    }

    // Options under which each batch of the Explorer changes the honest
    // icon; false for a batch this table does not know yet.
    bool OptionsOf(Operation operation, IconExplorerBatchOptions& options) const
    {
        switch (operation) {
        case Operation::ApplyPalette: {
            IconExplorerBatchPaletteOptions palette;
            palette.colors = {Colour(200, 30, 30), Colour(30, 200, 30)};
            options = palette;
            return true;
        }
        case Operation::ResizeIcons:
            options = IconExplorerBatchResizeOptions{48, 48, true, true};
            return true;
        case Operation::ChangeLineStroke: {
            IconExplorerBatchStrokeOptions stroke;
            stroke.strokeWidth = 2;
            options = stroke;
            return true;
        }
        case Operation::ReplaceColors: {
            IconExplorerBatchReplaceColorsOptions replace;
            replace.sourceColor = Colour(0x33, 0x66, 0xcc);
            replace.replacementColor = Colour(0xcc, 0x99, 0x33);
            options = replace;
            return true;
        }
        case Operation::AdjustColors:
            options = IconExplorerBatchAdjustColorsOptions{4, 0, 0};
            return true;
        case Operation::OptimizeSvgFiles:
            options = SvgBatchOptimizeOptions{};
            return true;
        case Operation::ConvertToCurrentColor:
            options = IconExplorerBatchCurrentColorOptions{};
            return true;
        case Operation::CenterAndFit:
            options = IconExplorerBatchGeometryOptions{0, 0, 0};
            return true;
        case Operation::RotateFlip:
            options = IconExplorerBatchGeometryOptions{3, 0, 0};
            return true;
        case Operation::OutlineStrokes:
            options = IconExplorerBatchOutlineOptions{};
            return true;
        case Operation::ApplyAutoGradient:
            options = IconExplorerBatchAutoGradientOptions{};
            return true;
        case Operation::ApplyStyle: {
            IconExplorerBatchStyleOptions choice;
            choice.libraryIdentityValid = m_stored.baseline.trusted;
            choice.libraryVolumeSerial = m_stored.baseline.volumeSerial;
            choice.libraryFileIndex = m_stored.baseline.fileIndex;
            choice.libraryWriteTime = m_stored.baseline.lastWriteTime;
            choice.libraryText = m_stored.baseline.bytes;
            choice.libraryPath = wxString::FromUTF8(m_stored.path.string());
            choice.styleKey = "red";
            options = choice;
            return true;
        }
        }
        return false;
    }

    IconExplorerBatchPlanItem PlanOne(const IconExplorerBatchEngine& engine, Operation operation,
                                      const IconExplorerBatchOptions& options, const std::string& name,
                                      const std::string& text)
    {
        Write(name, text);
        IconExplorerBatchRequest request;
        request.operation = operation;
        request.options = options;
        auto selection = ReadBatchSelection(engine, {WxPath(name)}, {}, 1, 2, nullptr);
        EXPECT_TRUE(selection);
        if (selection)
            request.selection = *selection;
        const IconExplorerBatchPlan plan = engine.PlanModifyingBatch(request);
        EXPECT_EQ(plan.planItems.size(), 1u) << name;
        return plan.planItems.empty() ? IconExplorerBatchPlanItem{} : plan.planItems.front();
    }

    swstyles::StoredLibrary m_stored;
};

// Check's sentence for the text, and whether one of the item's findings
// says it about this file.
bool NamesAsCheckDoes(const IconExplorerBatchPlanItem& item, const std::string& text, std::string& sentence)
{
    sentence = swsvg::FindPageReadingRefusal(text);
    for (const IconExplorerBatchDiagnostic& diagnostic : item.diagnostics)
        if (diagnostic.message == sentence && diagnostic.path == item.path)
            return true;
    return false;
}

std::string Findings(const IconExplorerBatchPlanItem& item)
{
    std::string out;
    for (const IconExplorerBatchDiagnostic& diagnostic : item.diagnostics)
        out += "  " + diagnostic.code + ": " + diagnostic.message + "\n";
    return out;
}

TEST_F(KeptSourceGate, EveryBatchRefusesWhatCheckRefusesByItsWords)
{
    IconExplorerBatchEngine engine;
    for (std::int32_t value = 0; RequiredOptionsIndex(static_cast<Operation>(value)) >= 0; ++value) {
        const auto operation = static_cast<Operation>(value);
        IconExplorerBatchOptions options;
        ASSERT_TRUE(OptionsOf(operation, options)) << "batch " << value << " has no options here";
        for (const Shape& shape : HonestShapes()) {
            const std::string text = Icon(shape.before, shape.body, shape.after);
            SCOPED_TRACE("batch " + std::to_string(value) + ", " + shape.label);
            const IconExplorerBatchPlanItem item = PlanOne(engine, operation, options, "honest.svg", text);
            EXPECT_EQ(item.state, State::changed) << Findings(item);
            EXPECT_EQ(swtest::FindActiveMarkup(item.output), "") << item.output;
        }
        for (const Shape& shape : Shapes()) {
            const std::string text = Icon(shape.before, shape.body, shape.after);
            SCOPED_TRACE("batch " + std::to_string(value) + ", " + shape.label);
            const IconExplorerBatchPlanItem item = PlanOne(engine, operation, options, "shape.svg", text);
            std::string sentence;
            EXPECT_TRUE(NamesAsCheckDoes(item, text, sentence)) << "check says: " << sentence << "\n" << Findings(item);
            EXPECT_NE(sentence.find(shape.found), std::string::npos) << sentence;
            EXPECT_EQ(item.state, State::unsupported);
            EXPECT_EQ(item.output, "");
        }
    }
}

// Make Icon Versions writes new files from the source as read: each version
// refuses what check refuses, in its words, and makes honest icons.
TEST(KeptSourceGateVersions, IconVersionsRefuseWhatCheckRefuses)
{
    for (unsigned version = 0; version < 3; ++version) {
        for (const Shape& shape : HonestShapes()) {
            SCOPED_TRACE("version " + std::to_string(version) + ", " + shape.label);
            std::string output, message;
            EXPECT_TRUE(MakeSvgIconVersion(Icon(shape.before, shape.body, shape.after), version, output, message))
                << message;
            EXPECT_EQ(swtest::FindActiveMarkup(output), "") << output;
        }
        for (const Shape& shape : Shapes()) {
            SCOPED_TRACE("version " + std::to_string(version) + ", " + shape.label);
            const std::string text = Icon(shape.before, shape.body, shape.after);
            std::string output, message;
            EXPECT_FALSE(MakeSvgIconVersion(text, version, output, message)) << output;
            EXPECT_EQ(message, swsvg::FindPageReadingRefusal(text));
            EXPECT_EQ(output, "");
        }
    }
}

// A file that runs script once inlined, through Adjust Colors in place:
// the plan names it as check does, and the commit leaves it byte for byte.
TEST_F(KeptSourceGate, AdjustColorsInPlaceLeavesAPageReadingFileAsItWas)
{
    const std::string fixture =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
        "<rect width=\"20\" height=\"20\" fill=\"#36c\"/><!---><img src=x onerror=\"f()\">--></svg>";
    Write("fixture.svg", fixture);
    Write("honest.svg", Icon("", "", ""));
    IconExplorerBatchEngine engine;
    IconExplorerBatchRequest request;
    request.operation = Operation::AdjustColors;
    request.options = IconExplorerBatchAdjustColorsOptions{4, 0, 0};
    auto selection = ReadBatchSelection(engine, {WxPath("fixture.svg"), WxPath("honest.svg")}, {}, 1, 2, nullptr);
    ASSERT_TRUE(selection);
    request.selection = *selection;
    const IconExplorerBatchPlan plan = engine.PlanModifyingBatch(request);
    ASSERT_EQ(plan.status, Status::planned);
    ASSERT_EQ(plan.planItems.size(), 2u);
    std::string sentence;
    EXPECT_EQ(plan.planItems[0].state, State::unsupported);
    EXPECT_TRUE(NamesAsCheckDoes(plan.planItems[0], fixture, sentence)) << Findings(plan.planItems[0]);
    EXPECT_NE(sentence.find("comment"), std::string::npos) << sentence;
    EXPECT_EQ(plan.planItems[1].state, State::changed);

    const IconExplorerBatchCommitResult result = engine.CommitModifyingBatch(plan, plan.planId, {});
    EXPECT_EQ(result.unsupportedCount, 1u);
    EXPECT_EQ(result.committedPaths, std::vector<wxString>{WxPath("honest.svg")});
    EXPECT_EQ(Read("fixture.svg"), fixture);
    EXPECT_NE(Read("honest.svg"), Icon("", "", ""));
}

}  // namespace
