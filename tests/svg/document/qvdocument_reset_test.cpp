/*
 * Checks that resetting a used document leaves it indistinguishable from a new one to its callers,
 * while its generation and edit stamp move on so that older references to it can be told apart.
 * The readable state is flattened into named text values, which lets a used, a reset and a fresh
 * document be compared as lists. Recording services, installed for the length of a scope, collect
 * the element models that the document withdraws. The last test resets a document that is attached
 * to a shared sprite session instead of loaded from text.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "svg/document/DocumentServices.h"
#include "svg/document/qvSvgDocument.h"

namespace {

// Records which element models the document withdraws from the services.
class ForgetRecorder : public swsvg::DocumentServices {
public:
    // Stores a reference because the recorder is handed over to the installed services, while the
    // test goes on reading the list. The vector must therefore outlive the recorder.
    explicit ForgetRecorder(std::vector<const wxlunasvg::Document*>& forgotten) : forgotten_(forgotten) {}
    // The pointer is only kept for comparison and is not dereferenced here, as the model may be
    // gone by the time the test looks at it.
    void ForgetDocument(const wxlunasvg::Document* document) override { forgotten_.push_back(document); }

private:
    std::vector<const wxlunasvg::Document*>& forgotten_;
};

// Ties the installed services to a scope, so that they are withdrawn even when an ASSERT leaves
// the test early. The destructor installs nullptr and not whatever was there before, so these
// scopes must not be nested.
class ResetServicesScope {
public:
    explicit ResetServicesScope(std::unique_ptr<swsvg::DocumentServices> services)
    {
        swsvg::InstallDocumentServices(std::move(services));
    }
    ~ResetServicesScope() { swsvg::InstallDocumentServices(nullptr); }
};

// Everything a caller can read of a document, except the counters that only
// ever grow.
std::vector<std::pair<std::string, std::string>> Observables(const qvSvgDocument& document)
{
    // Starts from a defined value, so that an output left unset would read as -1x-1 and not as
    // random memory.
    int width = -1;
    int height = -1;
    document.GetPixelSize(width, height);
    const sw::DiskBaseline& baseline = document.GetDiskBaseline();
    auto text = [](const wxString& value) { return value.utf8_string(); };
    auto flag = [](bool value) { return std::string(value ? "true" : "false"); };
    // Everything becomes text so that one list can hold flags, counts and strings; the first half
    // of each pair only names the value in a failure message. The baseline packs four parts into
    // one entry: the one set in the first test ends in /42/7 after its flag and byte count.
    return {
        {"element model", flag(document.GetElementModel() != nullptr)},
        {"elements", std::to_string(document.GetElements().size())},
        {"has shapes", flag(document.HasShapes())},
        {"colours", std::to_string(document.GetUsedColors().size())},
        {"file name", text(document.GetFileName())},
        {"file path", text(document.GetFilePath())},
        {"folder", text(document.GetFolder())},
        {"display title", text(document.GetDisplayTitle())},
        {"baseline", flag(baseline.trusted) + "/" + std::to_string(baseline.bytes.size()) + "/" +
                         std::to_string(baseline.fileIndex) + "/" + std::to_string(baseline.lastWriteTime)},
        {"inline binding", flag(document.GetInlineEditBinding().has_value())},
        {"sprite session", flag(document.GetSpriteSession() != nullptr)},
        {"marked modified", flag(document.IsMarkedModified())},
        {"modified", flag(document.IsModified())},
        {"change count", std::to_string(document.GetChangeCount())},
        {"save cancelled", flag(document.WasSaveCancelled())},
        {"pixel size", std::to_string(width) + "x" + std::to_string(height)},
        {"width text", text(document.GetWidthText())},
        {"height text", text(document.GetHeightText())},
        {"title", text(document.GetTitle())},
        {"description", text(document.GetDescription())},
        {"prolog comments", text(document.GetPrologComments())},
        {"embedded styles", flag(document.HasEmbeddedStyles())},
        {"rewrites numbers", flag(document.RewritesGeometryNumbers())},
        {"remembered circles", flag(!document.GetCircleOrigins().empty())},
    };
}

// Fills many of the observed values at once: a prolog comment, title, description, explicit size,
// a shape and two colours.
const char kLoaded[] = "<?xml version=\"1.0\"?><!-- drawn by hand -->"
                       "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"24\">"
                       "<title>Badge</title><desc>A red badge</desc>"
                       "<circle cx=\"8\" cy=\"8\" r=\"4\" fill=\"#FF0000\" stroke=\"#0000FF\"/></svg>";

TEST(QvDocumentReset, LoadedModifiedDocumentBecomesAFreshOneWithTheNextGeneration)
{
    // The order of these locals matters. They are destroyed in reverse, so the document goes
    // first, while the recorder is still installed, and the recorder goes before the list it
    // writes to.
    std::vector<const wxlunasvg::Document*> forgotten;
    ResetServicesScope services(std::make_unique<ForgetRecorder>(forgotten));

    qvSvgDocument document;
    ASSERT_TRUE(document.LoadFromData(wxString::FromUTF8(kLoaded), wxS("/tmp/icons/badge.svg"), true));
    sw::DiskBaseline baseline;
    baseline.trusted = true;
    baseline.fileIndex = 42;
    baseline.lastWriteTime = 7;
    baseline.bytes = kLoaded;
    document.SetDiskBaseline(baseline);
    document.NoteChange();
    document.MarkModified();
    // The loaded state really differs from a fresh one, or the check below
    // proves nothing.
    const qvSvgDocument fresh;
    ASSERT_NE(Observables(document), Observables(fresh));
    // The inequality above would pass with a single differing value, so the elements, colours and
    // modified state are each required separately.
    ASSERT_FALSE(document.GetElements().empty());
    ASSERT_FALSE(document.GetUsedColors().empty());
    ASSERT_TRUE(document.IsModified());

    const std::uint64_t generation = document.GetDocumentGeneration();
    const std::uint64_t stamp = document.GetEditStamp();
    // Taken now because the reset withdraws this model; afterwards the pointer serves only for
    // comparison.
    const wxlunasvg::Document* model = document.GetElementModel();
    // Drops anything recorded while loading, since exactly one withdrawal is expected from the
    // reset.
    forgotten.clear();
    swsvg::ResetSvgDocument(document);

    const auto actual = Observables(document);
    const auto expected = Observables(fresh);
    // The loop below indexes both lists by the length of the first, so equal lengths have to be
    // certain before it starts.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i)
        EXPECT_EQ(actual[i].second, expected[i].second) << actual[i].first;
    // The generation must advance by exactly one for each reset, whereas the edit stamp only has
    // to grow.
    EXPECT_EQ(document.GetDocumentGeneration(), generation + 1);
    EXPECT_GT(document.GetEditStamp(), stamp) << "an edit stamp taken before the reset still looks current";
    ASSERT_EQ(forgotten.size(), 1u);
    EXPECT_EQ(forgotten[0], model);

    // The emptied document takes the next file like a new one.
    ASSERT_TRUE(document.LoadFromData(wxString::FromUTF8(kLoaded), wxS("/tmp/icons/again.svg"), true));
    EXPECT_EQ(document.GetFileName(), wxS("again.svg"));
    EXPECT_FALSE(document.IsModified());
}

TEST(QvDocumentReset, DropsTheSpriteSessionAndAdvancesAnEmptyDocument)
{
    // The test keeps its own shared_ptr, so the session stays alive and can be inspected after the
    // document has let go of it.
    auto session = std::make_shared<swsvg::SpriteSession>();
    session->fileName = wxS("sheet.svg");
    session->markedModified = true;
    qvSvgDocument document;
    document.AttachSpriteWorkspace(session, 3);
    // No file was loaded here; the name comes from the attached session, which is why it must be
    // empty after the reset.
    ASSERT_EQ(document.GetFileName(), wxS("sheet.svg"));

    // Read after attaching, so that only the resets are counted.
    const std::uint64_t generation = document.GetDocumentGeneration();
    swsvg::ResetSvgDocument(document);
    EXPECT_EQ(document.GetSpriteSession(), nullptr);
    EXPECT_TRUE(document.GetFileName().empty());
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(document.GetDocumentGeneration(), generation + 1);
    // Each reset counts, also of a document that is already empty.
    swsvg::ResetSvgDocument(document);
    EXPECT_EQ(document.GetDocumentGeneration(), generation + 2);
    // The session itself belongs to its owner and is left as it was.
    EXPECT_EQ(session->fileName, wxS("sheet.svg"));
    // The flag stays set although the document reports itself unmodified, so the reset detaches
    // from the session and does not clear it.
    EXPECT_TRUE(session->markedModified);
}

}  // namespace
