// The document's entry to style application: what it refuses itself and
// what it hands to the style libraries.
#include <gtest/gtest.h>

#include <memory>

#include "svg/document/DocumentServices.h"
#include "svg/document/qvSvgDocument.h"

using namespace sw;

namespace {

class LeftOver : public sw::Command {
public:
    explicit LeftOver(bool& destroyed) : destroyed(destroyed) {}
    ~LeftOver() override { destroyed = true; }
    void execute() override {}
    void undo() override {}
    void refresh() override {}

private:
    bool& destroyed;
};

class Applied : public sw::Command {
public:
    void execute() override {}
    void undo() override {}
    void refresh() override {}
};

// Records what the document passes on and prepares a command.
class RecordingStyles : public swsvg::DocumentServices {
public:
    swsvg::StyleSourceContext context;
    std::string rootColor;
    std::size_t noteCount = 0;
    std::size_t resourceCount = 1;
    unsigned mode = 99;
    std::size_t targets = 0;
    bool PrepareApplyStyle(const swsvg::StyleSourceContext& given, const swsvg::ApplyStyleArguments& arguments,
                           std::unique_ptr<Command>& command, std::uint64_t& targetCount,
                           swsvg::StyleDiagnostic& diagnostic, std::function<void()> callback,
                           const std::map<std::string, std::string>& sharedResources) override
    {
        context = given;
        rootColor = std::string(given.rootColorText);
        noteCount = given.notes ? given.notes->size() : 99;
        resourceCount = sharedResources.size();
        mode = arguments.mode;
        targets = arguments.targets.size();
        diagnostic = {};
        targetCount = arguments.targets.size();
        command = std::make_unique<Applied>();
        if (callback)
            callback();
        return true;
    }
};

struct ServicesScope {
    explicit ServicesScope(std::unique_ptr<swsvg::DocumentServices> services)
    {
        swsvg::InstallDocumentServices(std::move(services));
    }
    ~ServicesScope() { swsvg::InstallDocumentServices(nullptr); }
};

}  // namespace

TEST(QvDocumentApplyStyle, WithoutAnIconNothingIsPrepared)
{
    qvSvgDocument document;
    bool destroyed = false;
    std::unique_ptr<Command> slot = std::make_unique<LeftOver>(destroyed);
    std::uint64_t count = 7;
    swsvg::StyleDiagnostic diagnostic{"old", "old"};
    auto held = std::make_shared<int>(1);
    EXPECT_FALSE(document.PrepareApplyStyle({}, slot, count, diagnostic, [held] {}));
    EXPECT_TRUE(destroyed) << "a command left in the slot is destroyed";
    EXPECT_FALSE(slot);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(diagnostic.code, "styles.no_document");
    EXPECT_EQ(diagnostic.message, "Open an icon first.");
    EXPECT_EQ(held.use_count(), 1) << "the callback is released";
}

TEST(QvDocumentApplyStyle, PlainIconGoesToTheStyleLibraries)
{
    qvSvgDocument document;
    ASSERT_TRUE(document.LoadFromData("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 8 8' color='#123'>"
                                      "<rect width='4' height='4'/></svg>",
                                      wxString(), false));
    std::unique_ptr<Command> slot;
    std::uint64_t count = 0;
    swsvg::StyleDiagnostic diagnostic;

    // Without style libraries there is nothing to apply.
    EXPECT_FALSE(document.PrepareApplyStyle({}, slot, count, diagnostic, {}));
    EXPECT_EQ(diagnostic.code, "styles.unavailable");
    EXPECT_FALSE(slot);

    auto owned = std::make_unique<RecordingStyles>();
    RecordingStyles& styles = *owned;
    ServicesScope scope(std::move(owned));
    swsvg::ApplyStyleArguments arguments;
    arguments.mode = 2;
    arguments.targets.push_back(document.GetElements().back());
    bool called = false;
    EXPECT_TRUE(document.PrepareApplyStyle(arguments, slot, count, diagnostic, [&called] { called = true; }));
    EXPECT_TRUE(slot);
    EXPECT_EQ(count, 1u);
    EXPECT_TRUE(diagnostic.code.empty());
    EXPECT_TRUE(called);
    EXPECT_EQ(styles.context.document, document.GetElementModel());
    EXPECT_EQ(styles.rootColor, "#123");
    EXPECT_EQ(styles.noteCount, 0u);
    EXPECT_EQ(styles.resourceCount, 0u) << "a plain icon has no shared sprite resources";
    EXPECT_EQ(styles.mode, 2u);
    EXPECT_EQ(styles.targets, 1u);
}
