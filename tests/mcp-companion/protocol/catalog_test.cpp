// The embedded catalogue against the bridge's own name list, the three
// profiles cut from it, and the checks that stop start-up when catalogue and
// profile lists are out of step.
#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "mcp-companion/protocol/CompanionMain.h"
#include "mcp-companion/protocol/ToolCatalog.h"
#include "mcp-companion/protocol/ToolProfile.h"
#include "mcp-companion/protocol/support/RecordingForwarder.h"
#include "mcp/protocol/ToolCatalogue.h"

namespace {

// Row order and repeats are kept, so callers can compare order as well as count duplicates. A row
// without a string "name" makes at() or get() throw, which fails the calling test at once.
std::vector<std::string> NamesOf(const nlohmann::json& tools)
{
    std::vector<std::string> names;
    for (const nlohmann::json& tool : tools)
        names.push_back(tool.at("name").get<std::string>());
    return names;
}

TEST(ToolCatalog, NamesAreExactlyTheBridgesTools)
{
    const std::vector<std::string> names = NamesOf(swmcp::LoadToolCatalog());
    const std::vector<std::string>& bridge = swmcp::GetToolCatalogue();
    // Stops the test here on a wrong count. The comparisons below go through sets, where a
    // repeated name would vanish: 175 rows with one repeat give a set of 174, which the next check
    // reports.
    ASSERT_EQ(names.size(), 175u);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size()) << "a name repeats";
    // Compared as sets, so the bridge may list its tools in another order than the catalogue.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), std::set<std::string>(bridge.begin(), bridge.end()));
    // Every row the client sees is name, description and schema, nothing else.
    for (const nlohmann::json& tool : swmcp::LoadToolCatalog()) {
        // Together with the lookups of name, description and inputSchema, a size of 3 leaves no
        // room for a fourth member. at() throws on a missing key, whereas operator[] on a const
        // object must not be given one.
        EXPECT_EQ(tool.size(), 3u) << tool.at("name");
        EXPECT_TRUE(tool.at("description").is_string());
        EXPECT_EQ(tool.at("inputSchema").at("type"), "object");
    }
}

TEST(ToolCatalog, ParsedOnceAndKept)
{
    // Compares addresses, not contents: both calls must hand back a reference to the same object.
    // Other tests rely on this by copying the catalogue before they change it.
    EXPECT_EQ(&swmcp::LoadToolCatalog(), &swmcp::LoadToolCatalog());
}

// The program carries the file as it stands: a change to the JSON reaches
// the build without anything else to edit.
TEST(ToolCatalog, EmbedsTheCatalogueFile)
{
    // The path is built from the source directory macro, so the working directory does not matter.
    // Binary mode keeps line endings untranslated, as the comparison below is byte for byte.
    std::ifstream file(std::string(SW_SOURCE_DIR) + "/src/mcp-companion/protocol/ToolCatalog.json", std::ios::binary);
    ASSERT_TRUE(file.good());
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(swmcp::ToolCatalogJson(), text);
}

TEST(ToolCatalog, ProfilesKeepCatalogueOrder)
{
    struct Case {
        swmcp::ToolProfile profile;
        std::size_t count;
    };
    for (const Case& c : {Case{swmcp::ToolProfile::Small, 40}, Case{swmcp::ToolProfile::Medium, 80},
                          Case{swmcp::ToolProfile::Full, 175}}) {
        const nlohmann::json tools = swmcp::ValidateToolCatalog(swmcp::LoadToolCatalog(), c.profile);
        ASSERT_EQ(tools.size(), c.count) << swmcp::ProfileName(c.profile);
        // The profile is a subsequence of the catalogue.
        const std::vector<std::string> all = NamesOf(swmcp::LoadToolCatalog());
        // This index moves forward through the catalogue and is not reset between names. With a
        // catalogue a, b, c, d, the profile b, d stops at 1 and then 3; the order d, b would run
        // it to 4 and fail the assertion.
        std::size_t at = 0;
        for (const std::string& name : NamesOf(tools)) {
            while (at < all.size() && all[at] != name)
                ++at;
            ASSERT_LT(at, all.size()) << name << " out of catalogue order";
            // Ties the two sources of membership together: a row kept by the validated list must
            // also be accepted by the name test that guards calls.
            EXPECT_TRUE(swmcp::IsToolInProfile(c.profile, name));
        }
    }
    const std::vector<std::string> small =
        NamesOf(swmcp::ValidateToolCatalog(swmcp::LoadToolCatalog(), swmcp::ToolProfile::Small));
    // Taking six elements is in range because the loop above has asserted 40 rows for Small, and a
    // failed assertion leaves the test.
    const std::vector<std::string> start(small.begin(), small.begin() + 6);
    EXPECT_EQ(start, (std::vector<std::string>{"app_ping", "app_getInfo", "app_getCapabilities", "code_get",
                                               "render_previewPng", "document_new"}));
    const std::vector<std::string> medium =
        NamesOf(swmcp::ValidateToolCatalog(swmcp::LoadToolCatalog(), swmcp::ToolProfile::Medium));
    // One name that Medium holds and one that it leaves out, so a profile of the right size but
    // with the wrong rows is noticed.
    EXPECT_NE(std::find(medium.begin(), medium.end(), "explorer_batch_overlay_icons"), medium.end());
    EXPECT_EQ(std::find(medium.begin(), medium.end(), "sprite_create"), medium.end());
}

// Catalogue texts out of step with the profile lists: the check names what
// is wrong, and the program stops before it answers anything.
TEST(ToolCatalog, BrokenCataloguesStopStartUp)
{
    // Each variant is a copy, since the loaded catalogue is shared by the other tests and must
    // stay as it is.
    nlohmann::json withoutPing = swmcp::LoadToolCatalog();
    withoutPing.erase(withoutPing.begin());
    nlohmann::json duplicate = swmcp::LoadToolCatalog();
    // The copied row is well formed in itself, so the repeated name is the one thing wrong with
    // this text.
    duplicate.push_back(duplicate[3]);
    nlohmann::json nameless = swmcp::LoadToolCatalog();
    nameless[10].erase("name");
    nlohmann::json numberName = swmcp::LoadToolCatalog();
    numberName[0]["name"] = 7;

    // The text replaces the embedded catalogue for one run; an empty error means that just the
    // prefix of the message is checked.
    struct Case {
        std::string text;
        std::string error;
    };
    const std::vector<Case> cases{
        {"{\"name\":\"app_ping\"}", "The MCP tool catalog must be an array."},
        {"[1]", "The MCP tool catalog contains an invalid or duplicate name."},
        {duplicate.dump(), "The MCP tool catalog contains an invalid or duplicate name."},
        {nameless.dump(), "The MCP tool catalog contains an invalid or duplicate name."},
        {numberName.dump(), "The MCP tool catalog contains an invalid or duplicate name."},
        {withoutPing.dump(), "An MCP tool profile contains an unknown or duplicate name: app_ping"},
        {"[", ""},  // the parser's own text
    };
    for (const Case& c : cases) {
        // The same message is expected under both profiles, so a broken catalogue stops the
        // program whichever profile was asked for.
        for (const char* profile : {"small", "full"}) {
            // A valid request is waiting, so a program that carried on despite the bad catalogue
            // would show itself by writing a reply.
            std::stringbuf input("{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"ping\"}\n");
            std::ostringstream output;
            std::ostringstream error;
            swmcp::test::RecordingForwarder forwarder;
            swmcp::CompanionOptions options;
            options.catalogText = c.text;
            const int code = swmcp::RunCompanion({"--profile", profile}, {}, input, output, error, forwarder, options);
            // The label is cut to 40 characters because several of these texts are a whole
            // catalogue.
            EXPECT_EQ(code, 2) << c.text.substr(0, 40);
            EXPECT_EQ(output.str(), "");
            const std::string prefix = "Shapewright MCP tool profile could not start: ";
            // With a start position of 0, rfind can match only at the beginning, which makes this
            // a starts-with test.
            EXPECT_EQ(error.str().rfind(prefix, 0), 0u) << error.str();
            if (!c.error.empty()) {
                EXPECT_EQ(error.str(), prefix + c.error + "\n");
            }
        }
    }
}

}  // namespace
